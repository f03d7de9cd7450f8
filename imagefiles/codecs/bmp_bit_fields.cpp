/*
 * Recognises mask layouts that equal one of the program's formats, and otherwise decodes pixels by
 * their masks. NativeBmpFormat is tried first; only when it finds nothing does the reader build a
 * BmpBitFieldDecoder. That splits each mask once into a shift and a maximum, then rescales each
 * component of each pixel to 8 bits and packs them into one 32-bit value.
 */
#include "imagefiles/codecs/bmp_bit_fields.h"

#include <bit>
#include <cstring>

#include "imagefiles/codecs/byte_order.h"

namespace {

struct NativeLayout {
    unsigned bitsPerPixel;
    BmpMasks masks;
    PixelFormat format;
};

// Masks must match whole, alpha included, so 5-5-5 without alpha is RGB555 and with 0x8000 is
// ARGB1555; any other combination goes to the decoder.
constexpr std::array<NativeLayout, 7> kNativeLayouts{{
    {16, {0x7C00, 0x03E0, 0x001F, 0}, kPixelFormatRGB555},
    {16, {0x7C00, 0x03E0, 0x001F, 0x8000}, kPixelFormatARGB1555},
    {16, {0xF800, 0x07E0, 0x001F, 0}, kPixelFormatRGB565},
    {16, {0x0F00, 0x00F0, 0x000F, 0}, kPixelFormatRGB444},
    {16, {0x0F00, 0x00F0, 0x000F, 0xF000}, kPixelFormatARGB4444},
    {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, kPixelFormatRGB32},
    {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, kPixelFormatARGB32},
}};

}  // namespace

std::optional<PixelFormat> NativeBmpFormat(unsigned bitsPerPixel, const BmpMasks& masks) {
    for (const NativeLayout& layout : kNativeLayouts) {
        if (layout.bitsPerPixel == bitsPerPixel && layout.masks == masks)
            return layout.format;
    }
    return std::nullopt;
}

// Mask 0x03E0 gives shift 5 and maximum 31; shift is set before maximum because it is declared
// first.
BmpBitFieldDecoder::Component::Component(std::uint32_t m)
    : mask(m), shift(m == 0 ? 0 : static_cast<unsigned>(std::countr_zero(m))), maximum(m >> shift) {}

std::uint32_t BmpBitFieldDecoder::Component::Extract(std::uint32_t pixel) const {
    // A missing component reads 0; for alpha this also makes OutputFormat pick RGB32.
    if (maximum == 0)
        return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Rounds to nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132, and 31 gives 255. The 64-bit
    // product cannot overflow even for a full 32-bit mask.
    return static_cast<std::uint32_t>((value * 255 + maximum / 2) / maximum);
}

BmpBitFieldDecoder::BmpBitFieldDecoder(const BmpMasks& masks)
    : m_components{Component(masks.alpha), Component(masks.red), Component(masks.green), Component(masks.blue)} {}

PixelFormat BmpBitFieldDecoder::OutputFormat() const {
    return m_components[0].maximum != 0 ? kPixelFormatARGB32 : kPixelFormatRGB32;
}

void BmpBitFieldDecoder::DecodeRow(const std::uint8_t* src, unsigned bytesPerPixel, std::uint8_t* dst,
                                   std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i, src += bytesPerPixel, dst += 4) {
        const std::uint32_t pixel = bytesPerPixel == 2 ? LoadLittle16(src) : LoadLittle32(src);
        std::uint32_t value = 0;
        for (const Component& component : m_components)
            value = value << 8 | component.Extract(pixel);
        // Stored in host byte order, the native 32-bit pixel layout.
        std::memcpy(dst, &value, sizeof value);
    }
}
