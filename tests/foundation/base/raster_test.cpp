// Raster creation, attaching, copying and pixel access.
#include "foundation/base/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel_test_util.h"

namespace {

using pixel_test::AllFormats;
using pixel_test::LoadPixel;

// A default Raster has no size, stride or rows and borrows nothing, and its format is
// kPixelFormatRGB32; the one-argument constructor only sets the format.
TEST(Raster, DefaultIsEmptyFormat21) {
    Raster r;
    EXPECT_EQ(r.Width(), 0);
    EXPECT_EQ(r.Height(), 0);
    EXPECT_EQ(r.Stride(), 0);
    EXPECT_EQ(r.FirstRow(), nullptr);
    EXPECT_EQ(r.Format(), kPixelFormatRGB32);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.IsBorrowed());
    EXPECT_EQ(Raster(kPixelFormatGrey8).Format(), kPixelFormatGrey8);
}

// Each row pins the stride and row bytes that Raster derives from width and format. The stride may
// equal the row bytes (2, 1, 8) or add padding (15 to 16, 18 to 20), so a stride cannot be assumed
// to be the row size.
TEST(Raster, DefaultStrides) {
    struct Case {
        int width, height;
        PixelFormat format;
        std::ptrdiff_t stride;
        std::size_t rowBytes;
    };
    const Case cases[] = {
        {3, 2, 10, 4, 3}, {10, 1, 7, 2, 2}, {5, 1, 20, 16, 15}, {3, 3, 25, 20, 18}, {2, 2, 9, 1, 1}, {1, 1, 27, 8, 8},
    };
    for (const Case& c : cases) {
        Raster r(c.width, c.height, c.format);
        EXPECT_EQ(r.Stride(), c.stride) << c.width << " " << int{c.format};
        EXPECT_EQ(r.RowBytes(), c.rowBytes);
        EXPECT_TRUE(r.OwnsPixels());
    }
}

// A 4x4 raster at stride 16 and a 2x8 one at stride 8 both take 64 bytes, so Create keeps the same
// block and its contents. Pixel (1,0) lies at byte 4 in both layouts, which is why the value
// written before reads back after.
TEST(Raster, CreateKeepsABlockOfTheSameSize) {
    Raster r(4, 4, kPixelFormatARGB32);
    r.SetPixel32(1, 0, 0x11223344u);
    std::uint8_t* block = r.FirstRow();
    ASSERT_TRUE(r.Create(2, 8, kPixelFormatARGB32));
    EXPECT_EQ(r.FirstRow(), block);
    EXPECT_EQ(r.GetPixel32(1, 0), 0x11223344u);
    EXPECT_EQ(r.Width(), 2);
    EXPECT_EQ(r.Stride(), 8);
}

TEST(Raster, NegativeStridePlacesRowZeroAtTheEnd) {
    Raster r;
    ASSERT_TRUE(r.Create(4, 3, kPixelFormatARGB32, -16));
    EXPECT_EQ(r.Stride(), -16);
    // Row 2 is the block's start, row 0 32 bytes further.
    EXPECT_EQ(r.FirstRow() - r.Row(2), 32);
    // Row y gets values y*4 to y*4+3 in the low byte, so every pixel is distinct and a wrong step
    // through the negative stride would show as a mismatch.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            r.SetPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 4 + x));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(r.GetPixel32(x, y) & 0xFF, static_cast<std::uint32_t>(y * 4 + x));
}

// Mend: sizes from outside numbers are computed in 64 bits and refused cleanly.
TEST(Raster, HugeOrInvalidSizesFailCleanly) {
    struct Case {
        int width, height;
        PixelFormat format;
        std::ptrdiff_t stride;
    };
    const Case cases[] = {
        {70000, 70000, 22, 0},  // 4.9e9 pixels: more than Raster::kMaxPixels
        {INT_MAX, INT_MAX, 27, 0},  // the byte size does not even fit in 64 bits
        {INT_MAX, 3, 22, 0},  // rows fit in 32 bits, the pixel count does not
        {65536, 65536, 7, 0},  // 2^32 pixels, even at one bit each
        {-1, 5, 22, 0},
        {5, -1, 22, 0},
        {10, 10, 22, 39},  // stride shorter than a row
        {10, 10, 22, -39},
        {10, 10, 6, 0},  // a format without layout
        {10, 10, 29, 0},
        {1, 2, 22, PTRDIFF_MIN},
    };
    // Each case starts from an allocated 8x8 raster. The checks show that a refused Create leaves
    // it empty, owning nothing, reading 0 and ignoring writes, and that New refuses the same
    // arguments by returning null.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " fmt " << int{c.format});
        Raster r(8, 8, kPixelFormatARGB32);
        EXPECT_FALSE(r.Create(c.width, c.height, c.format, c.stride));
        EXPECT_TRUE(r.IsEmpty());
        EXPECT_EQ(r.FirstRow(), nullptr);
        EXPECT_FALSE(r.OwnsPixels());
        EXPECT_EQ(r.GetPixel32(0, 0), 0u);
        r.SetPixel32(0, 0, 0xFFFFFFFFu);  // nothing to write, no crash
        EXPECT_EQ(Raster::New(c.width, c.height, c.format, c.stride), nullptr);
    }
    // Attach applies the same size limits to caller memory, and refuses a null pointer even for a
    // small 2x2 size.
    Raster attached;
    std::uint8_t byte = 0;
    EXPECT_FALSE(attached.Attach(&byte, 70000, 70000, 22));
    EXPECT_EQ(attached.FirstRow(), nullptr);
    EXPECT_FALSE(attached.Attach(nullptr, 2, 2, 22));
}

// 65500 squared is 4,290,250,000 and 70000 squared is 4,900,000,000, so these two checks bound
// kMaxPixels from both sides.
TEST(Raster, SixtyFiveThousandFiveHundredSquareIsWithinTheLimits) {
    // Not allocated here; only the arithmetic: 65500 x 65500 pixels fit in kMaxPixels.
    EXPECT_LE(std::uint64_t{65500} * 65500, Raster::kMaxPixels);
    EXPECT_GT(std::uint64_t{70000} * 70000, Raster::kMaxPixels);
}

// New hands out an owning unique_ptr. After release, DeleteRasterAndNull deletes the raster and
// sets the caller's pointer to null, and both deleters are called with null here without harm.
TEST(Raster, NewAndDelete) {
    std::unique_ptr<Raster> r = Raster::New(3, 3, kPixelFormatGrey8);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Width(), 3);
    Raster* raw = r.release();
    DeleteRasterAndNull(&raw);
    EXPECT_EQ(raw, nullptr);
    DeleteRaster(nullptr);
    DeleteRasterAndNull(nullptr);
}

// A zero width gives an empty raster with no rows even with height 5. ReleasePixels empties a
// raster and drops ownership but keeps its format.
TEST(Raster, ZeroSizedRasterHasNoRows) {
    Raster r(0, 5, kPixelFormatARGB32);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.FirstRow(), nullptr);
    Raster s(8, 8, kPixelFormatARGB32);
    s.ReleasePixels();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.OwnsPixels());
    EXPECT_EQ(s.Format(), kPixelFormatARGB32);
}

TEST(Raster, AttachBorrowsCallerMemory) {
    std::uint8_t memory[2 * 8] = {};
    Raster r(memory, 3, 2, kPixelFormatGrey8, 8);
    EXPECT_TRUE(r.IsBorrowed());
    r.SetPixel(2, 1, 0x7F);
    // At stride 8, pixel (2,1) of a grey-8 raster is byte 8 + 2 of the caller's array.
    EXPECT_EQ(memory[8 + 2], 0x7F);
    // Stride 0 is the default stride.
    ASSERT_TRUE(r.Attach(memory, 3, 2, kPixelFormatGrey8));
    EXPECT_EQ(r.Stride(), 4);
    // A shallow copy shares the rows, a deep one owns a copy.
    Raster shallow(r, false), deep(r, true);
    EXPECT_TRUE(shallow.IsBorrowed());
    EXPECT_EQ(shallow.FirstRow(), memory);
    EXPECT_TRUE(deep.OwnsPixels());
    EXPECT_NE(deep.FirstRow(), memory);
    // After the re-attach at stride 4, pixel (2,1) is byte 4 + 2. The deep copy holds the same
    // value in a block of its own.
    EXPECT_EQ(deep.GetPixel(2, 1), memory[4 + 2]);
}

// The source rows are 5 bytes apart, with two 9s of padding each. CreateFrom copies only the 3
// pixels of each row into an owned block at the default stride 4, so the padding never appears as
// a pixel.
TEST(Raster, CreateFromCopiesRows) {
    const std::uint8_t source[2][5] = {{1, 2, 3, 9, 9}, {4, 5, 6, 9, 9}};
    Raster r;
    ASSERT_TRUE(r.CreateFrom(&source[0][0], 3, 2, kPixelFormatGrey8, 5));
    EXPECT_TRUE(r.OwnsPixels());
    EXPECT_EQ(r.Stride(), 4);
    EXPECT_EQ(r.GetPixel(0, 1), 4u);
    EXPECT_EQ(r.GetPixel(2, 1), 6u);
    EXPECT_EQ(r.GetPixel(2, 0), 3u);
}

// Moving hands over the block pointer without copying and leaves the source empty. Move assignment
// keeps ownership with the target.
TEST(Raster, MoveTakesTheRows) {
    Raster a(2, 2, kPixelFormatARGB32);
    std::uint8_t* rows = a.FirstRow();
    Raster b(std::move(a));
    EXPECT_EQ(b.FirstRow(), rows);
    EXPECT_TRUE(a.IsEmpty());
    Raster c;
    c = std::move(b);
    EXPECT_EQ(c.FirstRow(), rows);
    EXPECT_TRUE(c.OwnsPixels());
}

// ---- Pixel access -----------------------------------------------------------------------------------------

TEST(Raster, ReadingClampsOrWraps) {
    Raster r(10, 10, kPixelFormatARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            r.SetPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x));
    // Without a mode, coordinates outside the raster clamp to the nearest edge. kDrawWrap takes
    // them modulo the size: x 12 wraps to 2, y 23 wraps to 3, and x -21 wraps to 9 because -21 +
    // 30 = 9.
    EXPECT_EQ(r.GetPixel32(-1, 5), r.GetPixel32(0, 5));
    EXPECT_EQ(r.GetPixel32(-1, 5, kDrawWrap), r.GetPixel32(9, 5));
    EXPECT_EQ(r.GetPixel32(12, 23), r.GetPixel32(9, 9));
    EXPECT_EQ(r.GetPixel32(12, 23, kDrawWrap), r.GetPixel32(2, 3));
    EXPECT_EQ(r.GetPixel32(-21, -1, kDrawWrap), r.GetPixel32(9, 9));
    // Even the int extremes clamp, to column 0 and row 9.
    EXPECT_EQ(r.GetPixel(INT_MIN, INT_MAX), r.GetPixel(0, 9));
}

TEST(Raster, WritingOutsideSkipsUnlessWrapping) {
    Raster r(10, 10, kPixelFormatARGB32);
    for (int y = 0; y < 10; ++y)
        std::memset(r.Row(y), 0, 40);
    r.SetPixel32(10, 0, 0xFFFFFFFFu);
    r.SetPixel32(-1, 0, 0xFFFFFFFFu);
    r.SetPixel(0, 10, 0xFFFFFFFFu);
    // None of the three writes outside the 10x10 area may change any pixel, since writing without
    // kDrawWrap skips them.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(r.GetPixel(x, y), 0u);
    // With kDrawWrap, (10,0) lands on (0,0) and (-1,-1) on (9,9).
    r.SetPixel(10, 0, 0x12345678u, kDrawWrap);
    EXPECT_EQ(r.GetPixel(0, 0), 0x12345678u);
    r.SetPixel64(-1, -1, 0x55u, kDrawWrap);
    EXPECT_EQ(r.GetPixel(9, 9), 0x55u);
}

// For sub-byte depths a row is read from the low bits of each byte upward. For format 7, at one
// bit per pixel, x 9 is bit 9 of the row: byte 1, shift 1. PixelAddress returns the byte that
// holds the pixel.
TEST(Raster, SubBytePixelsLieFromTheLowBits) {
    struct Case {
        PixelFormat format;
        int x;
        std::size_t byte;
        unsigned shift;
    };
    const Case cases[] = {{7, 0, 0, 0}, {7, 7, 0, 7}, {7, 9, 1, 1}, {8, 1, 0, 2},
                          {8, 5, 1, 2}, {9, 1, 0, 4}, {9, 4, 2, 0}};
    for (const Case& c : cases) {
        Raster r(16, 1, c.format);
        // Clearing the whole single row first means the written pixel is the only set bit, so the
        // byte comparison is exact.
        std::memset(r.FirstRow(), 0, static_cast<std::size_t>(r.Stride()));
        const std::uint32_t one = 1;
        r.SetPixel(c.x, 0, one);
        EXPECT_EQ(r.FirstRow()[c.byte], 1u << c.shift) << int{c.format} << " x " << c.x;
        EXPECT_EQ(r.GetPixel(c.x, 0), 1u);
        EXPECT_EQ(r.PixelAddress(c.x, 0), r.FirstRow() + c.byte);
    }
}

TEST(Raster, RawAccessOfEveryDepth) {
    for (PixelFormat f : AllFormats()) {
        Raster r(3, 2, f);
        const std::uint32_t bits = PixelFormatBits(f);
        // The value is masked to the format's bit count, with 64 handled apart because shifting a
        // 64-bit value by 64 is undefined.
        const std::uint64_t value = 0xFEDCBA9876543210ull & (bits == 64 ? ~0ull : (1ull << bits) - 1);
        r.SetPixel64(1, 1, value);
        EXPECT_EQ(r.GetPixel64(1, 1), value) << int{f};
        // LoadPixel reads the row bytes on its own, so this check confirms the stored layout and
        // not only that GetPixel64 undoes SetPixel64.
        EXPECT_EQ(LoadPixel(r.Row(1), 1, bits), value) << int{f};
        if (bits <= 32) {
            r.SetPixel(2, 0, static_cast<std::uint32_t>(value));
            EXPECT_EQ(r.GetPixel(2, 0), value);
        } else {
            EXPECT_EQ(r.GetPixel(1, 1), 0u);  // raw 32-bit access reads 0 on deeper formats
        }
    }
}

TEST(Raster, WhiteAndBlackThroughArgbInEveryFormat) {
    for (PixelFormat f : AllFormats()) {
        Raster r(2, 1, f);
        // SetPixel32 takes ARGB and converts it into each format. White and opaque black must come
        // back exactly, and the raw value, masked to the bits that carry meaning, must match the
        // helper's white and black.
        r.SetPixel32(0, 0, 0xFFFFFFFFu);
        r.SetPixel32(1, 0, 0xFF000000u);
        EXPECT_EQ(r.GetPixel32(0, 0), 0xFFFFFFFFu) << int{f};
        EXPECT_EQ(r.GetPixel32(1, 0), 0xFF000000u) << int{f};
        EXPECT_EQ(r.GetPixel64(0, 0) & pixel_test::MeaningMask(f), pixel_test::White(f)) << int{f};
        EXPECT_EQ(r.GetPixel64(1, 0) & pixel_test::MeaningMask(f), pixel_test::Black(f)) << int{f};
    }
}

// Mend: SetPixel32 on formats of 16 bits per channel widens by 257 into the raster's own layout, and never
// writes past a 6-byte pixel.
TEST(Raster, SetPixel32OnSixteenBitFormats) {
    struct Case {
        PixelFormat format;
        std::uint32_t argb;
        std::uint64_t raw;
    };
    // An 8-bit channel widened by 257 repeats itself, so 0x10 becomes 0x1010. Format 24 puts red
    // in the low word and format 25 puts blue there. Format 28 stores white as 0 and opaque black
    // with only the top word set, and GetPixel32 on it always reports alpha FF, which the check at
    // the loop's end allows for.
    const Case cases[] = {
        {24, 0xFFFFFFFFu, 0xFFFF'FFFF'FFFFull},
        {24, 0xFF102030u, 0x3030'2020'1010ull},  // red in the low word
        {25, 0xFF102030u, 0x1010'2020'3030ull},
        {26, 0xFF102030u, 0x0000'1010'2020'3030ull},
        {27, 0xFFFFFFFFu, ~0ull},
        {27, 0x80102030u, 0x8080'1010'2020'3030ull},
        {28, 0xFFFFFFFFu, 0},
        {28, 0xFF000000u, 0xFFFFull << 48},
        {11, 0xFFFFFFFFu, 0xFFFF},
        {13, 0x80FFFFFFu, 0x8080'FFFFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.format} << " " << std::hex << c.argb);
        Raster r(1, 1, c.format);
        r.SetPixel32(0, 0, c.argb);
        EXPECT_EQ(r.GetPixel64(0, 0), c.raw);
        EXPECT_EQ(r.GetPixel32(0, 0), c.format == 28 ? (c.argb | 0xFF000000u) : c.argb);
    }
    // A 48-bit pixel is six bytes: the two bytes after it stay untouched.
    std::uint8_t memory[16];
    std::memset(memory, 0xAB, sizeof memory);
    // Two 6-byte pixels take bytes 0 to 11, and stride 16 leaves bytes 12 to 15 as padding. The
    // 0xAB fill shows any byte a write should not touch.
    Raster r(memory, 2, 1, kPixelFormatRGB48, 16);
    r.SetPixel32(0, 0, 0xFFFFFFFFu);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(memory[i], 0xFF) << i;
    for (int i = 6; i < 16; ++i)
        EXPECT_EQ(memory[i], 0xAB) << i;
    r.SetPixel32(1, 0, 0xFF000000u);
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(memory[i], 0x00) << i;
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(memory[i], 0xAB) << i;
}

TEST(Raster, SetPixel64StoresRawValuesOfShallowFormatsToo) {
    // SetPixel64 stores its value raw, unconverted, even for formats of 32 bits or less.
    Raster cmyk(1, 1, kPixelFormatCMYK32);
    cmyk.SetPixel64(0, 0, 0x0A0A0A0A);
    EXPECT_EQ(cmyk.GetPixel64(0, 0), 0x0A0A0A0Au);
    Raster grey(1, 1, kPixelFormatGrey16);
    grey.SetPixel64(0, 0, 0x1234);
    EXPECT_EQ(grey.GetPixel64(0, 0), 0x1234u);
}

// ---- Sub-rectangles -------------------------------------------------------------------------------------

TEST(Raster, MakeOwnCopyOfAnOwningRasterDoesNothing) {
    Raster r(4, 4, kPixelFormatARGB32);
    std::uint8_t* rows = r.FirstRow();
    // MakeOwnCopy on a raster that already owns its block succeeds and keeps the same pointer.
    EXPECT_TRUE(r.MakeOwnCopy());
    EXPECT_EQ(r.FirstRow(), rows);
}

TEST(Raster, SubRectanglesOfEveryDepth) {
    for (PixelFormat f : AllFormats()) {
        SCOPED_TRACE(int{f});
        const std::uint32_t bits = PixelFormatBits(f);
        const std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
        // Each coordinate pair is spread into a varied value by multiplication, then masked to the
        // format's width so it can be stored exactly.
        auto value = [&](int x, int y) {
            return (static_cast<std::uint64_t>(x * 7 + y * 13 + 1) * 0x9E3779B97F4A7C15ull) & mask;
        };
        Raster parent(13, 5, f);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                parent.SetPixel64(x, y, value(x, y));
        // Start columns 0 to 4 move where the area begins inside a byte at sub-byte depths, so
        // each alignment is read through the sub-rectangle.
        for (int sx = 0; sx < 5; ++sx) {
            Raster sub;
            ASSERT_TRUE(sub.AttachSubRect(parent, sx, 1, 7, 3));
            EXPECT_TRUE(sub.IsBorrowed());
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 7; ++x)
                    ASSERT_EQ(sub.GetPixel64(x, y), value(sx + x, 1 + y)) << sx << " " << x;
            // A sub-rectangle of the sub-rectangle.
            Raster inner;
            // Inner starts at (3,1) of sub, which is parent (sx+3, 2), so its (2,1) is parent
            // (sx+5, 3).
            ASSERT_TRUE(inner.AttachSubRect(sub, IntRect(3, 1, 3, 2)));
            EXPECT_EQ(inner.GetPixel64(0, 0), value(sx + 3, 2));
            EXPECT_EQ(inner.GetPixel64(2, 1), value(sx + 5, 3));
            // The copy holds exactly the sub-rectangle, not shifted.
            ASSERT_TRUE(sub.MakeOwnCopy());
            EXPECT_TRUE(sub.OwnsPixels());
            // The owned copy starts at the beginning of its first byte, even when the area began
            // inside a byte of the parent.
            EXPECT_EQ(sub.FirstPixelOffset(), 0u);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 7; ++x)
                    ASSERT_EQ(sub.GetPixel64(x, y), value(sx + x, 1 + y)) << sx << " " << x;
            Raster copied;
            ASSERT_TRUE(copied.CopyFrom(inner));
            // Inner's (1,1) is sub's (4,2), which is parent (sx+4, 3).
            EXPECT_EQ(copied.GetPixel64(1, 1), value(sx + 4, 3));
        }
    }
}

// Each parent row is 2 bytes of one-bit pixels. The area starts at column 3, so its pixel 0 is bit
// 3 of row 1, byte 0 (0b0000'1000). Its pixel 5 is parent column 8, bit 0 of byte 1. Row 0 must
// stay zero.
TEST(Raster, WritingThroughAnUnalignedSubRectangleHitsTheRightPixels) {
    Raster parent(16, 2, kPixelFormatGrey1);
    std::memset(parent.Row(0), 0, 2);
    std::memset(parent.Row(1), 0, 2);
    Raster sub;
    ASSERT_TRUE(sub.AttachSubRect(parent, 3, 1, 6, 1));
    EXPECT_EQ(sub.FirstPixelOffset(), 3u);
    sub.SetPixel32(0, 0, 0xFFFFFFFFu);
    sub.SetPixel32(5, 0, 0xFFFFFFFFu);
    EXPECT_EQ(parent.GetPixel(3, 1), 1u);
    EXPECT_EQ(parent.GetPixel(8, 1), 1u);
    EXPECT_EQ(parent.Row(1)[0], 0b0000'1000);
    EXPECT_EQ(parent.Row(1)[1], 0b0000'0001);
    EXPECT_EQ(parent.Row(0)[0], 0);
}

TEST(Raster, SubRectanglesAreBoundsChecked) {
    Raster parent(10, 10, kPixelFormatARGB32);
    struct Case {
        int x, y, width, height;
        bool ok;
    };
    // The parent is 10x10, so an area must lie fully inside with no negative size; a zero-sized
    // area at (5,5) is accepted. In the INT_MAX cases, x + width goes beyond int range and must
    // still be refused.
    const Case cases[] = {
        {0, 0, 10, 10, true},      {9, 9, 1, 1, true},   {5, 5, 0, 0, true},
        {-1, 0, 2, 2, false},      {0, -1, 2, 2, false}, {9, 0, 2, 1, false},
        {0, 9, 1, 2, false},       {0, 0, -1, 1, false}, {INT_MAX, 0, INT_MAX, 1, false},
        {1, 1, INT_MAX, 1, false},
    };
    for (const Case& c : cases) {
        Raster sub;
        EXPECT_EQ(sub.AttachSubRect(parent, c.x, c.y, c.width, c.height), c.ok) << c.x << " " << c.y;
        // A refused attach leaves the target empty, with no rows.
        if (!c.ok) {
            EXPECT_TRUE(sub.IsEmpty());
            EXPECT_EQ(sub.FirstRow(), nullptr);
        }
    }
}

// Attaching a raster to part of itself keeps ownership of its own block, so its pixels stay valid.
// Its (0,0) is the old (1,1), value 1*4 + 1 = 5, and (1,1) is the old (2,2), value 10.
TEST(Raster, SubRectangleOfItselfKeepsOwningItsBlock) {
    Raster r(4, 4, kPixelFormatGrey8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            r.SetPixel(x, y, static_cast<std::uint32_t>(y * 4 + x));
    ASSERT_TRUE(r.AttachSubRect(r, 1, 1, 2, 2));
    EXPECT_TRUE(r.OwnsPixels());
    EXPECT_EQ(r.GetPixel(0, 0), 5u);
    EXPECT_EQ(r.GetPixel(1, 1), 10u);
}

TEST(Raster, MakeOwnCopyOfABottomUpSubRectangle) {
    Raster parent;
    ASSERT_TRUE(parent.Create(6, 4, kPixelFormatRGB24, -20));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            parent.SetPixel(x, y, static_cast<std::uint32_t>(y * 6 + x));
    Raster sub;
    ASSERT_TRUE(sub.AttachSubRect(parent, 2, 1, 3, 3));
    // The area takes over the parent's bottom-up stride of -20.
    EXPECT_EQ(sub.Stride(), -20);
    ASSERT_TRUE(sub.MakeOwnCopy(0));
    // The owned copy is top-down: 3 pixels of 3 bytes are 9 bytes, stored at stride 12. Its pixel
    // (x,y) is still parent (x+2, y+1).
    EXPECT_EQ(sub.Stride(), 12);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(sub.GetPixel(x, y), static_cast<std::uint32_t>((y + 1) * 6 + x + 2));
}

}  // namespace
