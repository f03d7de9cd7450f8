// Bit order of packed pixels: files store the first pixel in the highest bits of a byte, memory in the
// lowest.
#pragma once

#include <cstddef>
#include <cstdint>

// Reverses the order of the 1-, 2- or 4-bit pixel fields inside each byte, optionally inverting every bit
// of the result. Other depths leave the bytes alone (apart from the inversion).
void ReorderPackedPixels(std::uint8_t* bytes, std::size_t count, std::uint32_t bitsPerPixel, bool invert = false);
