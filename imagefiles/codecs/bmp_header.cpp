/*
 * Turns raw BMP header bytes into BmpInfo fields and derives from them the masks, offsets, counts
 * and row sizes the reader needs. It also converts between pixels per metre and dots per inch.
 * pixelDataOffset and headerSize must be set before ParseInfoHeader runs: parsing branches on
 * headerSize, and the colour table count uses both.
 */
#include "imagefiles/codecs/bmp_header.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imagefiles/codecs/byte_order.h"

BmpMasks DefaultBmpMasks(unsigned bitsPerPixel) {
    if (bitsPerPixel == 16)
        return {0x7C00, 0x03E0, 0x001F, 0};
    return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

bool BmpInfo::IsKnownHeaderSize(std::uint32_t size) {
    return size == kBmpCoreHeaderSize || size == kBmpInfoHeaderSize || size == kBmpMaskedHeaderSize ||
           size == kBmpV4HeaderSize || size == kBmpV5HeaderSize;
}

void BmpInfo::ParseInfoHeader(const std::uint8_t* bytes) {
    // Offsets below are counted from the info header's start; bytes begins after its 4-byte size.
    auto at = [bytes](std::size_t offset) { return bytes + offset - 4; };
    // The OS/2 header has unsigned 16-bit width and height, so it is never top-down; compression,
    // resolution and masks keep their defaults.
    if (IsCoreHeader()) {
        width = LoadLittle16(at(4));
        height = LoadLittle16(at(6));
        planes = LoadLittle16(at(8));
        bitsPerPixel = LoadLittle16(at(10));
        return;
    }
    width = static_cast<std::int32_t>(LoadLittle32(at(4)));
    height = static_cast<std::int32_t>(LoadLittle32(at(8)));
    planes = LoadLittle16(at(12));
    bitsPerPixel = LoadLittle16(at(14));
    compression = LoadLittle32(at(16));
    xPixelsPerMetre = static_cast<std::int32_t>(LoadLittle32(at(24)));
    yPixelsPerMetre = static_cast<std::int32_t>(LoadLittle32(at(28)));
    coloursUsed = LoadLittle32(at(32));
    // Headers of 56 bytes and more carry four masks, alpha included; a 40-byte one gets three from
    // after it.
    if (headerSize >= kBmpMaskedHeaderSize)
        masks = {LoadLittle32(at(40)), LoadLittle32(at(44)), LoadLittle32(at(48)), LoadLittle32(at(52))};
}

// Larger headers hold their masks inside, so only the 40-byte one has them after it.
bool BmpInfo::HasMasksAfterHeader() const { return headerSize == kBmpInfoHeaderSize && compression == kBmpBitFields; }

bool BmpInfo::IsSupported() const {
    bool compressionFits = false;
    switch (compression) {
        case kBmpUncompressed: compressionFits = true; break;
        case kBmpRunLength8: compressionFits = bitsPerPixel == 8; break;
        case kBmpBitFields: compressionFits = bitsPerPixel == 16 || bitsPerPixel == 32; break;
        // Any other compression code fails here too.
        default: break;  // RLE4 and the embedded JPEG and PNG forms are not read
    }
    const bool depthKnown = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
                            bitsPerPixel == 24 || bitsPerPixel == 32;
    // The most negative height has no positive counterpart.
    const bool sizeValid = width > 0 && height != 0 && height != std::numeric_limits<std::int32_t>::min();
    // All four tests must pass; a planes count other than 1 alone refuses the file.
    return planes == 1 && depthKnown && compressionFits && sizeValid;
}

std::uint32_t BmpInfo::AbsoluteHeight() const {
    // Negated in unsigned arithmetic: -480 gives 480. IsSupported excludes the one value this
    // cannot serve.
    return height < 0 ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
}

BmpMasks BmpInfo::EffectiveMasks() const {
    // A 16- or 32-bit file without bit fields follows the default 5-5-5 or 8-8-8 layout.
    return compression == kBmpBitFields ? masks : DefaultBmpMasks(bitsPerPixel);
}

std::uint64_t BmpInfo::ColourTableOffset() const { return kBmpFileHeaderSize + std::uint64_t{headerSize}; }

std::uint32_t BmpInfo::ColourTableEntries() const {
    if (bitsPerPixel > 8)
        return 0;
    // 8 bits give 256 entries, 1 bit gives 2.
    const std::uint32_t full = 1u << bitsPerPixel;
    if (!IsCoreHeader())
        return coloursUsed == 0 ? full : std::min(coloursUsed, full);
    // The OS/2 table has no count: it ends where the pixels begin.
    const std::uint64_t start = ColourTableOffset();
    // An offset at or before the table's start gives no usable bound, so the full count is
    // assumed.
    if (pixelDataOffset <= start)
        return full;
    // A table at 26 with pixels at 74 holds 48 / 3 = 16 entries.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(full, (pixelDataOffset - start) / 3));
}

// Width 10 at 4 bits gives (40 + 7) / 8 = 5 bytes; padded, (40 + 31) / 32 * 4 = 8.
std::uint64_t BmpInfo::RowBytes() const { return (std::uint64_t(width) * bitsPerPixel + 7) / 8; }

std::uint64_t BmpInfo::PaddedRowBytes() const { return (std::uint64_t(width) * bitsPerPixel + 31) / 32 * 4; }

double DotsPerInchFromMetric(std::int32_t pixelsPerMetre) {
    if (pixelsPerMetre <= 0)
        return 0;
    // 2835 pixels per metre gives 72.009 + 0.5, truncated to 72.
    return std::trunc(pixelsPerMetre * 2.54 / 100 + 0.5);
}

std::int32_t PixelsPerMetreFromDotsPerInch(double dotsPerInch) {
    // 72 dpi gives 0.5 + 2834.6, truncated to 2835, which converts back to 72.
    const double value = 0.5 + 100 * dotsPerInch / 2.54;
    // NaN fails both comparisons and ends as 0.
    if (!(value >= 0))
        return 0;
    // Huge dpi values are held at the field's largest value.
    if (value >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
