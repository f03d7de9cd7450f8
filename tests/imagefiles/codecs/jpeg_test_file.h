// JPEG files made for tests and benchmarks with libjpeg alone: whole files from libjpeg and marker segments
// placed in them by hand.
#pragma once

#include <cstdint>
#include <vector>

namespace codec_test {

// A marker segment: 0xFF, the code, the big-endian length and the data.
std::vector<std::uint8_t> JpegMarker(std::uint8_t code, const std::vector<std::uint8_t>& data);
// The file with the segments placed right after its start-of-image marker.
std::vector<std::uint8_t> WithSegmentsAfterStart(const std::vector<std::uint8_t>& file,
                                                 const std::vector<std::uint8_t>& segments);

// A JPEG written by libjpeg itself (quality 90), for layouts the program's writer does not make: any number
// of components (colour space unknown unless 1, 3 or 4) and progressive files. samples: rows of width x
// components bytes.
std::vector<std::uint8_t> EncodeWithLibjpeg(std::uint32_t width, std::uint32_t height, int components, bool progressive,
                                            const std::vector<std::uint8_t>& samples);

}  // namespace codec_test
