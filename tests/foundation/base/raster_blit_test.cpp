// BlitRect, StretchBlit and DrawScaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "foundation/base/raster.h"

namespace {

// Zeroes all Stride bytes of every row, padding included, so a 0 read back means the pixel was
// never written.
Raster Cleared(int w, int h, PixelFormat f) {
    Raster r(w, h, f);
    for (int y = 0; y < h; ++y)
        std::memset(r.Row(y), 0, static_cast<std::size_t>(r.Stride()));
    return r;
}

// The seed makes the output repeatable; with opaque set, every alpha byte is forced to 0xFF.
Raster RandomArgb(int w, int h, unsigned seed, bool opaque = false) {
    Raster r(w, h, kPixelFormatARGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.SetPixel(x, y, static_cast<std::uint32_t>(random()) | (opaque ? 0xFF000000u : 0));
    return r;
}

// A destination x of -3 clips three columns and moves the source origin right by 3, so dst(x, y)
// is src(x + 3, y - 8) for x up to 6 and y of 8 or 9. The source values start at 1, so a copied
// pixel is never 0.
TEST(BlitRect, ClipsAtTheDestinationAndMovesTheSourceOrigin) {
    Raster src(10, 10, kPixelFormatGrey8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.SetPixel(x, y, static_cast<std::uint32_t>(y * 10 + x + 1));
    Raster dst = Cleared(10, 10, kPixelFormatGrey8);
    src.BlitRect(IntRect(0, 0, 10, 10), dst, -3, 8, kDrawCopy);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool copied = x <= 6 && y >= 8;
            EXPECT_EQ(dst.GetPixel(x, y), copied ? src.GetPixel(x + 3, y - 8) : 0u) << x << "," << y;
        }
}

TEST(BlitRect, SourceRectangleIsClippedToTheSource) {
    Raster src(4, 4, kPixelFormatGrey8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, static_cast<std::uint32_t>(y * 4 + x + 1));
    Raster dst = Cleared(10, 10, kPixelFormatGrey8);
    src.BlitRect(IntRect(2, -1, 5, 5), dst, 0, 0, kDrawCopy);
    // Source rows 0..3 of columns 2..3 land at (0..1, 1..4).
    int set = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set += dst.GetPixel(x, y) != 0;
    // Source values are all nonzero, so exactly 8 set pixels (2 columns by 4 rows) proves that
    // nothing outside the clipped area was written.
    EXPECT_EQ(set, 8);
    EXPECT_EQ(dst.GetPixel(0, 1), src.GetPixel(2, 0));
    EXPECT_EQ(dst.GetPixel(1, 4), src.GetPixel(3, 3));
}

// Alpha a weights the source by a + 1 and the destination by 256 - (a + 1); for 0x80 that gives
// 129 and 127. Each result keeps the destination alpha of 0x40.
TEST(BlitRect, AlphaBlendBetween32BitFormatsKeepsDestinationAlpha) {
    Raster src(3, 1, kPixelFormatARGB32), dst(3, 1, kPixelFormatARGB32);
    src.SetPixel(0, 0, 0x00FFFFFFu);  // alpha 0: skipped
    src.SetPixel(1, 0, 0xFF123456u);  // alpha 255: the colour
    src.SetPixel(2, 0, 0x80FF0000u);
    for (int x = 0; x < 3; ++x)
        dst.SetPixel(x, 0, 0x40102030u);
    src.Blit(dst, 0, 0, kDrawAlpha);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x40102030u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x40123456u);
    // red (0x10 * 127 + 0xFF * 129) >> 8, green (0x20 * 127) >> 8, blue (0x30 * 127) >> 8
    EXPECT_EQ(dst.GetPixel(2, 0), 0x40000000u | (((0x10u * 127 + 0xFFu * 129) >> 8) << 16) |
                                      (((0x20u * 127) >> 8) << 8) | ((0x30u * 127) >> 8));
}

// Per channel: 0x90 + 0x80 and 0x20 + 0xF0 clamp to 0xFF, and 0x10 + 0x10 gives 0x20; the expected
// alpha of a plain saturated add is 0.
TEST(BlitRect, AddWithSaturation) {
    Raster src(2, 1, kPixelFormatARGB32), dst(2, 1, kPixelFormatARGB32);
    src.SetPixel(0, 0, 0xFF80F010u);
    src.SetPixel(1, 0, 0x00FFFFFFu);
    dst.SetPixel(0, 0, 0xFF902010u);
    dst.SetPixel(1, 0, 0xFF010101u);
    // dst2 starts from the same pixels as dst, so the weighted add can be compared against the
    // plain one.
    Raster dst2(2, 1, kPixelFormatARGB32);
    dst2.SetPixel(0, 0, 0xFF902010u);
    dst2.SetPixel(1, 0, 0xFF010101u);
    src.Blit(dst, 0, 0, kDrawAddSaturate);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x00FFFF20u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x00FFFFFFu);
    // Weighted by alpha: alpha 255 adds all of it; alpha 0 is skipped.
    src.Blit(dst2, 0, 0, kDrawAddSaturate | kDrawAlpha);
    EXPECT_EQ(dst2.GetPixel(0, 0), 0x00FFFF20u);
    EXPECT_EQ(dst2.GetPixel(1, 0), 0xFF010101u);
}

TEST(BlitRect, AlphaBlendOntoOtherFormats) {
    Raster src(1, 1, kPixelFormatARGB32);
    src.SetPixel(0, 0, 0x7FFFFFFFu);
    Raster rgb = Cleared(1, 1, kPixelFormatRGB24);
    // Alpha 0x7F gives weight 128, so both a 24-bit target and a grey target get half of white.
    src.Blit(rgb, 0, 0, kDrawAlpha);
    EXPECT_EQ(rgb.GetPixel(0, 0), 0x7F7F7Fu);  // (0 * 128 + 255 * 128) >> 8
    Raster grey = Cleared(1, 1, kPixelFormatGrey8);
    src.Blit(grey, 0, 0, kDrawAlpha);
    EXPECT_EQ(grey.GetPixel(0, 0), 0x7Fu);
}

TEST(BlitRect, SixteenBitSourceKeepsItsAlphaOnEightBitTargets) {
    Raster src(1, 1, kPixelFormatARGB64);
    src.SetPixel64(0, 0, 0x8000'FFFF'FFFF'FFFFull);
    Raster dst = Cleared(1, 1, kPixelFormatRGB32);
    src.Blit(dst, 0, 0, kDrawAlpha);
    // The mask ignores the RGB32 pad byte. Alpha 0x8000 reduces to 0x80, which gives weight 129.
    EXPECT_EQ(dst.GetPixel(0, 0) & 0xFFFFFF, 0x808080u);  // (255 * 129) >> 8
    // Copy mode stores the converted value.
    src.Blit(dst, 0, 0, kDrawCopy);
    EXPECT_EQ(dst.GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// The 16-bit channels are expected to arrive unchanged, with no trip through 8 bits, and the alpha
// word is filled with 0xFFFF.
TEST(BlitRect, SixteenBitCopiesKeepFullPrecision) {
    Raster src(1, 1, kPixelFormatRGB48), dst(1, 1, kPixelFormatARGB64);
    src.SetPixel64(0, 0, 0x1234'5678'9ABCull);
    src.Blit(dst, 0, 0, kDrawCopy);
    EXPECT_EQ(dst.GetPixel64(0, 0), 0xFFFF'1234'5678'9ABCull);
}

TEST(BlitRect, SubBytePositionsInsideBytes) {
    Raster src = Cleared(16, 1, kPixelFormatGrey1);
    for (int x : {1, 2, 5, 9})
        src.SetPixel(x, 0, 1);
    Raster dst = Cleared(16, 1, kPixelFormatGrey1);
    dst.SetPixel(0, 0, 1);
    dst.SetPixel(15, 0, 1);
    // Grey1 packs eight pixels per byte. Source pixels 1, 2, 5 and 9 shift by 2 to 3, 4, 7 and 11,
    // while destination pixels 0 and 15, which share bytes with the written area, must keep their
    // 1.
    src.BlitRect(IntRect(1, 0, 9, 1), dst, 3, 0, kDrawCopy);  // pixels 1..9 to 3..11
    for (int x = 0; x < 16; ++x) {
        const bool expected = x == 0 || x == 15 || x == 3 || x == 4 || x == 7 || x == 11;
        EXPECT_EQ(dst.GetPixel(x, 0), expected ? 1u : 0u) << x;
    }
}

// ---- StretchBlit ------------------------------------------------------------------------------------------

TEST(StretchBlit, NearestNeighbourPositions) {
    Raster src(3, 1, kPixelFormatGrey8);
    for (int x = 0; x < 3; ++x)
        src.SetPixel(x, 0, static_cast<std::uint32_t>(x + 1));
    Raster dst = Cleared(7, 1, kPixelFormatGrey8);
    src.StretchBlit(FloatRect(0, 0, 3, 1), dst, 0, 0, 7, 1, kDrawCopy);
    // 196608 / 7 truncates to 28086, so pixel 3 reads 84258 >> 16 = 1 (value 2) and pixel 5 reads
    // 140430 >> 16 = 2 (value 3).
    const std::uint32_t expected[7] = {1, 1, 1, 2, 2, 3, 3};  // (i * (196608 / 7)) >> 16
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(dst.GetPixel(x, 0), expected[x]) << x;
}

TEST(StretchBlit, ClippingAtTheLeftAdvancesTheStart) {
    Raster src(2, 2, kPixelFormatARGB32);
    src.SetPixel(0, 0, 0xFF000001u);
    src.SetPixel(1, 0, 0xFF000002u);
    src.SetPixel(0, 1, 0xFF000003u);
    src.SetPixel(1, 1, 0xFF000004u);
    Raster dst = Cleared(4, 4, kPixelFormatARGB32);
    // Each source pixel covers two destination pixels; the stretched column and row 0 fall at -1
    // and are clipped, which shifts every visible position by one.
    src.StretchBlit(FloatRect(0, 0, 2, 2), dst, -1, -1, 4, 4, kDrawCopy);
    // Destination (0, 0) is the stretched pixel (1, 1): source (0, 0); (1, 1) -> stretched (2, 2): source (1, 1).
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000001u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFF000002u);
    EXPECT_EQ(dst.GetPixel(1, 1), 0xFF000004u);
    EXPECT_EQ(dst.GetPixel(3, 3), 0u);  // outside the 4 x 4 stretched area
}

TEST(StretchBlit, AcrossFormatsAndWithAlpha) {
    Raster src(2, 1, kPixelFormatARGB32);
    src.SetPixel(0, 0, 0xFFFF0000u);
    src.SetPixel(1, 0, 0x00FFFFFFu);
    Raster dst = Cleared(4, 1, kPixelFormatRGB565);
    // Opaque red becomes 0xF800 in RGB565 and fills the first two destination pixels; the
    // transparent source pixel maps to pixels 2 and 3.
    src.StretchBlit(FloatRect(0, 0, 2, 1), dst, 0, 0, 4, 1, kDrawAlpha);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xF800u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xF800u);
    EXPECT_EQ(dst.GetPixel(2, 0), 0u);  // alpha 0 draws nothing
    EXPECT_EQ(dst.GetPixel(3, 0), 0u);
    // Compatible copy from the no-alpha member gives full alpha.
    Raster rgb(1, 1, kPixelFormatRGB32);
    rgb.SetPixel(0, 0, 0x00123456u);
    Raster argb(2, 2, kPixelFormatARGB32);
    rgb.StretchBlit(FloatRect(0, 0, 1, 1), argb, 0, 0, 2, 2, kDrawCopy);
    EXPECT_EQ(argb.GetPixel(1, 1), 0xFF123456u);
}

TEST(StretchBlit, SourcePositionsOutsideTheSourceAreClamped) {
    Raster src(2, 1, kPixelFormatGrey8);
    src.SetPixel(0, 0, 5);
    src.SetPixel(1, 0, 9);
    Raster dst = Cleared(4, 1, kPixelFormatGrey8);
    // Destination pixel 0 maps to source x = -1 and pixel 3 to x = 2; both are clamped to the
    // nearest edge column.
    src.StretchBlit(FloatRect(-1, 0, 4, 1), dst, 0, 0, 4, 1, kDrawCopy);
    EXPECT_EQ(dst.GetPixel(0, 0), 5u);
    EXPECT_EQ(dst.GetPixel(3, 0), 9u);
}

// ---- DrawScaled ---------------------------------------------------------------------------------------------

// Floor average of each channel over a block.
std::uint32_t BlockAverage(const Raster& src, int x0, int y0, int bw, int bh) {
    // Sums each byte lane separately, then divides each sum by the block area with truncation
    // before packing the lanes back.
    std::uint32_t sums[4] = {};
    for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x) {
            const std::uint32_t c = src.GetPixel(x, y);
            for (int ch = 0; ch < 4; ++ch)
                sums[ch] += (c >> (8 * ch)) & 0xFF;
        }
    std::uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch)
        out |= (sums[ch] / static_cast<std::uint32_t>(bw * bh)) << (8 * ch);
    return out;
}

// For power-of-two factors the output must equal BlockAverage of the matching block exactly; for
// example 200 x 100 to 25 x 50 uses 8 x 2 blocks, and 200 x 25 keeps the width.
TEST(DrawScaled, PowersOfTwoAverageBlocks) {
    const Raster src = RandomArgb(200, 100, 1);
    struct Case {
        int width, height, bw, bh;
    };
    for (const Case& c : {Case{100, 50, 2, 2}, Case{50, 25, 4, 4}, Case{25, 50, 8, 2}, Case{200, 25, 1, 4}}) {
        Raster dst(c.width, c.height, kPixelFormatARGB32);
        src.DrawScaled(dst, 0, 0, c.width, c.height, kDrawCopy);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(dst.GetPixel(x, y), BlockAverage(src, x * c.bw, y * c.bh, c.bw, c.bh))
                    << c.width << "x" << c.height << " at " << x << "," << y;
    }
}

// An independent restatement of the area average.
std::uint32_t AreaAverage(const Raster& src, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // Coordinates and sizes are in 1/1024 pixel units. For x = 10.25 * 1024 = 10496, the walk
    // starts at column 10 with weight 1024 - 256 = 768, and later columns get a full 1024 until w
    // runs out.
    if (w == 0 || h == 0)
        return 0;
    std::int64_t sums[4] = {}, weight = 0;
    std::int64_t row = y >> 10, leftH = h;
    for (bool firstRow = true; leftH > 0; firstRow = false, ++row) {
        // The first row gets only the part left to the next pixel boundary; the last row is cut to
        // what remains of h.
        const std::int64_t hy = std::min<std::int64_t>(firstRow ? 1024 - (y & 1023) : 1024, leftH);
        std::int64_t rowSums[4] = {}, rowWeight = 0, col = x >> 10, leftW = w;
        for (bool firstCol = true; leftW > 0; firstCol = false, ++col) {
            const std::int64_t wx = std::min<std::int64_t>(firstCol ? 1024 - (x & 1023) : 1024, leftW);
            const std::uint32_t c = src.GetPixel32(static_cast<int>(col), static_cast<int>(row));
            for (int ch = 0; ch < 4; ++ch)
                rowSums[ch] += ((c >> (8 * ch)) & 0xFF) * wx;
            rowWeight += wx;
            leftW -= wx;
        }
        for (int ch = 0; ch < 4; ++ch)
            sums[ch] += (rowSums[ch] * hy) >> 10;
        weight += (rowWeight * hy) >> 10;
        leftH -= hy;
    }
    std::uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch)
        out |= static_cast<std::uint32_t>(std::min<std::int64_t>(255, sums[ch] / (weight ? weight : 1))) << (8 * ch);
    return out;
}

TEST(DrawScaled, OtherReductionsAverageAreas) {
    const Raster src = RandomArgb(200, 100, 2);
    // A whole-source rectangle and a fractional one whose origin is not on a pixel boundary, both
    // reduced to 70 x 30.
    for (const auto& rect : {FloatRect(0, 0, 200, 100), FloatRect(10.25, 3.5, 150.5, 90)}) {
        Raster dst(70, 30, kPixelFormatARGB32);
        src.DrawScaled(rect, dst, 0, 0, 70, 30, kDrawCopy);
        const double stepX = static_cast<double>(rect.width) / 70, stepY = static_cast<double>(rect.height) / 30;
        // The origin in 1/1024 units: 10.25 gives 10496 and 3.5 gives 3584.
        const auto ox = static_cast<std::int64_t>(static_cast<double>(rect.x) * 1024);
        const auto oy = static_cast<std::int64_t>(static_cast<double>(rect.y) * 1024);
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 70; ++i) {
                // The span edges come from successive indices, so neighbouring output pixels share
                // an edge and leave no gap between their areas.
                const auto x0 = static_cast<std::int64_t>(stepX * i * 1024),
                           x1 = static_cast<std::int64_t>(stepX * (i + 1) * 1024);
                const auto y0 = static_cast<std::int64_t>(stepY * j * 1024),
                           y1 = static_cast<std::int64_t>(stepY * (j + 1) * 1024);
                ASSERT_EQ(dst.GetPixel(i, j), AreaAverage(src, ox + x0, oy + y0, x1 - x0, y1 - y0)) << i << "," << j;
            }
    }
}

TEST(DrawScaled, FlatImagesStayFlat) {
    for (PixelFormat f : {kPixelFormatARGB32, kPixelFormatRGB24, kPixelFormatRGB48, kPixelFormatGrey8}) {
        Raster src(97, 61, f);
        src.DrawRect(0, 0, 97, 61, 0xFF3C7A19u, kDrawFill);
        // The expected colour is read back from the source, so any rounding the format applies to
        // the fill is already part of it.
        const std::uint32_t colour = src.GetPixel32(0, 0);
        // Covers reductions in one axis or both, and an enlargement (150 x 100).
        for (const auto& [w, h] : {std::pair{40, 20}, std::pair{13, 61}, std::pair{97, 7}, std::pair{150, 100}}) {
            Raster dst(w, h, kPixelFormatARGB32);
            src.DrawScaled(dst, 0, 0, w, h, kDrawCopy);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.GetPixel32(x, y), colour)
                        << int{f} << " " << w << "x" << h << " at " << x << "," << y;
        }
    }
}

// A second blend would give (128 * 127 + 255 * 129) >> 8 = 191 (0xBF) per channel instead of 0x80.
TEST(DrawScaled, SameSizeBlendsEachPixelOnce) {
    Raster src(8, 8, kPixelFormatARGB32);
    src.DrawRect(0, 0, 8, 8, 0x80FFFFFFu, kDrawFill);
    Raster dst(8, 8, kPixelFormatARGB32);
    dst.DrawRect(0, 0, 8, 8, 0xFF000000u, kDrawFill);
    src.DrawScaled(dst, 0, 0, 8, 8, kDrawAlpha);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.GetPixel(x, y), 0xFF808080u);  // (255 * 129) >> 8 once
}

// Averaging a flat source changes nothing; the result is then blended with weight 129 onto black,
// and the destination alpha of 0x40 is kept.
TEST(DrawScaled, ReductionBlendsWithAlphaKeepingDestinationAlpha) {
    Raster src(4, 4, kPixelFormatARGB32);
    src.DrawRect(0, 0, 4, 4, 0x80FFFFFFu, kDrawFill);
    Raster dst(2, 2, kPixelFormatARGB32);
    dst.DrawRect(0, 0, 2, 2, 0x40000000u, kDrawFill);
    src.DrawScaled(dst, 0, 0, 2, 2, kDrawAlpha);
    EXPECT_EQ(dst.GetPixel(1, 1), 0x40808080u);
}

TEST(DrawScaled, EnlargementStretches) {
    Raster src(2, 1, kPixelFormatGrey8);
    src.SetPixel(0, 0, 10);
    src.SetPixel(1, 0, 20);
    Raster dst = Cleared(6, 2, kPixelFormatGrey8);
    src.DrawScaled(dst, 0, 0, 6, 2, kDrawCopy);
    // step = 131072 / 6 = 21845 (integer division), so pixel 3 still reads (3 * 21845) >> 16 = 0.
    const std::uint32_t expected[6] = {10, 10, 10, 10, 20, 20};
    // The source has a single row, so both destination rows must match the same expected values.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.GetPixel(x, y), expected[x]);
}

// part shows a window of the same scaled image, shifted by (-7, -5), so each of its pixels must
// equal the matching pixel of whole. whole is recreated at each size; the loop bounds compare only
// pixels inside the scaled area.
TEST(DrawScaled, ClippedDestinationMatchesTheUnclippedOne) {
    const Raster src = RandomArgb(120, 90, 3, true);
    Raster whole(40, 30, kPixelFormatARGB32), part(25, 20, kPixelFormatARGB32);
    for (const auto& [w, h] : {std::pair{40, 30}, std::pair{60, 45}, std::pair{37, 29}}) {
        whole.Create(w, h, kPixelFormatARGB32);
        src.DrawScaled(whole, 0, 0, w, h, kDrawCopy);
        src.DrawScaled(part, -7, -5, w, h, kDrawCopy);
        for (int y = 0; y < part.Height() && y + 5 < h; ++y)
            for (int x = 0; x < part.Width() && x + 7 < w; ++x)
                ASSERT_EQ(part.GetPixel(x, y), whole.GetPixel(x + 7, y + 5)) << w << " at " << x << "," << y;
    }
}

// A zero width or zero height leaves every destination pixel at 0.
TEST(DrawScaled, ZeroSizeDrawsNothing) {
    const Raster src = RandomArgb(4, 4, 4);
    Raster dst = Cleared(4, 4, kPixelFormatARGB32);
    src.DrawScaled(dst, 0, 0, 0, 4, kDrawCopy);
    src.DrawScaled(dst, 0, 0, 4, 0, kDrawCopy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.GetPixel(x, y), 0u);
}

}  // namespace
