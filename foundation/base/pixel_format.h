// Pixel formats: the built-in table of PixelFormatInfo rows, the layout of one pixel of each format and the
// conversions of single pixel values between formats. Row conversion is pixel_convert.h.
//
// Pixel values in memory: 8-bit values are one byte; 16-, 32- and 64-bit values native integers of that
// width; 24-bit values three bytes, least significant first; 48-bit values three native 16-bit words, least
// significant word first; 1-, 2- and 4-bit values packed with the first pixel in the lowest bits of its byte.
#pragma once

#include <cstddef>
#include <cstdint>

// A small id 0..28 that indexes the table; 0, 1 and 6 are empty rows (no format).
using PixelFormat = std::uint8_t;

enum : PixelFormat {
    kPixelFormatNone = 0,
    kPixelFormatPaletted1 = 2,  // "2 colors paletted"
    kPixelFormatPaletted2 = 3,
    kPixelFormatPaletted4 = 4,
    kPixelFormatPaletted8 = 5,
    kPixelFormatGrey1 = 7,
    kPixelFormatGrey2 = 8,
    kPixelFormatGrey4 = 9,
    kPixelFormatGrey8 = 10,
    kPixelFormatGrey16 = 11,
    kPixelFormatAlphaGrey8 = 12,  // bits 0-7 grey, 8-15 alpha
    kPixelFormatAlphaGrey16 = 13,  // bits 0-15 grey, 16-31 alpha
    kPixelFormatRGB444 = 14,
    kPixelFormatARGB4444 = 15,
    kPixelFormatRGB555 = 16,
    kPixelFormatARGB1555 = 17,
    kPixelFormatRGB565 = 18,
    kPixelFormatBGR24 = 19,  // red in the lowest byte
    kPixelFormatRGB24 = 20,  // blue in the lowest byte
    kPixelFormatRGB32 = 21,  // as 20 with a meaningless pad byte; the default of a new Raster
    kPixelFormatARGB32 = 22,  // the foundation's working colour (drawing colours, palettes, pixel access)
    kPixelFormatCMYK32 = 23,
    kPixelFormatBGR48 = 24,
    kPixelFormatRGB48 = 25,
    kPixelFormatRGB64 = 26,  // as 25 with a meaningless pad word
    kPixelFormatARGB64 = 27,
    kPixelFormatCMYK64 = 28,
    kPixelFormatCount = 29,  // one past the last id
};

enum ColourModel : std::uint8_t {
    kColourModelNone = 0,
    kColourModelPaletted = 1,
    kColourModelGrey = 2,
    kColourModelGreyAlpha = 3,
    kColourModelRGB = 4,
    kColourModelBGR = 5,
    kColourModelARGB = 6,
    kColourModelCMYK = 7,
};

// One row of the table (fields in table order).
struct PixelFormatInfo {
    std::uint32_t bitsPerPixel;
    std::uint32_t bitsPerChannel;  // 5 for 565, although its green has six bits
    std::uint32_t channels;  // including alpha
    std::uint32_t colourChannels;  // without alpha
    std::uint8_t hasAlpha;
    std::uint8_t colourModel;  // ColourModel
    const char* name;  // null for empty rows
    const char* displayName;  // null when it is the same as name
};

// The table row of a format; ids outside 0..28 give the empty row 0.
const PixelFormatInfo& GetPixelFormatInfo(PixelFormat format);
// True for the ids with a layout (bitsPerPixel > 0): 2-5 and 7-28.
bool PixelFormatIsValid(PixelFormat format);

std::uint32_t PixelFormatBits(PixelFormat format);
std::uint32_t PixelFormatBitsPerChannel(PixelFormat format);
std::uint32_t PixelFormatChannels(PixelFormat format);
bool PixelFormatHasAlpha(PixelFormat format);
ColourModel PixelFormatModel(PixelFormat format);
const char* PixelFormatName(PixelFormat format);
// displayName when set, else name (null for empty rows).
const char* PixelFormatDisplayName(PixelFormat format);
// (bits + 7) / 8.
std::uint32_t PixelFormatBytesPerPixel(PixelFormat format);

// (bits * count + 7) / 8: the unpadded bytes of count pixels. Exact for bits <= 64 and count < 2^57.
std::uint64_t BytesForPixels(std::uint32_t bits, std::uint64_t count);
// The default stride of a row: padded to whole bytes when bits < 8, else to whole 32-bit words.
// Exact for bits <= 64 and width < 2^57.
std::uint64_t RowStride(std::uint32_t bits, std::uint64_t width);

// True when a == b, or when the two differ only by alpha in the same pixel size: 14/15, 16/17, 21/22, 26/27.
bool PixelFormatsCompatible(PixelFormat a, PixelFormat b);

// A pixel of a format of at most 32 bits as 32-bit ARGB (format 22's layout), at 8-bit precision.
// Formats 0, 1, 6 and above 23 give 0. Bits of value beyond the format's size are ignored.
std::uint32_t PixelToArgb32(std::uint32_t value, PixelFormat format);
// The reverse, for formats 2-5 and 7-23; others give 0.
std::uint32_t PixelFromArgb32(std::uint32_t argb, PixelFormat format);
// A pixel value of any format to another, through 16-bit alpha, red, green and blue; equal formats return the
// value unchanged; an empty or unknown format on either side gives 0.
std::uint64_t ConvertPixel64(std::uint64_t value, PixelFormat from, PixelFormat to);

// Helpers of the component rules, exposed for the tests and for callers that build colours.
// 16-bit grey from 8-bit red, green and blue: 84 * red + 108 * green + 65 * blue (the same balance as the
// 8-bit rule (21 * red + 27 * green + 16 * blue) >> 6, scaled by 257 / 64).
constexpr std::uint32_t Grey16FromRgb8(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 84 * r + 108 * g + 65 * b;
}
constexpr std::uint32_t Grey8FromRgb8(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (21 * r + 27 * g + 16 * b) >> 6;
}
