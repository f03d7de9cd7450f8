/*
 * Compile-time tables map each byte value to that byte with its 1-, 2- or 4-bit fields reversed;
 * ReorderPackedPixels picks a table by depth and rewrites the buffer in place, one lookup and one
 * XOR per byte.
 */
#include "imagefiles/packed_pixels.h"

#include <array>

namespace {

// The byte with its bitsPerPixel-wide fields in reverse order.
constexpr std::uint8_t ReverseFields(unsigned byte, unsigned bitsPerPixel) {
    // With 2 bits, 0x1B (fields 00 01 10 11, high to low) becomes 0xE4 (11 10 01 00).
    const unsigned fields = 8 / bitsPerPixel;
    const unsigned mask = (1u << bitsPerPixel) - 1;
    unsigned result = 0;
    for (unsigned k = 0; k < fields; ++k)
        result |= ((byte >> (k * bitsPerPixel)) & mask) << ((fields - 1 - k) * bitsPerPixel);
    return static_cast<std::uint8_t>(result);
}

using ReorderTable = std::array<std::uint8_t, 256>;

constexpr ReorderTable MakeTable(unsigned bitsPerPixel) {
    ReorderTable table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = ReverseFields(b, bitsPerPixel);
    return table;
}

constexpr ReorderTable kReverse1 = MakeTable(1);
constexpr ReorderTable kReverse2 = MakeTable(2);
constexpr ReorderTable kReverse4 = MakeTable(4);
// At depth 8 there is one field spanning the byte, so each entry equals its own index.
constexpr ReorderTable kIdentity = MakeTable(8);

const ReorderTable& TableFor(std::uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return kReverse1;
        case 2: return kReverse2;
        case 4: return kReverse4;
        default: return kIdentity;
    }
}

}  // namespace

void ReorderPackedPixels(std::uint8_t* bytes, std::size_t count, std::uint32_t bitsPerPixel, bool invert) {
    const ReorderTable& table = TableFor(bitsPerPixel);
    const std::uint8_t flip = invert ? 0xFF : 0x00;
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = table[bytes[i]] ^ flip;
}
