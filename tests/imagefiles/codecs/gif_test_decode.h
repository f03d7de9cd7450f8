// Opening GIF bytes with the program's GIF reader, for the tests.
#pragma once

#include <cstdint>
#include <optional>

#include "tests/imagefiles/codecs/gif_test_file.h"

namespace gif_test {

struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgb;  // red, green, blue per pixel, rows top to bottom
};

// The first image as the reader delivers it, or nullopt when the reader refuses the file.
std::optional<DecodedImage> OpenGif(const Bytes& file);

// What indexes look like through a colour table of RGB triples.
Bytes ExpectedRgb(const Bytes& indexes, const Bytes& table);

}  // namespace gif_test
