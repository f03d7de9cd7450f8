// The layout of a Windows BMP file shared by the BMP reader and writer: the 14-byte file header, the info
// headers (the 12-byte OS/2 one, the 40-byte one and its extensions of 56, 108 and 124 bytes, which add the
// colour masks and colour-space fields) and the resolution in pixels per metre. Multi-byte fields are
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr std::size_t kBmpFileHeaderSize = 14;
// The file header and the info header's size field, which says how much follows.
inline constexpr std::size_t kBmpLeadSize = kBmpFileHeaderSize + 4;

enum : std::uint32_t {
    kBmpCoreHeaderSize = 12,
    kBmpInfoHeaderSize = 40,
    kBmpMaskedHeaderSize = 56,
    kBmpV4HeaderSize = 108,
    kBmpV5HeaderSize = 124,
};

enum : std::uint32_t {
    kBmpUncompressed = 0,
    kBmpRunLength8 = 1,
    kBmpBitFields = 3,
};

// Where each component lies in a 16- or 32-bit pixel; 0 for a component the pixels do not have.
struct BmpMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;

    bool operator==(const BmpMasks&) const = default;
};

// The layout of an uncompressed 16- or 32-bit file: 5-5-5 or 8-8-8, no alpha.
BmpMasks DefaultBmpMasks(unsigned bitsPerPixel);

// The fields of the file and info headers the reader works from.
struct BmpInfo {
    std::uint32_t pixelDataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = kBmpUncompressed;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    BmpMasks masks;  // as the header gives them (56 bytes and more, or after a 40-byte one)

    static bool IsKnownHeaderSize(std::uint32_t size);
    // Fills the fields of an info header from its bytes after the size field (size - 4 bytes).
    void ParseInfoHeader(const std::uint8_t* bytes);

    bool IsCoreHeader() const { return headerSize == kBmpCoreHeaderSize; }
    // A 40-byte header with bit fields is followed by the red, green and blue masks.
    bool HasMasksAfterHeader() const;
    // Depth, planes, compression and size are ones the reader can decode.
    bool IsSupported() const;
    bool IsTopDown() const { return height < 0; }
    std::uint32_t AbsoluteHeight() const;
    // The masks the pixels follow: the file's with bit fields, else the default layout.
    BmpMasks EffectiveMasks() const;
    // Where the colour table starts, and how many entries of it the reader takes: at most 2^bits, none
    // above 8 bits per pixel.
    std::uint64_t ColourTableOffset() const;
    std::uint32_t ColourTableEntries() const;
    // (width * bits + 7) / 8 and that rounded up to a multiple of 4, as rows are stored.
    std::uint64_t RowBytes() const;
    std::uint64_t PaddedRowBytes() const;
};

// The BMP rule: pixels per metre * 2.54 / 100, plus 0.5, truncated; 0 for no or a negative value.
double DotsPerInchFromMetric(std::int32_t pixelsPerMetre);
// 0.5 + 100 * dots per inch / 2.54, truncated and held within the field's range.
std::int32_t PixelsPerMetreFromDotsPerInch(double dotsPerInch);
