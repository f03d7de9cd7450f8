/*
 * Answers questions about pixel formats from one constant table indexed by format id, and converts
 * single pixel values between formats through the row codecs of pixel_codec. Every accessor goes
 * through GetPixelFormatInfo, which maps unknown ids to the empty row 0, so they read as zero
 * bits, no alpha, model none and null names.
 */
#include "foundation/base/pixel_format.h"

#include "foundation/base/pixel_codec.h"

namespace {

// One row per id 0..28, fields in PixelFormatInfo order; rows 0, 1 and 6 have 0 bits per pixel,
// which is what marks a format invalid.
constexpr PixelFormatInfo kPixelFormats[kPixelFormatCount] = {
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
    {1, 1, 1, 1, 0, 1, "2 colors paletted", "2 colors"},
    {2, 2, 1, 1, 0, 1, "4 colors paletted", "4 colors"},
    {4, 4, 1, 1, 0, 1, "16 colors paletted", "16 colors"},
    {8, 8, 1, 1, 0, 1, "256 colors paletted", "256 colors"},
    {0, 0, 0, 1, 0, 0, nullptr, nullptr},
    {1, 1, 1, 1, 0, 2, "1 bit grayscale", nullptr},
    {2, 2, 1, 1, 0, 2, "2 bit grayscale", nullptr},
    {4, 4, 1, 1, 0, 2, "4 bit grayscale", nullptr},
    {8, 8, 1, 1, 0, 2, "8 bit grayscale", nullptr},
    {16, 16, 1, 1, 0, 2, "16 bit grayscale", nullptr},
    {16, 8, 2, 1, 1, 3, "8 bit alpha-grayscale", nullptr},
    {32, 16, 2, 1, 1, 3, "16 bit alpha-grayscale", nullptr},
    {16, 4, 3, 3, 0, 4, "12 bit RGB (444)", nullptr},
    {16, 4, 4, 3, 1, 6, "16 bit ARGB (4444)", nullptr},
    {16, 5, 3, 3, 0, 4, "15 bit RGB (555)", nullptr},
    {16, 5, 4, 3, 1, 6, "16 bit ARGB (1555)", nullptr},
    {16, 5, 3, 3, 0, 4, "16 bit RGB (565)", nullptr},
    {24, 8, 3, 3, 0, 5, "24 bit BGR", "24 bit RGB"},
    {24, 8, 3, 3, 0, 4, "24 bit RGB", nullptr},
    {32, 8, 3, 3, 0, 4, "32 bit RGB", "24 bit RGB"},
    {32, 8, 4, 3, 1, 6, "32 bit ARGB", nullptr},
    {32, 8, 4, 4, 0, 7, "32 bit CMYK", "CMYK"},
    {48, 16, 3, 3, 0, 5, "48 bit BGR", "48 bit RGB"},
    {48, 16, 3, 3, 0, 4, "48 bit RGB", nullptr},
    {64, 16, 3, 3, 0, 4, "64 bit RGB", "48 bit RGB"},
    {64, 16, 4, 3, 1, 6, "64 bit ARGB", nullptr},
    {64, 16, 4, 4, 0, 7, "64 bit CMYK", nullptr},
};

}  // namespace

const PixelFormatInfo& GetPixelFormatInfo(PixelFormat format) {
    return kPixelFormats[format < kPixelFormatCount ? format : 0];
}

bool PixelFormatIsValid(PixelFormat format) { return GetPixelFormatInfo(format).bitsPerPixel != 0; }

std::uint32_t PixelFormatBits(PixelFormat format) { return GetPixelFormatInfo(format).bitsPerPixel; }
std::uint32_t PixelFormatBitsPerChannel(PixelFormat format) { return GetPixelFormatInfo(format).bitsPerChannel; }
std::uint32_t PixelFormatChannels(PixelFormat format) { return GetPixelFormatInfo(format).channels; }
bool PixelFormatHasAlpha(PixelFormat format) { return GetPixelFormatInfo(format).hasAlpha != 0; }
ColourModel PixelFormatModel(PixelFormat format) {
    return static_cast<ColourModel>(GetPixelFormatInfo(format).colourModel);
}
const char* PixelFormatName(PixelFormat format) { return GetPixelFormatInfo(format).name; }
const char* PixelFormatDisplayName(PixelFormat format) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    return info.displayName ? info.displayName : info.name;
}
// Rounds up to whole bytes: 4 bits give 1, 24 bits give 3.
std::uint32_t PixelFormatBytesPerPixel(PixelFormat format) { return (PixelFormatBits(format) + 7) / 8; }

// bits is widened to 64 bits before the product; e.g. 10 pixels of 1 bit give (10 + 7) / 8 = 2
// bytes.
std::uint64_t BytesForPixels(std::uint32_t bits, std::uint64_t count) { return (bits * count + 7) / 8; }

std::uint64_t RowStride(std::uint32_t bits, std::uint64_t width) {
    const std::uint64_t rowBits = bits * width;
    // Example: 5 pixels of 4 bits are 20 bits, padded to 24, so 3 bytes; 3 pixels of 24 bits are
    // 72 bits, padded to 96, so 12 bytes.
    if (bits < 8)
        return ((rowBits + 7) & ~std::uint64_t{7}) / 8;
    return ((rowBits + 31) & ~std::uint64_t{31}) / 8;
}

bool PixelFormatsCompatible(PixelFormat a, PixelFormat b) {
    if (a == b)
        return true;
    // Ordering the pair makes the test symmetric; each listed low id is the alpha-less member
    // whose next id adds alpha.
    const PixelFormat lo = a < b ? a : b, hi = a < b ? b : a;
    return hi == lo + 1 && (lo == 14 || lo == 16 || lo == 21 || lo == 26);
}

std::uint32_t PixelToArgb32(std::uint32_t value, PixelFormat format) {
    // Ids above 23 are the 48- and 64-bit formats, which a 32-bit value cannot hold.
    if (format > kPixelFormatCMYK32 || !PixelFormatIsValid(format))
        return 0;
    const std::uint32_t bits = PixelFormatBits(format);
    // The guard avoids shifting 1u by 32, which is undefined; a 16-bit format turns 0xABCD1234
    // into 0x1234.
    const std::uint32_t masked = bits >= 32 ? value : value & ((1u << bits) - 1);
    return pixel_codec::RowCodecFor(format).toArgb32(masked);
}

std::uint32_t PixelFromArgb32(std::uint32_t argb, PixelFormat format) {
    if (format > kPixelFormatCMYK32 || !PixelFormatIsValid(format))
        return 0;
    return static_cast<std::uint32_t>(pixel_codec::RowCodecFor(format).fromArgb32(argb));
}

std::uint64_t ConvertPixel64(std::uint64_t value, PixelFormat from, PixelFormat to) {
    if (!PixelFormatIsValid(from) || !PixelFormatIsValid(to))
        return 0;
    if (from == to)
        return value;
    // The source codec's toArgb64 result feeds the target codec's fromArgb64.
    return pixel_codec::RowCodecFor(to).fromArgb64(pixel_codec::RowCodecFor(from).toArgb64(value));
}
