/*
 * Checks the exact bytes the TGA writer produces for tiny images, each encoded through the format
 * object at 96 dpi. Every expected file is an 18-byte header followed by the pixels exactly as
 * given. The header holds no ID and no colour map, image type 3 for grey or 2 for true colour,
 * little-endian width and height, the depth and a descriptor.
 */
#include "imagefiles/codecs/tga_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "imagefiles/codecs/tga_format.h"
#include "tests/imagefiles/codecs/codec_test_support.h"

namespace {

using namespace codec_test;
using Bytes = std::vector<std::uint8_t>;

Bytes WriteTga(std::uint32_t width, std::uint32_t height, PixelFormat type, const Bytes& pixels) {
    ImageHeader header;
    header.Set(width, height, type, 96, 96);
    return Encode(*CreateTgaFormat(), header, pixels);
}

TEST(TgaWriter, GreyIsAGreyImageOfDepthEight) {
    const Bytes file = WriteTga(2, 1, kPixelFormatGrey8, {5, 6});
    // Descriptor 0x20 sets the top-left origin bit, so rows stay in memory order; the ARGB case's
    // 0x28 adds the count of 8 alpha bits.
    EXPECT_EQ(file, (Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0x20, 5, 6}));
}

TEST(TgaWriter, ArgbIsStoredBlueGreenRedAlphaWithEightAlphaBits) {
    const Bytes file = WriteTga(1, 1, kPixelFormatARGB32, {3, 2, 1, 4});
    EXPECT_EQ(file, (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28, 3, 2, 1, 4}));
}

TEST(TgaWriter, RowsGoTopDown) {
    const Bytes file = WriteTga(1, 2, kPixelFormatRGB24, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(file[16], 24);
    EXPECT_EQ(file[17], 0x20);
    EXPECT_EQ(Bytes(file.begin() + 18, file.end()), (Bytes{1, 2, 3, 4, 5, 6}));
}

}  // namespace
