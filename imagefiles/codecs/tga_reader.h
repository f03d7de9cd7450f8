// The TGA reader: hands out each row as it is asked for, read from its place in the file, so that no copy of
// the image is held beside the caller's (most files store their rows bottom-up, the last row first). A
// run-length file is walked once when it is opened, noting where each row's packets start.
// Colour-mapped images become 24-bit RGB (format 20); true-colour and grey pixels keep their stored value.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "imagefiles/codecs/tga_header.h"
#include "imagefiles/codecs/tga_run_length.h"
#include "imagefiles/image_reader.h"

class TgaReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override;

private:
    // The colour map holds at least what one index byte can address.
    static constexpr std::size_t kColourMapEntries = 256;
    using ColourMapEntry = std::array<std::uint8_t, 4>;  // blue, green, red, alpha (or 0)

    // Reads the map of a colour-mapped image, or skips the map of another; negative after a report.
    int ReadColourMap();
    // Checks the image's size and the file's length, and walks the packets of a run-length file; negative
    // after a report.
    int PrepareRows();
    // Notes where each stored row's packets start; negative after a report.
    int FindRowStarts();
    // Where stored row s (in file order) lies, from the start of the pixel data: [first, second).
    std::pair<std::uint64_t, std::uint64_t> StoredRowSpan(std::uint32_t s) const;
    // The pixel data's bytes [begin, end), from m_window; null when the file ends first.
    const std::uint8_t* StoredBytes(std::uint64_t begin, std::uint64_t end);
    // Stored row s's pixels; null when the file ends first.
    const std::uint8_t* ReadStoredRow(std::uint32_t s);
    // The map entry of a stored pixel: a 2-byte pixel is a 16-bit index, any other the index of its first
    // byte; an index past the map gives an entry of 0.
    const ColourMapEntry& MapEntryOf(const std::uint8_t* storedPixel) const;
    // Moves one stored row (stored pixels, in file order) into its place in the image.
    void PlaceRow(const std::uint8_t* stored, std::uint8_t* out) const;
    // Seeks forward by count bytes; false when the stream cannot go that far.
    bool SkipBytes(std::uint64_t count);
    int Fail(const char* text) const;

    // Where a stored row's packets start, from the start of the pixel data, and the decoder as it stands
    // there (a packet may run on from the row before).
    struct RowStart {
        std::uint64_t offset;
        TgaRunLengthDecoder decoder;
    };

    TgaHeader m_fileHeader;
    std::vector<ColourMapEntry> m_colourMap;  // from index 0: entries before the map's first index are 0
    std::uint64_t m_dataStart = 0;  // where the pixel data starts in the stream
    std::vector<RowStart> m_rowStarts;  // a run-length file's stored rows, and the end of the last one
    std::vector<std::uint8_t> m_window;  // bytes of the pixel data, as the file holds them
    std::uint64_t m_windowStart = 0;  // where they start, from the start of the pixel data
    std::size_t m_storedRowBytes = 0;  // a stored row's pixels
    std::vector<std::uint8_t> m_stored;  // a run-length file's row, decoded (in file order)
};
