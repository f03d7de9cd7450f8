#include "imagefiles/codecs/png_library.h"

#include <bit>

namespace {

[[noreturn]] void OnPngError(png_structp png, png_const_charp text) noexcept {
    JumpWithLibraryError(PngErrorsOf(png).jump, text);
}

// libpng warns of damage it has worked around (a bad checksum of an ancillary chunk, which it skips), in its
// own English words: nothing for the user to act on.
void OnPngWarning(png_structp, png_const_charp) noexcept {}

}  // namespace

PngErrorContext& PngErrorsOf(png_const_structrp png) { return *static_cast<PngErrorContext*>(png_get_error_ptr(png)); }

PngSampleOrder PngSampleOrderOf(PixelFormat format) {
    constexpr bool kLittleEndian = std::endian::native == std::endian::little;
    // The native value of a pixel with alpha has blue in its lowest bits and alpha in its highest.
    const bool argb = format == kPixelFormatARGB32 || format == kPixelFormatARGB64;
    return {kLittleEndian && PixelFormatBitsPerChannel(format) == 16, PixelFormatBits(format) < 8,
            format == kPixelFormatRGB24 || format == kPixelFormatRGB48 || (argb && kLittleEndian),
            argb && !kLittleEndian};
}

void SetPngSampleOrder(png_structp png, PixelFormat format) {
    const PngSampleOrder order = PngSampleOrderOf(format);
    if (order.swapBytes)
        png_set_swap(png);
    if (order.packSwap)
        png_set_packswap(png);
    if (order.reverseColours)
        png_set_bgr(png);
    if (order.alphaFirst)
        png_set_swap_alpha(png);
}

PngStructs::PngStructs(Direction direction, PngErrorContext& errors) : m_direction(direction) {
    m_png = direction == Direction::kRead
                ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning)
                : png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (!m_png)
        return;
    m_info = png_create_info_struct(m_png);
    png_set_user_limits(m_png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(m_png, kLargestPngChunk);
    // The image data's bytes are checked by each chunk's CRC as they are read; zlib's own sum of the inflated
    // bytes on top of it takes a fifth of a large image's decoding, which runs on one thread.
    if (direction == Direction::kRead)
        png_set_option(m_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
}

PngStructs::~PngStructs() {
    if (!m_png)
        return;
    png_infopp info = m_info ? &m_info : nullptr;
    if (m_direction == Direction::kRead)
        png_destroy_read_struct(&m_png, info, nullptr);
    else
        png_destroy_write_struct(&m_png, info);
}

PixelFormat PngReadFormat(int colourType, int bitDepth) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            switch (bitDepth) {
                case 1: return kPixelFormatGrey1;
                case 2: return kPixelFormatGrey2;
                case 4: return kPixelFormatGrey4;
                case 8: return kPixelFormatGrey8;
                case 16: return kPixelFormatGrey16;
                default: return kPixelFormatNone;
            }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return bitDepth == 8 ? kPixelFormatGrey8 : bitDepth == 16 ? kPixelFormatGrey16 : kPixelFormatNone;
        case PNG_COLOR_TYPE_PALETTE: return bitDepth <= 8 ? kPixelFormatRGB24 : kPixelFormatNone;
        case PNG_COLOR_TYPE_RGB:
            return bitDepth == 8 ? kPixelFormatRGB24 : bitDepth == 16 ? kPixelFormatRGB48 : kPixelFormatNone;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return bitDepth == 8 ? kPixelFormatARGB32 : bitDepth == 16 ? kPixelFormatARGB64 : kPixelFormatNone;
        default: return kPixelFormatNone;
    }
}

void SetPngReadTransforms(png_structp png, int colourType, PixelFormat format) {
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    // Formats without alpha drop it, and with it the transparency of palette entries.
    if (!PixelFormatHasAlpha(format))
        png_set_strip_alpha(png);
    SetPngSampleOrder(png, format);
}

std::optional<PngWriteLayout> PngWriteLayoutOf(PixelFormat format) {
    switch (format) {
        case kPixelFormatGrey1:
        case kPixelFormatGrey2:
        case kPixelFormatGrey4:
        case kPixelFormatGrey8:
        case kPixelFormatGrey16: return PngWriteLayout{PNG_COLOR_TYPE_GRAY, static_cast<int>(PixelFormatBits(format))};
        case kPixelFormatBGR24:
        case kPixelFormatRGB24: return PngWriteLayout{PNG_COLOR_TYPE_RGB, 8};
        case kPixelFormatRGB48: return PngWriteLayout{PNG_COLOR_TYPE_RGB, 16};
        case kPixelFormatARGB32: return PngWriteLayout{PNG_COLOR_TYPE_RGB_ALPHA, 8};
        case kPixelFormatARGB64: return PngWriteLayout{PNG_COLOR_TYPE_RGB_ALPHA, 16};
        default: return std::nullopt;
    }
}
