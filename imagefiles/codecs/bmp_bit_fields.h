// 16- and 32-bit BMP pixels laid out by colour masks. The usual layouts are formats of the program and pass
// through unchanged; any other is decoded component by component into 32-bit (A)RGB.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/base/pixel_format.h"
#include "imagefiles/codecs/bmp_header.h"

// The program's format whose pixel value is the file's pixel value under these masks, if there is one.
std::optional<PixelFormat> NativeBmpFormat(unsigned bitsPerPixel, const BmpMasks& masks);

class BmpBitFieldDecoder {
public:
    explicit BmpBitFieldDecoder(const BmpMasks& masks);

    // 32-bit ARGB (22) when the masks give alpha, else 32-bit RGB (21) with a zero pad byte.
    PixelFormat OutputFormat() const;
    // Decodes count little-endian pixels of bytesPerPixel (2 or 4) bytes into native 32-bit values.
    void DecodeRow(const std::uint8_t* src, unsigned bytesPerPixel, std::uint8_t* dst, std::size_t count) const;

private:
    struct Component {
        std::uint32_t mask = 0;
        unsigned shift = 0;
        std::uint32_t maximum = 0;  // the mask shifted down; 0 when the file has no such component

        explicit Component(std::uint32_t m);
        // The component of a pixel scaled to 0..255.
        std::uint32_t Extract(std::uint32_t pixel) const;
    };

    std::array<Component, 4> m_components;  // alpha, red, green, blue: most significant byte first
};
