// The TGA reader: decodes the whole image into memory when it is opened, then hands out rows by copying.
// Colour-mapped images become 24-bit RGB (format 20); true-colour and grey pixels keep their stored value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/tga_header.h"
#include "imagefiles/image_reader.h"

class TgaReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override { m_pixels.reset(); }

private:
    // The colour map holds at least what one index byte can address.
    static constexpr std::size_t kColourMapEntries = 256;
    using ColourMapEntry = std::array<std::uint8_t, 4>;  // blue, green, red, alpha (or 0)

    // Reads the map of a colour-mapped image, or skips the map of another; negative after a report.
    int ReadColourMap();
    // Decodes every row into m_pixels; negative after a report (or, when memory is short, without one).
    int DecodePixels();
    // The map entry of a stored pixel: a 2-byte pixel is a 16-bit index, any other the index of its first
    // byte; an index past the map gives an entry of 0.
    const ColourMapEntry& MapEntryOf(const std::uint8_t* storedPixel) const;
    // Moves one stored row (stored pixels, in file order) into its place in the image.
    void PlaceRow(const std::uint8_t* stored, std::uint8_t* out) const;
    // Seeks forward by count bytes; false when the stream cannot go that far.
    bool SkipBytes(std::uint64_t count);
    int Fail(const char* text) const;

    TgaHeader m_fileHeader;
    std::vector<ColourMapEntry> m_colourMap;  // from index 0: entries before the map's first index are 0
    MemBytes m_pixels;  // the decoded image, rows top-down, unpadded
};
