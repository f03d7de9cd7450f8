// Test helpers for pixel layouts, written independently of the foundation's codecs: the pixel storage rule
// and the expected black and white of every format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/base/pixel_format.h"

namespace pixel_test {

// Raw value of pixel x of a row stored by the storage rule (little-endian machine).
inline std::uint64_t LoadPixel(const std::uint8_t* row, std::size_t x, std::uint32_t bits) {
    if (bits < 8) {
        const std::size_t perByte = 8 / bits;
        return (row[x / perByte] >> ((x % perByte) * bits)) & ((1u << bits) - 1);
    }
    std::uint64_t v = 0;
    std::memcpy(&v, row + x * (bits / 8), bits / 8);
    return v;
}

inline void StorePixel(std::uint8_t* row, std::size_t x, std::uint32_t bits, std::uint64_t v) {
    if (bits < 8) {
        const std::size_t perByte = 8 / bits;
        const unsigned shift = static_cast<unsigned>((x % perByte) * bits);
        const unsigned mask = ((1u << bits) - 1) << shift;
        row[x / perByte] = static_cast<std::uint8_t>((row[x / perByte] & ~mask) | ((v << shift) & mask));
        return;
    }
    std::memcpy(row + x * (bits / 8), &v, bits / 8);
}

// The formats with a layout.
inline std::vector<PixelFormat> AllFormats() {
    std::vector<PixelFormat> formats;
    for (int f = 0; f < kPixelFormatCount; ++f)
        if (PixelFormatBits(static_cast<PixelFormat>(f)) != 0)
            formats.push_back(static_cast<PixelFormat>(f));
    return formats;
}

// Raw white and black of each format (paletted formats as grey levels), with pad and unused bits 0.
inline std::uint64_t White(PixelFormat f) {
    switch (f) {
        case 2:
        case 7: return 1;
        case 3:
        case 8: return 3;
        case 4:
        case 9: return 15;
        case 5:
        case 10: return 255;
        case 11: return 0xFFFF;
        case 12: return 0xFFFF;
        case 13: return 0xFFFFFFFF;
        case 14: return 0x0FFF;
        case 15: return 0xFFFF;
        case 16: return 0x7FFF;
        case 17: return 0xFFFF;
        case 18: return 0xFFFF;
        case 19:
        case 20:
        case 21: return 0xFFFFFF;
        case 22: return 0xFFFFFFFF;
        case 23: return 0;  // no ink
        case 24:
        case 25:
        case 26: return 0xFFFF'FFFF'FFFFull;
        case 27: return ~0ull;
        case 28: return 0;
        default: return 0;
    }
}

inline std::uint64_t Black(PixelFormat f) {
    switch (f) {
        case 12: return 0xFF00;  // opaque
        case 13: return 0xFFFF0000;
        case 15: return 0xF000;
        case 17: return 0x8000;
        case 22: return 0xFF000000;
        case 23: return 0xFF000000;  // full black ink
        case 27: return 0xFFFFull << 48;
        case 28: return 0xFFFFull << 48;
        default: return 0;
    }
}

// The bits of a format that carry meaning (pad and unused bits excluded).
inline std::uint64_t MeaningMask(PixelFormat f) {
    switch (f) {
        case 14: return 0x0FFF;
        case 16: return 0x7FFF;
        case 21: return 0xFFFFFF;
        case 26: return 0xFFFF'FFFF'FFFFull;
        default: {
            const std::uint32_t bits = PixelFormatBits(f);
            return bits >= 64 ? ~0ull : (1ull << bits) - 1;
        }
    }
}

}  // namespace pixel_test
