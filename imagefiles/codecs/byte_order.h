// Little-endian fields and pixels of the file formats the program reads and writes with its own code, and the
// big-endian fields some of them carry (ICC profiles, Photoshop resources). Memory holds 16- and 32-bit pixels
// as native integers, so a big-endian machine swaps them on the way in and out.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

inline std::uint16_t LoadLittle16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t LoadLittle32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline void StoreLittle16(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLittle32(std::uint8_t* p, std::uint32_t value) {
    StoreLittle16(p, value);
    StoreLittle16(p + 2, value >> 16);
}

inline std::uint32_t LoadBig32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

inline void StoreBig32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Turns count little-endian pixels of bytesPerPixel bytes into native integers, or back: on a big-endian
// machine the bytes of each 2- or 4-byte pixel are reversed; 1- and 3-byte pixels keep their order (a 3-byte
// pixel lies least significant byte first in memory as well).
inline void SwapLittleEndianPixels([[maybe_unused]] std::uint8_t* bytes, [[maybe_unused]] std::size_t count,
                                   [[maybe_unused]] unsigned bytesPerPixel) {
    if constexpr (std::endian::native == std::endian::big) {
        if (bytesPerPixel != 2 && bytesPerPixel != 4)
            return;
        for (std::size_t i = 0; i < count; ++i, bytes += bytesPerPixel)
            std::reverse(bytes, bytes + bytesPerPixel);
    }
}
