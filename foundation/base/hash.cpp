/*
 * Hashes a byte run by mixing each word or tail byte into a rotating 32-bit state seeded with the
 * length.
 */
#include "foundation/base/hash.h"

std::uint32_t HashBytes(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t h = static_cast<std::uint32_t>(length);
    std::uint32_t sum = 0;
    std::size_t pos = 0;
    while (pos < length) {
        std::uint32_t w;
        if (length - pos >= 4) {
            w = std::uint32_t{bytes[pos]} | std::uint32_t{bytes[pos + 1]} << 8 | std::uint32_t{bytes[pos + 2]} << 16 |
                std::uint32_t{bytes[pos + 3]} << 24;
            pos += 4;
        } else {
            w = bytes[pos];
            pos += 1;
        }
        const std::uint32_t x = h ^ (w - sum);
        sum += w;
        // A shift of 0 skips the rotation, since x >> 32 would be undefined.
        const unsigned shift = (x + 19) & 31;
        h = shift ? (x << shift | x >> (32 - shift)) : x;
    }
    return h;
}
