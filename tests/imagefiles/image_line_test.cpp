/*
 * Tests ImageLine, one row of pixels that either owns a zeroed buffer or points at a caller's
 * buffer, with a palette for paletted types. ByteCount gives a row's unpadded size from its width
 * and type. The constructors, SetData, the converting copy and ConvertTo decide which buffer a
 * line uses and whether it owns it. Paletted lines are checked to carry a full-size palette, and
 * conversion to RGB is checked to look colours up through it.
 */
#include "imagefiles/image_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "imagefiles/image_header.h"

namespace {

// Copies exactly GetByteCount bytes from GetData, the pixels without any padding, so two lines can
// be compared by value.
std::vector<std::uint8_t> Bytes(const ImageLine& line) {
    return {line.GetData(), line.GetData() + line.GetByteCount()};
}

TEST(ImageLine, ByteCountIsUnpadded) {
    struct Case {
        std::uint32_t width;
        PixelFormat type;
        std::size_t bytes;
    };
    // Bits round up once per row: 9 x 1 bit is 2 bytes, 8 x 1 bit is exactly 1, 3 x 4 bits is 12
    // bits so 2 bytes, and 5 x 2 bits is 10 bits so 2 bytes. 2 BGR48 pixels take 12 bytes, width 0
    // takes 0, and the last case must not wrap in 32 bits.
    for (const Case& c :
         {Case{9, kPixelFormatPaletted1, 2}, Case{3, kPixelFormatBGR24, 9}, Case{8, kPixelFormatPaletted1, 1},
          Case{3, kPixelFormatPaletted4, 2}, Case{5, kPixelFormatGrey2, 2}, Case{2, kPixelFormatBGR48, 12},
          Case{0, kPixelFormatARGB32, 0}, Case{0xFFFFFFFFu, kPixelFormatARGB64, std::size_t{0xFFFFFFFFu} * 8}}) {
        EXPECT_EQ(ImageLine::ByteCount(c.width, c.type), c.bytes) << c.width << " px of type " << int{c.type};
    }
    const ImageLine line(4, kPixelFormatGrey8);
    EXPECT_EQ(line.GetByteCount(), 4u);
    // The type argument overrides the line's own: 4 pixels as RGB24 take 12 bytes.
    EXPECT_EQ(line.GetByteCount(kPixelFormatRGB24), 12u);
}

TEST(ImageLine, FromHeaderOwnsAZeroedRowAndCopiesThePalette) {
    ImageHeader header;
    header.Set(10, 3, kPixelFormatPaletted4, 96, 96);
    (*header.GetPalette())[1] = 0xFF00FF00u;
    // A line built from a header owns a row of 10 x 4 bits / 8 = 5 zero bytes and copies the
    // header's palette into a separate table.
    const ImageLine line(header);
    EXPECT_EQ(line.GetWidth(), 10u);
    EXPECT_EQ(line.GetPixelType(), kPixelFormatPaletted4);
    EXPECT_TRUE(line.OwnsData());
    EXPECT_EQ(Bytes(line), std::vector<std::uint8_t>(5, 0));
    ASSERT_NE(line.GetPalette(), nullptr);
    EXPECT_NE(line.GetPalette(), header.GetPalette());
    EXPECT_EQ(*line.GetPalette(), *header.GetPalette());
}

TEST(ImageLine, OverCallerBufferAndSetData) {
    std::uint8_t first[3] = {1, 2, 3};
    std::uint8_t second[3] = {4, 5, 6};
    ImageLine line(3, kPixelFormatGrey8, first);
    EXPECT_FALSE(line.OwnsData());
    EXPECT_EQ(line.GetData(), first);
    line.SetData(second);
    EXPECT_EQ(line.GetData(), second);

    ImageLine owning(3, kPixelFormatGrey8);
    EXPECT_TRUE(owning.OwnsData());
    // On an owning line, SetData switches it to the caller's buffer, and OwnsData becomes false.
    owning.SetData(first);
    EXPECT_FALSE(owning.OwnsData());
    EXPECT_EQ(owning.GetData(), first);
}

TEST(ImageLine, PalettedLineAlwaysHasAFullPalette) {
    // Without a palette, or with a short one, the missing entries are 0: no index can reach past the table.
    const ImageLine none(4, kPixelFormatPaletted8);
    ASSERT_NE(none.GetPalette(), nullptr);
    EXPECT_EQ(none.GetPalette()->GetCount(), 256u);

    ImagePalette shortPalette(2);
    shortPalette[1] = 0xFFFFFFFFu;
    // A 2-entry palette given to a 4-bit line is widened to 16 entries: entry 1 is copied and
    // entries 2 and up are zero.
    const ImageLine line(4, kPixelFormatPaletted4, nullptr, &shortPalette);
    ASSERT_EQ(line.GetPalette()->GetCount(), 16u);
    EXPECT_EQ((*line.GetPalette())[1], 0xFFFFFFFFu);
    EXPECT_EQ((*line.GetPalette())[2], 0u);

    const ImageLine grey(4, kPixelFormatGrey8, nullptr, &shortPalette);
    // Non-paletted types ignore a palette passed in.
    EXPECT_EQ(grey.GetPalette(), nullptr);
}

TEST(ImageLine, ConvertedCopyToOwnTypeOrTypeZeroIsUnchanged) {
    std::uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    const ImageLine source(2, kPixelFormatBGR24, pixels);
    for (const PixelFormat target : {kPixelFormatNone, kPixelFormatBGR24}) {
        // Target None and the source's own type both give an owned byte-for-byte copy in a new
        // buffer, not a view of the caller's pixels.
        const ImageLine copy(source, target);
        EXPECT_TRUE(copy.OwnsData());
        EXPECT_NE(copy.GetData(), pixels);
        EXPECT_EQ(copy.GetPixelType(), kPixelFormatBGR24);
        EXPECT_EQ(Bytes(copy), Bytes(source));
    }
}

TEST(ImageLine, ConvertedCopyExpandsIndexesThroughThePalette) {
    ImagePalette palette(4);
    palette[0] = 0xFF112233u;
    palette[3] = 0xFFAABBCCu;
    std::uint8_t indexes[1] = {0b00'00'11'00};  // pixels 0, 3, 0, 0 (first pixel in the lowest bits)
    const ImageLine source(2, kPixelFormatPaletted2, indexes, &palette);

    // Each index is looked up: pixel 0 is entry 0 (0xFF112233) and pixel 1 is entry 3
    // (0xFFAABBCC). The expected bytes put the lowest byte of each entry first and drop alpha, and
    // the RGB result has no palette.
    const ImageLine rgb(source, kPixelFormatRGB24);
    EXPECT_EQ(rgb.GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(rgb.GetPalette(), nullptr);
    EXPECT_EQ(Bytes(rgb), (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA}));
    EXPECT_EQ(Bytes(source), std::vector<std::uint8_t>{0b00'00'11'00});  // the source is untouched
}

TEST(ImageLine, ConvertToInPlace) {
    std::uint8_t pixels[3] = {0, 128, 255};
    ImageLine line(3, kPixelFormatGrey8, pixels);
    // Widening 8 to 16 bits multiplies by 257: 0 stays 0, 128 becomes 32896 and 255 becomes
    // 0xFFFF. The 6 bytes land in a buffer the line owns.
    ASSERT_TRUE(line.ConvertTo(kPixelFormatGrey16));
    EXPECT_TRUE(line.OwnsData());
    EXPECT_EQ(line.GetByteCount(), 6u);
    const auto* words = reinterpret_cast<const std::uint16_t*>(line.GetData());
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 128 * 257);
    EXPECT_EQ(words[2], 0xFFFF);
    EXPECT_EQ(pixels[1], 128);  // the caller's buffer is left alone

    // Converting to None fails and leaves the type as Grey16.
    EXPECT_FALSE(line.ConvertTo(kPixelFormatNone));
    EXPECT_EQ(line.GetPixelType(), kPixelFormatGrey16);
}

}  // namespace
