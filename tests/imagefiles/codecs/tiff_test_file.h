// TIFF files for the codec's tests, made and inspected with libtiff itself (an independent writer and reader
// of the format): any layout the reader must handle, and the tags of what the writer made.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "support/imagefiles/temp_folder.h"

namespace tiff_test {

struct TiffRecipe {
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    std::vector<std::uint16_t> extraSamples{};  // their types; no tag when empty
    std::uint32_t tileWidth = 0;  // tiled when both are set
    std::uint32_t tileLength = 0;
    std::uint32_t rowsPerStrip = 0;  // libtiff's choice when 0
    bool bigTiff = false;
    bool bigEndian = false;
    // More tags of the first IFD (resolution, ICC profile, colour map, ...), set before the pixels.
    std::function<void(TIFF*)> tags{};
};

// A file of the layout whose samples are given as contiguous rows, top-down, interleaved, 16- and 32-bit
// samples as native values.
std::vector<std::uint8_t> MakeTiff(const TiffRecipe& recipe, const std::vector<std::uint8_t>& samples);

// Native 16-bit samples (or 32-bit ones, or floats) as the bytes MakeTiff takes.
std::vector<std::uint8_t> Bytes16(const std::vector<std::uint16_t>& samples);
std::vector<std::uint8_t> Bytes32(const std::vector<std::uint32_t>& samples);
std::vector<std::uint8_t> BytesFloat(const std::vector<float>& samples);

// A classic TIFF file put together entry by entry, for what libtiff does not write itself (EXIF, GPS and
// interoperability IFDs) and for hostile files. Entries go to the IFD added last, in ascending tag order.
// Layout: the header, the pixels, then each IFD followed by its values.
class HandMadeTiff {
public:
    explicit HandMadeTiff(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    // Starts the next IFD (the first one is the image's); returns its index.
    std::size_t AddIfd();
    HandMadeTiff& Short(std::uint16_t tag, std::uint16_t value);
    HandMadeTiff& Long(std::uint16_t tag, std::uint32_t value);
    HandMadeTiff& Longs(std::uint16_t tag, const std::vector<std::uint32_t>& values);
    HandMadeTiff& Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);
    HandMadeTiff& Ascii(std::uint16_t tag, const std::string& text);
    HandMadeTiff& Undefined(std::uint16_t tag, const std::vector<std::uint8_t>& bytes);
    // A LONG holding the offset of another IFD.
    HandMadeTiff& Pointer(std::uint16_t tag, std::size_t ifd);
    // StripOffsets: one strip, at the pixels.
    HandMadeTiff& StripOffset();
    // A value of count entries of the type (UNDEFINED bytes unless told) read from the pixels: any number of
    // entries may share their bytes.
    HandMadeTiff& BytesAtPixels(std::uint16_t tag, std::uint32_t count, std::uint16_t type = TIFF_UNDEFINED);
    // Where the pixels start.
    static constexpr std::uint32_t kPixelOffset = 8;

    std::vector<std::uint8_t> Build(const std::vector<std::uint8_t>& pixels) const;

private:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::vector<std::uint8_t> value;
        enum { kValue, kIfdOffset, kPixelOffset } kind = kValue;
        std::size_t ifd = 0;
    };

    HandMadeTiff& Add(Entry entry);
    std::vector<std::uint8_t> EncodeWord(std::uint32_t value) const;
    std::vector<std::uint8_t> EncodeLong(std::uint32_t value) const;

    bool m_bigEndian;
    std::vector<std::vector<Entry>> m_ifds;
};

// A little-endian BigTIFF file of one IFD, for hostile files: the header, the pixels, then the IFD. Each
// entry's value field holds `value` as stored (a value of up to 8 bytes, or an offset), whatever its count.
struct BigTiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint64_t count;
    std::uint64_t value;
};
// Where a BigTIFF's pixels start.
inline constexpr std::uint64_t kBigTiffPixelOffset = 16;
std::vector<std::uint8_t> MakeBigTiff(std::vector<BigTiffEntry> entries, const std::vector<std::uint8_t>& pixels);

// A TIFF file held in memory, opened with libtiff to read its tags and strips.
class TiffInspector {
public:
    explicit TiffInspector(const std::vector<std::uint8_t>& file);
    ~TiffInspector();
    TiffInspector(const TiffInspector&) = delete;
    TiffInspector& operator=(const TiffInspector&) = delete;

    TIFF* Get() const { return m_tiff; }
    std::uint32_t U32(ttag_t tag) const;
    std::uint16_t U16(ttag_t tag) const;
    float Float(ttag_t tag) const;
    // The bytes of a counted tag (ICC profile, Photoshop resources); nothing when the file lacks it.
    std::optional<std::vector<std::uint8_t>> Bytes(ttag_t tag) const;
    // The extra-sample types; empty without the tag.
    std::vector<std::uint16_t> ExtraSamples() const;
    // The raw bytes of a strip as stored.
    std::vector<std::uint8_t> Strip(std::uint32_t strip) const;

private:
    TempFolder m_folder;
    TIFF* m_tiff = nullptr;
};

}  // namespace tiff_test
