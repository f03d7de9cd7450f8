// raster operations, combining pixels, lines and rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "foundation/base/raster.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of a raster that differ from 0.
Pixels SetPixels(const Raster& r) {
    // Reads raw 64-bit values, so any nonzero bit counts, even in wide formats.
    Pixels out;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (r.GetPixel64(x, y) != 0)
                out.insert({x, y});
    return out;
}

Raster Cleared(int w, int h, PixelFormat f) {
    Raster r(w, h, f);
    for (int y = 0; y < h; ++y)
        std::memset(r.Row(y), 0, static_cast<std::size_t>(r.Stride()));
    return r;
}

TEST(RasterOps, TableOfOperations) {
    const std::uint32_t d = 0x80F01030u, s = 0x4020F0A0u;
    struct Case {
        std::uint32_t op, result;
    };
    // Per byte: op 4 wraps on overflow (f0 + 20 gives 10), op 5 wraps on subtraction (10 - f0
    // gives 20), and ops 10 and 11 take the minimum and maximum of all four bytes, alpha included.
    const Case cases[] = {
        {0, s},
        {1, 0x00FFFFD0u},  // f0+20 -> ff, 10+f0 -> ff, 30+a0 -> d0
        {2, 0x00D00000u},  // f0-20, 10-f0 -> 0, 30-a0 -> 0
        {3, 0x00888068u},  // red (f0+20)>>1 = 88, green 08+78 = 80, blue (30+a0)>>1 = 68
        {4, 0x001000D0u},
        {5, 0x00D02090u},
        {6, d | s},
        {7, d & s},
        {8, d ^ s},
        {9, 0x001E0F1Eu},  // f0*20>>8 = 1e, 10*f0>>8 = 0f, 30*a0>>8 = 1e
        {10, 0x40201030u},
        {11, 0x80F0F0A0u},
        {12, 0},
        {13, 0},
        {14, 0},
        {15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRasterOp(c.op, d, s), c.result) << "op " << c.op;
}

// Unlike the blit, the alpha byte is blended too: (0xFF * 128 + 0x7F * 128) >> 8 = 0xBF. XOR of a
// colour with itself at alpha 255 clears every byte.
TEST(CombinePixel32, AlphaWeighting) {
    Raster r(2, 1, kPixelFormatARGB32);
    r.SetPixel32(0, 0, 0xFF204060u);
    r.CombinePixel32(0, 0, 0x00FFFFFFu, kDrawAlpha);  // alpha 0: nothing
    EXPECT_EQ(r.GetPixel32(0, 0), 0xFF204060u);
    r.CombinePixel32(0, 0, 0xFF0A0B0Cu, kDrawAlpha);  // alpha 255: the colour itself
    EXPECT_EQ(r.GetPixel32(0, 0) & 0xFFFFFF, 0x0A0B0Cu);
    // Alpha 127: w = 128, (d * 128 + s * 128) >> 8 per byte.
    r.SetPixel32(1, 0, 0xFF000000u);
    r.CombinePixel32(1, 0, 0x7FFFFFFFu, kDrawAlpha);
    EXPECT_EQ(r.GetPixel32(1, 0), 0xBF7F7F7Fu);
    // An operation under alpha: xor weighted.
    r.SetPixel32(1, 0, 0xFF0000FFu);
    r.CombinePixel32(1, 0, 0xFF0000FFu, kDrawXor | kDrawAlpha);
    EXPECT_EQ(r.GetPixel32(1, 0), 0x00000000u);
}

TEST(CombinePixel32, OutsideIsSkippedUnlessWrapping) {
    Raster r = Cleared(4, 4, kPixelFormatGrey8);
    r.CombinePixel32(4, 0, 0xFFFFFFFFu, kDrawCopy);
    r.CombinePixel32(-1, 0, 0xFFFFFFFFu, kDrawXor);
    EXPECT_TRUE(SetPixels(r).empty());
    // With kDrawWrap, (5, -1) wraps on the 4 x 4 raster to (1, 3).
    r.CombinePixel32(5, -1, 0xFFFFFFFFu, kDrawXor | kDrawWrap);
    EXPECT_EQ(SetPixels(r), (Pixels{{1, 3}}));
}

// PutPixel takes a raw value in the raster's own format; XOR with the same raw value clears the
// pixel.
TEST(CombinePixel32, PutPixelTakesTheRastersOwnFormat) {
    Raster r = Cleared(2, 1, kPixelFormatRGB565);
    r.PutPixel(0, 0, 0xF800, kDrawCopy);  // red in 565
    EXPECT_EQ(r.GetPixel32(0, 0), 0xFFFF0000u);
    r.PutPixel(0, 0, 0xF800, kDrawXor);
    EXPECT_EQ(r.GetPixel(0, 0), 0u);
}

// ---- Lines ------------------------------------------------------------------------------------------------

TEST(DrawLine, PixelsOfLines) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels pixels;
    };
    // Endpoints are inclusive, and reversing a line gives the same pixel set. For the clipped
    // lines, only the in-range part of -2..2 remains, and the line on row 5 from x 6 to 9 lies
    // wholly outside.
    const std::vector<Case> cases = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {2, 2, 2, 2, {{2, 2}}},
        {5, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {4, 0, 0, 1, {{4, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 1}}},
        // Clipped: pixels outside are skipped, the rest follow the same walk.
        {-2, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {6, 5, 9, 5, {}},
    };
    for (const Case& c : cases) {
        Raster r = Cleared(6, 6, kPixelFormatGrey8);
        r.DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFFu, kDrawCopy);
        EXPECT_EQ(SetPixels(r), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

// ---- Rectangles ---------------------------------------------------------------------------------------------

TEST(DrawRect, OutlinesAndFills) {
    struct Case {
        int x, y, w, h;
        DrawMode mode;
        std::size_t count;
    };
    // An outline has 2w + 2h - 4 pixels (5 x 4 gives 14), a single row or column collapses to one
    // line, and a fill counts only its clipped area: (-2, -2, 4, 4) keeps a 2 x 2 corner. The 12 x
    // 12 outline lies wholly outside the 10 x 10 raster, so it sets nothing.
    const Case cases[] = {
        {2, 2, 5, 4, kDrawCopy, 14},
        {0, 0, 1, 1, kDrawCopy, 1},
        {0, 0, 1, 5, kDrawCopy, 5},
        {0, 0, 5, 1, kDrawCopy, 5},
        {0, 0, 2, 2, kDrawCopy, 4},
        {1, 1, 3, 3, kDrawCopy, 8},
        {2, 2, 5, 4, kDrawFill, 20},
        {-2, -2, 4, 4, kDrawFill, 4},
        {8, 8, 5, 5, kDrawFill, 4},
        {10, 0, 3, 3, kDrawFill, 0},
        {0, 0, 0, 3, kDrawCopy, 0},
        {0, 0, 3, -1, kDrawFill, 0},
        {2, 2, 5, 4, kDrawFill | kDrawXor, 20},
        {-1, -1, 12, 12, kDrawCopy, 0},
    };
    for (const Case& c : cases) {
        Raster r = Cleared(10, 10, kPixelFormatGrey8);
        r.DrawRect(c.x, c.y, c.w, c.h, 0xFFFFFFFFu, c.mode);
        const Pixels pixels = SetPixels(r);
        EXPECT_EQ(pixels.size(), c.count) << c.x << " " << c.y << " " << c.w << " " << c.h << " mode " << c.mode;
        // Every set pixel must lie inside the rectangle, and for an outline on one of its edges.
        for (const auto& [x, y] : pixels) {
            EXPECT_GE(x, c.x);
            EXPECT_LT(x, c.x + c.w);
            EXPECT_GE(y, c.y);
            EXPECT_LT(y, c.y + c.h);
            if (!(c.mode & kDrawFill)) {
                EXPECT_TRUE(x == c.x || y == c.y || x == c.x + c.w - 1 || y == c.y + c.h - 1);
            }
        }
    }
}

// The count of 14 after one XOR pass shows that each corner is written once; a corner hit twice in
// one call would cancel itself.
TEST(DrawRect, ExclusiveOrOutlineDrawnTwiceDisappears) {
    for (PixelFormat f : {kPixelFormatARGB32, kPixelFormatGrey8, kPixelFormatRGB24, kPixelFormatGrey1}) {
        Raster r = Cleared(10, 10, f);
        r.DrawRect(2, 2, 5, 4, 0xFFFFFF, kDrawXor);
        EXPECT_EQ(SetPixels(r).size(), 14u) << int{f};
        r.DrawRect(2, 2, 5, 4, 0xFFFFFF, kDrawXor);
        EXPECT_TRUE(SetPixels(r).empty()) << int{f};
    }
}

// Columns 3..9 start and end partway through bytes; white is every bit of the pixel set, for
// example 3 for a 2-bit pixel.
TEST(DrawRect, FilledRectangleOnSubByteRasters) {
    for (PixelFormat f : {kPixelFormatGrey1, kPixelFormatGrey2, kPixelFormatGrey4}) {
        Raster r = Cleared(13, 6, f);
        r.DrawRect(3, 2, 7, 3, 0xFFFFFFFFu, kDrawFill);
        Pixels expected;
        for (int y = 2; y < 5; ++y)
            for (int x = 3; x < 10; ++x)
                expected.insert({x, y});
        EXPECT_EQ(SetPixels(r), expected) << int{f};
        const std::uint32_t white = (1u << PixelFormatBits(f)) - 1;
        EXPECT_EQ(r.GetPixel(3, 2), white);
        EXPECT_EQ(r.GetPixel(9, 4), white);
    }
}

// Each format gets four white pixels on row 1; pixel 5 must stay 0, so the fill does not run past
// its width.
TEST(DrawRect, PlainFillInEveryPixelSize) {
    for (PixelFormat f :
         {PixelFormat{10}, PixelFormat{18}, PixelFormat{20}, PixelFormat{22}, PixelFormat{25}, PixelFormat{27}}) {
        Raster r = Cleared(6, 3, f);
        r.DrawRect(1, 1, 4, 1, 0xFFFFFFFFu, kDrawFill);
        EXPECT_EQ(SetPixels(r).size(), 4u) << int{f};
        EXPECT_EQ(r.GetPixel32(1, 1), 0xFFFFFFFFu) << int{f};
        EXPECT_EQ(r.GetPixel32(4, 1), 0xFFFFFFFFu) << int{f};
        EXPECT_EQ(r.GetPixel64(5, 1), 0u) << int{f};
    }
    // The 48-bit pattern: white widened to 0xFFFF words, then 0 after the fill.
    Raster r = Cleared(3, 1, kPixelFormatRGB48);
    // Each 8-bit channel is repeated into 16 bits, so 0x10 becomes 0x1010.
    r.DrawRect(0, 0, 2, 1, 0xFF102030u, kDrawFill);
    EXPECT_EQ(r.GetPixel64(0, 0), 0x1010'2020'3030ull);
    EXPECT_EQ(r.GetPixel64(1, 0), 0x1010'2020'3030ull);
    EXPECT_EQ(r.GetPixel64(2, 0), 0u);
}

TEST(DrawRect, FillWithOperationsInBands) {
    // Larger than 65536 pixels: drawn in bands of the scratch raster.
    Raster r = Cleared(400, 300, kPixelFormatGrey8);
    // The two adds give 0x40 everywhere and 0x80 inside 10..389 by 10..289; pixel (390, 290) lies
    // just outside the inner rectangle.
    r.DrawRect(0, 0, 400, 300, 0xFF404040u, kDrawFill | kDrawAdd);
    r.DrawRect(10, 10, 380, 280, 0xFF404040u, kDrawFill | kDrawAdd);
    EXPECT_EQ(r.GetPixel(0, 0), 0x40u);
    EXPECT_EQ(r.GetPixel(10, 10), 0x80u);
    EXPECT_EQ(r.GetPixel(389, 289), 0x80u);
    EXPECT_EQ(r.GetPixel(390, 290), 0x40u);
    EXPECT_EQ(r.GetPixel(399, 299), 0x40u);
}

TEST(DrawRect, AlphaFillOnArgbKeepsDestinationAlpha) {
    Raster r(4, 4, kPixelFormatARGB32);
    r.DrawRect(0, 0, 4, 4, 0x40000000u, kDrawFill);
    r.DrawRect(0, 0, 4, 4, 0x80FFFFFFu, kDrawFill | kDrawAlpha);
    // (0 * 127 + 255 * 129) >> 8 = 128, alpha of the destination kept (the blit's rule).
    EXPECT_EQ(r.GetPixel32(2, 2), 0x40808080u);
}

// Endpoints are taken in either order and both are drawn; the extreme int endpoints must still
// clip to the raster's 4 pixels.
TEST(DrawHVLine, EitherOrderInclusive) {
    Raster r = Cleared(8, 8, kPixelFormatGrey8);
    r.DrawHLine(5, 2, 1, 0xFFFFFFFFu, kDrawCopy);
    r.DrawVLine(7, 6, 4, 0xFFFFFFFFu, kDrawCopy);
    EXPECT_EQ(SetPixels(r), (Pixels{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 4}, {7, 5}, {7, 6}}));
    Raster wide = Cleared(4, 1, kPixelFormatGrey8);
    wide.DrawHLine(INT32_MIN, INT32_MAX, 0, 0xFFFFFFFFu, kDrawCopy);
    EXPECT_EQ(SetPixels(wide).size(), 4u);
}

}  // namespace
