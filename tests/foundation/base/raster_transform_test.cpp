// Raster::Transform.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/base/raster.h"

namespace {

// A distinct-enough value for source pixel (x, y) in a format of `bits` bits.
std::uint64_t Value(int x, int y, std::uint32_t bits) {
    const std::uint64_t v = static_cast<std::uint64_t>(x * 31 + y * 17 + 3) * 0x9E3779B97F4A7C15ull;
    // One-bit formats take 1 where 3x + 5y + xy is a multiple of 3, an uneven pattern, instead of
    // a bit of the hashed value.
    if (bits == 1)
        return static_cast<std::uint64_t>((x * 3 + y * 5 + (x * y)) % 3 == 0);  // an irregular pattern
    // Depth 64 is returned unmasked because shifting a 64-bit value by 64 is undefined.
    return bits == 64 ? v : v & ((1ull << bits) - 1);
}

// One row of the table. Turns and mirror are passed to Transform, and from gives, for each
// destination pixel, the source pixel it must hold.
struct TransformCase {
    int turns;
    bool mirror;
    // The source pixel of destination (x, y) for a w x h source (the transform table).
    void (*from)(int x, int y, int w, int h, int& sx, int& sy);
};

// With one quarter turn, destination (x,y) takes source (y, h-1-x). For a 3x2 source, destination
// (0,0) reads (0,1), the bottom-left pixel that QuarterTurnOfThreeByTwo expects. Mirroring with 0
// turns reverses columns, with 2 turns reverses rows, and with 3 turns transposes.
const TransformCase kCases[] = {
    {0, false, [](int x, int y, int, int, int& sx, int& sy) { sx = x, sy = y; }},
    {1, false, [](int x, int y, int, int h, int& sx, int& sy) { sx = y, sy = h - 1 - x; }},
    {2, false, [](int x, int y, int w, int h, int& sx, int& sy) { sx = w - 1 - x, sy = h - 1 - y; }},
    {3, false, [](int x, int y, int w, int, int& sx, int& sy) { sx = w - 1 - y, sy = x; }},
    {0, true, [](int x, int y, int w, int, int& sx, int& sy) { sx = w - 1 - x, sy = y; }},
    {1, true, [](int x, int y, int w, int h, int& sx, int& sy) { sx = w - 1 - y, sy = h - 1 - x; }},
    {2, true, [](int x, int y, int, int h, int& sx, int& sy) { sx = x, sy = h - 1 - y; }},
    {3, true, [](int x, int y, int, int, int& sx, int& sy) { sx = y, sy = x; }},
};

// This suite is parameterised by pixel format; the instantiation below names each run by the
// format's bit count.
class TransformTable : public testing::TestWithParam<PixelFormat> {};

// The transform table, on odd and even sizes, in several pixel depths (1, 8, 24, 32 and 48 bits: the copy
// path, the in-place paths with 1-, 3-, 4- and 6-byte elements).
TEST_P(TransformTable, EveryCaseMovesPixelsAsTheTableSays) {
    const PixelFormat format = GetParam();
    const std::uint32_t bits = PixelFormatBits(format);
    // The sizes cover odd and even, square, a single pixel, a single column and a larger 70x131
    // raster.
    for (const auto& [w, h] :
         {std::pair{5, 3}, std::pair{4, 4}, std::pair{9, 2}, std::pair{1, 1}, std::pair{1, 6}, std::pair{70, 131}}) {
        for (const TransformCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " turns " << c.turns << " mirror " << c.mirror);
            Raster r(w, h, format);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    r.SetPixel64(x, y, Value(x, y, bits));
            r.Transform(c.turns, c.mirror);
            // Odd turn counts swap width and height; even ones keep them.
            const bool odd = c.turns % 2 != 0;
            ASSERT_EQ(r.Width(), odd ? h : w);
            ASSERT_EQ(r.Height(), odd ? w : h);
            for (int y = 0; y < r.Height(); ++y)
                for (int x = 0; x < r.Width(); ++x) {
                    int sx = 0, sy = 0;
                    c.from(x, y, w, h, sx, sy);
                    ASSERT_EQ(r.GetPixel64(x, y), Value(sx, sy, bits)) << "at " << x << ", " << y;
                }
        }
    }
}

// A transformed copy of a sub-rectangle (starting inside a byte for sub-byte pixels) is the table's
// transform of that area alone, in a raster of its own, and the parent is left as it was.
TEST_P(TransformTable, CopiesOfABorrowedAreaAreMadeTransformed) {
    const PixelFormat format = GetParam();
    const std::uint32_t bits = PixelFormatBits(format);
    constexpr int kLeft = 3, kTop = 1;
    for (const auto& [w, h] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{70, 131}}) {
        // The parent has 3 spare columns on the left, 2 on the right, 1 row above and 1 below, so
        // the area touches no edge of the parent.
        Raster parent(w + kLeft + 2, h + kTop + 1, format);
        for (int y = 0; y < parent.Height(); ++y)
            for (int x = 0; x < parent.Width(); ++x)
                parent.SetPixel64(x, y, Value(x, y, bits));
        Raster area;
        ASSERT_TRUE(area.AttachSubRect(parent, kLeft, kTop, w, h));
        for (const TransformCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " turns " << c.turns << " mirror " << c.mirror);
            // Each copy starts as an empty raster of the format; CopyTransformed gives it a block
            // and dimensions of its own.
            Raster copy(format);
            ASSERT_TRUE(copy.CopyTransformed(area, c.turns, c.mirror));
            EXPECT_TRUE(copy.OwnsPixels());
            const bool odd = c.turns % 2 != 0;
            ASSERT_EQ(copy.Width(), odd ? h : w);
            ASSERT_EQ(copy.Height(), odd ? w : h);
            for (int y = 0; y < copy.Height(); ++y)
                for (int x = 0; x < copy.Width(); ++x) {
                    int sx = 0, sy = 0;
                    c.from(x, y, w, h, sx, sy);
                    // Area coordinates are shifted by kLeft and kTop to find the parent pixel each
                    // destination must hold.
                    ASSERT_EQ(copy.GetPixel64(x, y), Value(sx + kLeft, sy + kTop, bits)) << "at " << x << ", " << y;
                }
        }
        // All eight copies have been made by now, so this shows none of them wrote back into the
        // parent.
        for (int y = 0; y < parent.Height(); ++y)
            for (int x = 0; x < parent.Width(); ++x)
                ASSERT_EQ(parent.GetPixel64(x, y), Value(x, y, bits)) << "parent at " << x << ", " << y;
    }
}

// The formats cover 1, 4, 8, 24, 32, 48 and 64 bits per pixel.
INSTANTIATE_TEST_SUITE_P(Depths, TransformTable,
                         testing::Values(kPixelFormatGrey1, kPixelFormatGrey4, kPixelFormatGrey8, kPixelFormatRGB24,
                                         kPixelFormatARGB32, kPixelFormatRGB48, kPixelFormatARGB64),
                         [](const testing::TestParamInfo<PixelFormat>& param) {
                             return "Bits" + std::to_string(PixelFormatBits(param.param));
                         });

TEST(RasterTransform, QuarterTurnOfThreeByTwo) {
    Raster r(3, 2, kPixelFormatARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            r.SetPixel(x, y, static_cast<std::uint32_t>(10 * y + x));
    // A 3x2 raster turned once becomes 2x3. The stride 8 is two 4-byte pixels, and the raster owns
    // its block afterwards.
    r.Transform(1, false);
    EXPECT_EQ(r.Width(), 2);
    EXPECT_EQ(r.Height(), 3);
    EXPECT_EQ(r.GetPixel(0, 0), 10u);  // the bottom-left source pixel
    EXPECT_EQ(r.Stride(), 8);
    EXPECT_TRUE(r.OwnsPixels());
}

TEST(RasterTransform, TurnsAreTakenModuloFour) {
    Raster a(3, 2, kPixelFormatGrey8), b(3, 2, kPixelFormatGrey8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            a.SetPixel(x, y, static_cast<std::uint32_t>(10 * y + x));
            b.SetPixel(x, y, static_cast<std::uint32_t>(10 * y + x));
        }
    // Minus one turn and three turns must give the same pixels.
    a.Transform(-1, false);
    b.Transform(3, false);
    ASSERT_EQ(a.Width(), b.Width());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            EXPECT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
    // Five turns reduce to one, which, after the three already applied, makes four in all: back to
    // 3x2 with (2,1) = 10*1 + 2 = 12.
    a.Transform(5, false);  // one more quarter: back to the start
    EXPECT_EQ(a.Width(), 3);
    EXPECT_EQ(a.GetPixel(0, 0), 0u);
    EXPECT_EQ(a.GetPixel(2, 1), 12u);
}

// Nine one-bit pixels span two bytes, so the mirror has to move bits across the byte boundary:
// pixel x ends at 8 - x.
TEST(RasterTransform, MirrorOfAOneBitRowOfNine) {
    Raster r(9, 1, kPixelFormatGrey1);
    const int bits[9] = {1, 1, 0, 0, 0, 1, 0, 1, 0};
    for (int x = 0; x < 9; ++x)
        r.SetPixel(x, 0, static_cast<std::uint32_t>(bits[x]));
    r.Transform(0, true);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(r.GetPixel(x, 0), static_cast<std::uint32_t>(bits[8 - x])) << x;
}

TEST(RasterTransform, FlipOfABorrowedSubRectangleStaysInItsArea) {
    // A 1-bit parent whose sub-rectangle starts inside a byte: the flip moves only the sub-rectangle's bits.
    Raster parent(16, 4, kPixelFormatGrey1);
    for (int y = 0; y < 4; ++y)
        std::memset(parent.Row(y), 0, 2);
    for (int y = 0; y < 4; ++y)
        parent.SetPixel(15, y, 1);  // outside the sub-rectangle
    // The area covers columns 3 to 7, and this pixel is its top-left corner. Column 2 stays clear
    // and column 15 is set, both as markers outside the area.
    parent.SetPixel(3, 0, 1);
    Raster sub;
    ASSERT_TRUE(sub.AttachSubRect(parent, 3, 0, 5, 4));
    sub.Transform(2, true);  // vertical flip, in place
    EXPECT_TRUE(sub.IsBorrowed());
    EXPECT_EQ(parent.GetPixel(3, 0), 0u);
    // The flip moved area row 0 to row 3, so the set pixel is now at (3,3).
    EXPECT_EQ(parent.GetPixel(3, 3), 1u);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(parent.GetPixel(15, y), 1u);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(parent.GetPixel(2, y), 0u);
    // A horizontal mirror of the sub-rectangle (the copy path for 1 bit) also stays inside.
    sub.Transform(0, true);
    // Area column 0 becomes column 4, so parent (3,3) moves to (7,3).
    EXPECT_EQ(parent.GetPixel(7, 3), 1u);
    EXPECT_EQ(parent.GetPixel(3, 3), 0u);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(parent.GetPixel(15, y), 1u);
}

TEST(RasterTransform, OddTurnsOfABorrowedRasterMakeItOwning) {
    // Grey 8 at the default stride 4: row 0 is 1 to 4 and row 1 is 5 to 8.
    std::uint8_t memory[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    Raster r(memory, 4, 2, kPixelFormatGrey8);
    r.Transform(1, false);
    EXPECT_TRUE(r.OwnsPixels());
    EXPECT_EQ(r.Width(), 2);
    // Destination (0,0) takes source (0,1), value 5, and (1,0) takes source (0,0), value 1. The
    // result is owned, and the caller's bytes keep their values.
    EXPECT_EQ(r.GetPixel(0, 0), 5u);
    EXPECT_EQ(r.GetPixel(1, 0), 1u);
    EXPECT_EQ(memory[0], 1);  // the borrowed memory is left alone
}

TEST(RasterTransform, FourQuarterTurnsAndTwoMirrorsAreTheIdentity) {
    Raster r(7, 5, kPixelFormatRGB565), original(7, 5, kPixelFormatRGB565);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Values up to 6*1000 + 4 = 6004 fit in 16 bits, so every pixel is stored exactly.
            r.SetPixel(x, y, static_cast<std::uint32_t>(x * 1000 + y));
            original.SetPixel(x, y, static_cast<std::uint32_t>(x * 1000 + y));
        }
    // Four quarter turns, two column mirrors and two row flips each undo themselves, so the pixels
    // must match the untouched copy.
    for (int i = 0; i < 4; ++i)
        r.Transform(1, false);
    r.Transform(0, true);
    r.Transform(0, true);
    r.Transform(2, true);
    r.Transform(2, true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(r.GetPixel(x, y), original.GetPixel(x, y));
}

TEST(RasterTransform, EmptyRasterIsLeftAlone) {
    Raster r;
    // Transforming an empty raster leaves it empty.
    r.Transform(1, true);
    EXPECT_TRUE(r.IsEmpty());
}

}  // namespace
