/*
 * Checks how MethodRowIO, through the in-memory MemoryRowIO, turns stored pixels into 16-bit
 * samples and back. Reads clamp both coordinates to the image, so a row or column outside it
 * repeats the nearest edge, even at the int32 limits. 8-bit channels widen by 257. Padding is
 * skipped on reading and left untouched on writing. Other depths go through the working pixel type
 * that each colour model maps to.
 */
#include "engine/method_row_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memory_row_io.h"

namespace {

using Samples = std::vector<std::uint16_t>;

// Sizes the buffer in size_t before multiplying, so a large count cannot wrap. The buffer is
// prefilled, so any sample the read leaves unwritten shows up as a mismatch.
Samples Read(MemoryRowIO& io, std::int32_t x, std::uint32_t count, std::int32_t y) {
    Samples out(std::size_t{count} * io.GetChannelCount(), 0xDEAD);
    io.ReadRowClamped(x, count, y, out.data());
    return out;
}

// An 8-bit grey image whose pixel (x, y) is 10 * y + x.
class GreyGrid : public MemoryRowIO {
public:
    GreyGrid(std::uint32_t width, std::uint32_t height) : MemoryRowIO(kPixelFormatGrey8, width, height) {
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                Row(static_cast<std::int32_t>(y))[x] = static_cast<std::uint8_t>(10 * y + x);
    }
};

// An 8-bit value v reads as the 16-bit sample v * 257, so 255 gives 65535 and 50 gives 12850. The
// expectations are written in 8-bit terms and scaled here.
Samples Scaled(std::initializer_list<int> values) {
    Samples samples;
    for (int v : values)
        samples.push_back(static_cast<std::uint16_t>(v * 257));
    return samples;
}

}  // namespace

TEST(MethodRowIOTest, RowsOutsideTheSourceRepeatItsEdgeRows) {
    GreyGrid grid(4, 6);
    // Rows -5 and 9 lie above and below the 6-row grid, so they must equal rows 0 and 5.
    EXPECT_EQ(Read(grid, 0, 4, -5), Read(grid, 0, 4, 0));
    EXPECT_EQ(Read(grid, 0, 4, 6 + 3), Read(grid, 0, 4, 5));
    EXPECT_EQ(Read(grid, 0, 1, 5), Scaled({50}));
    // The clamp must not overflow at the int32 extremes: INT32_MIN reads row 0 and INT32_MAX reads
    // row 5, whose pixel 0 is 10 * 5 + 0 = 50.
    EXPECT_EQ(Read(grid, 0, 1, INT32_MIN), Scaled({0}));
    EXPECT_EQ(Read(grid, 0, 1, INT32_MAX), Scaled({50}));
}

TEST(MethodRowIOTest, ColumnsOutsideTheRowRepeatItsEdgePixels) {
    GreyGrid grid(4, 2);
    struct Case {
        std::int32_t x;
        std::uint32_t count;
        Samples expected;
    };
    // Row 1 holds 10 to 13. Reading 10 pixels from x = -3 covers columns -3 to 6: three copies of
    // column 0, the four real pixels, then three copies of column 3. Starting at INT32_MAX - 1
    // with 3 pixels runs past the int32 range, so the column arithmetic must not wrap.
    const Case cases[] = {
        {-3, 10, Scaled({10, 10, 10, 10, 11, 12, 13, 13, 13, 13})},
        {1, 2, Scaled({11, 12})},
        {2, 5, Scaled({12, 13, 13, 13, 13})},
        {6, 3, Scaled({13, 13, 13})},  // entirely right of the row
        {-9, 2, Scaled({10, 10})},  // entirely left of it
        {INT32_MIN, 2, Scaled({10, 10})},
        {INT32_MAX - 1, 3, Scaled({13, 13, 13})},
        {0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(grid, c.x, c.count, 1), c.expected) << c.x << " " << c.count;
}

TEST(MethodRowIOTest, EightAndSixteenBitChannelsConvertToAndFromSamples) {
    MemoryRowIO grey(kPixelFormatGrey8, 4, 1);
    const std::uint16_t written[] = {65535, 257, 32896, 255};
    ASSERT_TRUE(grey.WriteRow(0, 4, 0, written));
    // 65535, 257, 32896 and 255 narrow to 255, 1, 128 and 0, so the sample 255 is too small to
    // reach the byte value 1.
    EXPECT_EQ(grey.Bytes(), (std::vector<std::uint8_t>{255, 1, 128, 0}));
    EXPECT_EQ(Read(grey, 2, 1, 0), Samples{32896});

    // 32-bit RGB: the pad byte is skipped on reading and stays as it was on writing.
    MemoryRowIO rgb32(kPixelFormatRGB32, 1, 1);
    rgb32.Bytes() = {10, 20, 30, 0x5A};
    // Bytes 10, 20 and 30 widen by 257 to 2570, 5140 and 7710, and the fourth byte gives no
    // sample.
    EXPECT_EQ(Read(rgb32, 0, 1, 0), (Samples{2570, 5140, 7710}));
    const std::uint16_t rgb[] = {0x1100, 0x2200, 0x3300};
    rgb32.WriteRow(0, 1, 0, rgb);
    // Each written sample keeps its high byte, so 0x1100 becomes 0x11.
    EXPECT_EQ(rgb32.Bytes(), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x5A}));

    // 64-bit RGB: the same with a pad word; 48-bit RGB: whole pixels as they stand.
    MemoryRowIO rgb64(kPixelFormatRGB64, 2, 1);
    const std::uint16_t words64[] = {1, 2, 3, 0xAAAA, 4, 5, 6, 0xBBBB};
    // Row(0) is raw storage, so the words go in in native byte order, and the fourth word of each
    // pixel is padding.
    std::memcpy(rgb64.Row(0), words64, sizeof words64);
    EXPECT_EQ(Read(rgb64, 0, 2, 0), (Samples{1, 2, 3, 4, 5, 6}));
    const std::uint16_t six[] = {7, 8, 9, 10, 11, 12};
    rgb64.WriteRow(0, 2, 0, six);
    std::uint16_t after[8];
    std::memcpy(after, rgb64.Row(0), sizeof after);
    EXPECT_EQ(Samples(after, after + 8), (Samples{7, 8, 9, 0xAAAA, 10, 11, 12, 0xBBBB}));

    MemoryRowIO rgb48(kPixelFormatRGB48, 2, 1);
    rgb48.WriteRow(0, 2, 0, six);
    // x = -1 repeats the first pixel, so nine samples come back for three pixels.
    EXPECT_EQ(Read(rgb48, -1, 3, 0), (Samples{7, 8, 9, 7, 8, 9, 10, 11, 12}));
}

TEST(MethodRowIOTest, OtherDepthsGoThroughTheWorkingPixelType) {
    // 1-bit grey, pixels 5 onward of 0b0110'0000 0b0000'0001 (first pixel in the lowest bit).
    MemoryRowIO bits(kPixelFormatGrey1, 10, 1);
    bits.Bytes() = {0x60, 0x01};
    // The first pixel is the lowest bit of each byte. Pixels 5 and 6 are bits 5 and 6 of 0x60,
    // pixel 7 is clear, pixel 8 is bit 0 of 0x01 and pixel 9 is clear. Set bits read as 65535.
    EXPECT_EQ(Read(bits, 5, 5, 0), (Samples{65535, 65535, 0, 65535, 0}));
    const std::uint16_t levels[] = {0, 65535, 65535, 0, 0, 0, 0, 0, 65535, 0};
    bits.WriteRow(0, 10, 0, levels);
    // Pixels 1 and 2 set bits 1 and 2 of the first byte, giving 0x06, and pixel 8 sets bit 0 of
    // the second byte.
    EXPECT_EQ(bits.Bytes(), (std::vector<std::uint8_t>{0x06, 0x01}));

    MemoryRowIO rgb565(kPixelFormatRGB565, 1, 1);
    const std::uint16_t white[] = {65535, 65535, 65535};
    rgb565.WriteRow(0, 1, 0, white);
    EXPECT_EQ(Read(rgb565, 0, 1, 0), (Samples{65535, 65535, 65535}));

    // Paletted indexes are one sample each, like the 8-bit ones, whatever their depth.
    MemoryRowIO indexes(kPixelFormatPaletted4, 3, 1);
    indexes.Bytes() = {0xF1, 0x08};
    // The low nibble comes first, so 0xF1 gives the indexes 1 then 15, and 0x08 gives 8. A 4-bit
    // index widens by 0x1111. The fourth pixel lies past the 3-pixel row, so it repeats the third.
    EXPECT_EQ(Read(indexes, 0, 4, 0), (Samples{0x1111, 0xFFFF, 0x8888, 0x8888}));
    MemoryRowIO paletted8(kPixelFormatPaletted8, 1, 1);
    paletted8.Bytes() = {3};
    EXPECT_EQ(Read(paletted8, 0, 1, 0), Samples{3 * 257});
}

TEST(MethodRowIOTest, WorkingPixelTypes) {
    struct Case {
        ColourModel model;
        PixelFormat expected;
    };
    const Case cases[] = {
        {kColourModelNone, kPixelFormatRGB24},
        {kColourModelPaletted, kPixelFormatRGB24},
        {kColourModelGrey, kPixelFormatGrey16},
        {kColourModelGreyAlpha, kPixelFormatAlphaGrey16},
        {kColourModelRGB, kPixelFormatRGB48},
        {kColourModelBGR, kPixelFormatRGB48},
        {kColourModelARGB, kPixelFormatARGB64},
        {kColourModelCMYK, kPixelFormatCMYK64},
        {static_cast<ColourModel>(8), kPixelFormatRGB24},
    };
    // The value 8 lies outside the named models and falls back to RGB24, as None and Paletted do.
    for (const Case& c : cases)
        EXPECT_EQ(WorkingPixelTypeForModel(c.model), c.expected) << int(c.model);
    MemoryRowIO bgr(kPixelFormatBGR24, 1, 1);
    // A BGR24 image works in RGB48 with 3 channels, yet it still reports its BGR colour model.
    EXPECT_EQ(bgr.GetWorkingPixelType(), kPixelFormatRGB48);
    EXPECT_EQ(bgr.GetChannelCount(), 3u);
    EXPECT_EQ(bgr.GetColourModel(), kColourModelBGR);
}
