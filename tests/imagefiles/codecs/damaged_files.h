// Small damaged files of the kinds public test suites hold, made at test time: each one's reader refuses it
// and says why, in its library's words or its own.
#pragma once

#include <cstdint>
#include <vector>

namespace damaged_files {

// A 1 x 1 grey PNG whose only row names the filter given (PNG has filters 0 to 4).
std::vector<std::uint8_t> PngWithRowFilter(std::uint8_t filter);
// A 1 x 1 palette PNG of two PLTE chunks.
std::vector<std::uint8_t> PngWithTwoPalettes();
// A JPEG whose scan comes without a frame before it.
std::vector<std::uint8_t> JpegScanWithoutFrame();
// A GIF of a logical screen and its trailer, without an image.
std::vector<std::uint8_t> GifWithoutImage();

}  // namespace damaged_files
