/*
 * Checks ChooseBestPixelType on the writer lists of the program's formats, and ReorderPackedPixels
 * on single bytes and on a run. Each case names why its expected type wins, so a change to the
 * cost rules shows which case it moved.
 */
#include "imagefiles/pixel_type_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagefiles/packed_pixels.h"

namespace {

// The lists keep the writers' order, which matters because on equal cost the earlier type wins.
const std::vector<PixelFormat> kTiff{10, 19, 22, 23, 11, 24, 27, 28};
const std::vector<PixelFormat> kPng{7, 8, 9, 10, 11, 19, 20, 22, 25, 27};
const std::vector<PixelFormat> kJpeg{10, 19, 23};
const std::vector<PixelFormat> kBmpTga{10, 20, 21, 22};
// The in-memory raster writer's four types.
const std::vector<PixelFormat> kInMemory{19, 20, 21, 22};

TEST(ChooseBestPixelType, MatchesTheWritersChoices) {
    struct Case {
        const char* what;
        const std::vector<PixelFormat>& list;
        PixelFormat source;
        PixelFormat stored;
    };
    const Case cases[] = {
        {"a listed type is kept", kTiff, 23, 23},
        {"BGR to TGA: RGB costs 0 and comes first", kBmpTga, 19, 20},
        {"16-bit grey to JPEG: the depth loss wraps to 248", kJpeg, 11, 10},
        {"64-bit CMYK to BMP: model cost 1", kBmpTga, 28, 20},
        {"256 colours to TIFF", kTiff, 5, 19},
        {"2 colours to PNG: palette to RGB costs 0", kPng, 2, 19},
        {"32-bit RGB to JPEG", kJpeg, 21, 19},
        {"48-bit RGB to TIFF: same depth wins over model order", kTiff, 25, 24},
        {"grey with alpha to JPEG", kJpeg, 12, 10},
        {"grey with alpha to BMP: ARGB keeps the alpha", kBmpTga, 12, 22},
        {"ARGB 16-bit to JPEG: RGB over grey", kJpeg, 27, 19},
        {"RGB565 to PNG: the smallest depth gain wins", kPng, 18, 19},
        {"32-bit RGB for the preview", kInMemory, 21, 21},
        {"no colour model costs 999 everywhere: the first wins", kJpeg, 0, 10},
    };
    // The description is printed on failure to name the rule the case covers.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBestPixelType(c.list, c.source), c.stored) << c.what;
}

TEST(ReorderPackedPixels, ReversesFieldsInsideEachByte) {
    struct Case {
        std::uint8_t in;
        std::uint32_t bits;
        bool invert;
        std::uint8_t out;
    };
    // With 2-bit fields, 0x1B is 00 01 10 11 and reverses to 11 10 01 00 = 0xE4; inverting too
    // gives ~0xE4 = 0x1B. 4-bit fields swap nibbles (0x12 to 0x21, inverted 0xDE). 1-bit fields
    // reverse the bit order, leaving the palindrome 0xA5 as it is. 8-bit fields leave the byte
    // alone.
    for (const Case& c :
         {Case{0x1B, 2, false, 0xE4}, Case{0x1B, 2, true, 0x1B}, Case{0x01, 1, false, 0x80}, Case{0xA5, 1, false, 0xA5},
          Case{0x12, 4, false, 0x21}, Case{0x12, 4, true, 0xDE}, Case{0x12, 8, false, 0x12}}) {
        std::uint8_t byte = c.in;
        ReorderPackedPixels(&byte, 1, c.bits, c.invert);
        EXPECT_EQ(byte, c.out) << std::hex << int{c.in} << " bits " << c.bits << " invert " << c.invert;
    }
    // The three-argument call swaps the nibbles of every byte in the run without inverting: 0x01
    // becomes 0x10 and 0x03 becomes 0x30.
    std::uint8_t run[3] = {0x01, 0x02, 0x03};
    ReorderPackedPixels(run, 3, 4);
    EXPECT_EQ(run[0], 0x10);
    EXPECT_EQ(run[2], 0x30);
}

}  // namespace
