// ConvertPixelRow.
#include "foundation/base/pixel_convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "foundation/base/raster.h"
#include "pixel_test_util.h"

namespace {

using pixel_test::AllFormats;
using pixel_test::Black;
using pixel_test::LoadPixel;
using pixel_test::MeaningMask;
using pixel_test::StorePixel;
using pixel_test::White;

// Black and white across byte boundaries of every sub-byte depth.
constexpr bool kPattern[] = {false, true, true, false, true, false, false, true, false, true, true};
// Eleven pixels give 11, 22 and 44 bits at depths 1, 2 and 4, so each of those rows spans more
// than one byte.
constexpr std::size_t kCount = sizeof kPattern / sizeof kPattern[0];

std::vector<std::uint8_t> PatternRow(PixelFormat f) {
    // Room for eight bytes per pixel, the widest formats, plus eight spare bytes; the row starts
    // zeroed, so bits that StorePixel never touches stay 0.
    std::vector<std::uint8_t> row(kCount * 8 + 8, 0);
    for (std::size_t i = 0; i < kCount; ++i)
        StorePixel(row.data(), i, PixelFormatBits(f), kPattern[i] ? White(f) : Black(f));
    return row;
}

// Every pair of formats converts black to black and white to white (full alpha where the target has alpha),
// through ConvertPixelRow and through the copy-mode blit.
TEST(ConvertPixelRow, BlackAndWhiteBetweenAllFormats) {
    // Each format's pattern row is converted to every format, itself included, so the equal-format
    // path is covered too.
    for (PixelFormat from : AllFormats()) {
        const std::vector<std::uint8_t> src = PatternRow(from);
        for (PixelFormat to : AllFormats()) {
            SCOPED_TRACE(testing::Message() << "from " << int{from} << " to " << int{to});
            std::vector<std::uint8_t> dst(kCount * 8 + 8, 0);
            ConvertPixelRow(src.data(), dst.data(), from, to, kCount);
            for (std::size_t i = 0; i < kCount; ++i) {
                const std::uint64_t expected = kPattern[i] ? White(to) : Black(to);
                // Only the bits in MeaningMask(to) are compared, so the unused pad component of
                // formats such as 21 is not part of the check.
                EXPECT_EQ(LoadPixel(dst.data(), i, PixelFormatBits(to)) & MeaningMask(to), expected) << "pixel " << i;
            }

            // const_cast is needed because this Raster constructor takes a non-const pointer; it
            // is given the pattern bytes already built in src.
            Raster source(const_cast<std::uint8_t*>(src.data()), static_cast<int>(kCount), 1, from);
            Raster target(static_cast<int>(kCount), 1, to);
            // ASSERT ends this pair if the target raster came out empty, because the loop below
            // reads its pixels.
            ASSERT_FALSE(target.IsEmpty());
            source.Blit(target, 0, 0, kDrawCopy);
            for (std::size_t i = 0; i < kCount; ++i) {
                const std::uint64_t expected = kPattern[i] ? White(to) : Black(to);
                EXPECT_EQ(target.GetPixel64(static_cast<int>(i), 0) & MeaningMask(to), expected) << "blit pixel " << i;
                // GetPixel32 gives 32-bit ARGB whatever the target format, so white must read
                // 0xFFFFFFFF and black 0xFF000000, fully opaque, for every pair.
                EXPECT_EQ(target.GetPixel32(static_cast<int>(i), 0), kPattern[i] ? 0xFFFFFFFFu : 0xFF000000u);
            }
        }
    }
}

TEST(ConvertPixelRow, EightToSixteenBitsPerChannelAndBack) {
    const std::uint8_t rgb[3] = {0x01, 0x02, 0x03};
    std::uint16_t wide[3] = {};
    // Format 20 has 8 bits per channel and format 25 has 16, so each byte is widened by repeating
    // it: 0x01 becomes 0x0101, i.e. times 257.
    ConvertPixelRow(rgb, wide, 20, 25, 1);
    EXPECT_EQ(wide[0], 0x0101);
    EXPECT_EQ(wide[1], 0x0202);
    EXPECT_EQ(wide[2], 0x0303);

    const std::uint16_t back[3] = {0x12FF, 0x3400, 0x56AB};
    std::uint8_t narrow[3] = {};
    // Narrowing keeps only the high byte of each channel without rounding: 0x12FF gives 0x12, not
    // 0x13, and 0x56AB gives 0x56.
    ConvertPixelRow(back, narrow, 25, 20, 1);
    EXPECT_EQ(narrow[0], 0x12);
    EXPECT_EQ(narrow[1], 0x34);
    EXPECT_EQ(narrow[2], 0x56);
}

TEST(ConvertPixelRow, PaletteIndexesStartAtTheLowBits) {
    std::uint32_t palette[16] = {};
    for (std::uint32_t i = 0; i < 16; ++i)
        palette[i] = 0xFF000000u | (i * 0x111111u);
    // The byte holds two 4-bit indexes: the low nibble (1) is pixel 0 and the high nibble (2) is
    // pixel 1.
    const std::uint8_t packed = 0x21;
    std::uint32_t out[2] = {};
    // Palette entry i is 0xFF000000 plus i repeated in each colour byte, so every entry differs
    // and the result names the index it came from.
    ConvertPixelRow(&packed, out, 4, 22, 2, palette);
    EXPECT_EQ(out[0], palette[1]);
    EXPECT_EQ(out[1], palette[2]);

    // 1-bit indexes, to a 24-bit target.
    const std::uint32_t two[2] = {0xFF102030u, 0xFFA0B0C0u};
    // Read from bit 0 upwards, the four 1-bit indexes are 0, 1, 1, 0.
    const std::uint8_t bitsIn = 0b0000'0110;
    std::uint8_t rgb[4 * 3] = {};
    ConvertPixelRow(&bitsIn, rgb, 2, 20, 4, two);
    // Each pixel is its entry's low three bytes, lowest first: 0xFF102030 gives 0x30, 0x20, 0x10,
    // and the alpha byte is not stored.
    const std::uint8_t expected[12] = {0x30, 0x20, 0x10, 0xC0, 0xB0, 0xA0, 0xC0, 0xB0, 0xA0, 0x30, 0x20, 0x10};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rgb[i], expected[i]) << i;

    // 8-bit indexes to 64-bit ARGB go through format 22's component rule.
    const std::uint8_t index = 1;
    std::uint64_t deep = 0;
    ConvertPixelRow(&index, &deep, 5, 27, 1, two);
    // Each 8-bit component of entry 0xFFA0B0C0 is widened by repetition: 0xFF to 0xFFFF, 0xA0 to
    // 0xA0A0, and so on.
    EXPECT_EQ(deep, 0xFFFF'A0A0'B0B0'C0C0ull);
}

TEST(ConvertPixelRow, PadComponentsAreNotWritten) {
    const std::uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    // The top bytes 0xAB and 0xCD sit in format 21's pad component; they must survive while the
    // three colour bytes are filled.
    std::uint32_t padded[2] = {0xAB000000u, 0xCD000000u};
    ConvertPixelRow(rgb, padded, 20, 21, 2);
    // Source bytes 1, 2, 3 become 0x030201: the first byte lands in the low byte of the 32-bit
    // value.
    EXPECT_EQ(padded[0], 0xAB030201u);
    EXPECT_EQ(padded[1], 0xCD060504u);

    const std::uint16_t rgb48[3] = {0x1111, 0x2222, 0x3333};
    std::uint64_t rgb64 = 0x7777'0000'0000'0000ull;
    ConvertPixelRow(rgb48, &rgb64, 25, 26, 1);
    // The 0x7777 in format 26's top 16 pad bits stays, and the three 16-bit channels fill the low
    // 48 bits unchanged.
    EXPECT_EQ(rgb64, 0x7777'3333'2222'1111ull);
}

// Mend: the no-alpha member of a compatible pair gives full alpha, not its pad bits.
TEST(ConvertPixelRow, NoAlphaMemberOfACompatiblePairGivesFullAlpha) {
    struct Case {
        PixelFormat from, to;
        std::uint64_t in, out;
    };
    // Going to the alpha format, the pad becomes full alpha: 21 to 22 turns pad 0x5A into 0xFF, 14
    // to 15 sets the top nibble to F, 16 to 17 sets the top bit (0x1234 to 0x9234).
    const Case cases[] = {
        {21, 22, 0x00123456, 0xFF123456},
        {21, 22, 0x5A123456, 0xFF123456},
        {14, 15, 0x0123, 0xF123},
        {16, 17, 0x1234, 0x9234},
        {26, 27, 0x0000'1111'2222'3333ull, 0xFFFF'1111'2222'3333ull},
        // The other way the alpha falls into the pad, which carries no meaning.
        {22, 21, 0x80123456, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.from} << " to " << int{c.to});
        // Sixteen bytes hold any single pixel, since no format exceeds 64 bits.
        std::uint8_t src[16] = {}, dst[16] = {};
        StorePixel(src, 0, PixelFormatBits(c.from), c.in);
        ConvertPixelRow(src, dst, c.from, c.to, 1);
        EXPECT_EQ(LoadPixel(dst, 0, PixelFormatBits(c.to)), c.out);

        // The copy blit must give the same whole value, pad bits included, as ConvertPixelRow.
        Raster source(src, 1, 1, c.from), target(1, 1, c.to);
        source.Blit(target, 0, 0, kDrawCopy);
        EXPECT_EQ(target.GetPixel64(0, 0), c.out);
    }
}

TEST(ConvertPixelRow, CmykConvertsComponentByComponent) {
    const std::uint32_t cmyk = 0x0A0A0A0A;  // 10% of each ink (not representable through RGB)
    std::uint64_t deep = 0;
    // CMYK to CMYK goes ink by ink: each 8-bit ink 0x0A widens to 0x0A0A, and narrowing takes the
    // high byte back to 0x0A, so the round trip is exact.
    ConvertPixelRow(&cmyk, &deep, 23, 28, 1);
    EXPECT_EQ(deep, 0x0A0A'0A0A'0A0A'0A0Aull);
    std::uint32_t back = 0;
    ConvertPixelRow(&deep, &back, 28, 23, 1);
    EXPECT_EQ(back, cmyk);
}

TEST(ConvertPixelRow, SixteenBitGreyFormatsKeepTheirPrecision) {
    const std::uint32_t alphaGrey = 0x8000'1234;
    std::uint16_t grey = 0;
    // The 16-bit grey 0x1234 is kept whole rather than narrowed through 8 bits, and the alpha
    // 0x8000 is dropped.
    ConvertPixelRow(&alphaGrey, &grey, 13, 11, 1);
    EXPECT_EQ(grey, 0x1234);
    std::uint32_t again = 0;
    ConvertPixelRow(&grey, &again, 11, 13, 1);
    // With no alpha in the source, the alpha half becomes full, 0xFFFF.
    EXPECT_EQ(again, 0xFFFF'1234u);
}

TEST(ConvertPixelRow, EqualFormatsCopyTheBytes) {
    const std::uint8_t bits[2] = {0xA5, 0x03};
    std::uint8_t out[2] = {0, 0xF0};
    // Ten 1-bit pixels fill byte 0 and the low two bits of byte 1; only those two bits are
    // checked, since the upper bits of out[1] lie after the run.
    ConvertPixelRow(bits, out, 7, 7, 10);
    EXPECT_EQ(out[0], 0xA5);
    EXPECT_EQ(out[1] & 0x03, 0x03);
}

TEST(ConvertPixelRow, SubByteTargetsKeepTheBitsAfterTheRun) {
    const std::uint32_t white[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint8_t out[1] = {0b1010'0000};
    // Three 1-bit white pixels fill bits 0 to 2; the bits 5 and 7 set beforehand lie after the run
    // and must be unchanged, giving 0b1010'0111.
    ConvertPixelRow(white, out, 22, 7, 3);
    EXPECT_EQ(out[0], 0b1010'0111);
    std::uint8_t nibbles[2] = {0x00, 0xE0};
    // Three 4-bit pixels fill byte 0 and the low nibble of byte 1; the high nibble 0xE lies after
    // the run and stays, giving 0xEF.
    ConvertPixelRow(white, nibbles, 22, 9, 3);
    EXPECT_EQ(nibbles[0], 0xFF);
    EXPECT_EQ(nibbles[1], 0xEF);
}

TEST(ConvertPixelRow, CountZeroAndUnknownFormatsDoNothing) {
    std::uint32_t src = 0x12345678u, dst = 0xDEADBEEFu;
    ConvertPixelRow(&src, &dst, 22, 20, 0);
    EXPECT_EQ(dst, 0xDEADBEEFu);
    // Formats 6 and 1 have zero bits in the table and 40 lies past its last id, so none of these
    // calls may write.
    ConvertPixelRow(&src, &dst, 6, 22, 1);
    ConvertPixelRow(&src, &dst, 22, 1, 1);
    ConvertPixelRow(&src, &dst, 40, 22, 1);
    EXPECT_EQ(dst, 0xDEADBEEFu);
}

// Long rows (several internal chunks) agree with the single-pixel conversions.
TEST(ConvertPixelRow, LongRowsAgreeWithSinglePixelConversions) {
    // A fixed seed gives the same inputs on every run, so a failing index can be reproduced.
    std::mt19937_64 random(7);
    constexpr std::size_t kLong = 1000;
    std::vector<std::uint32_t> argb(kLong);
    std::vector<std::uint64_t> argb64(kLong);
    for (auto& v : argb)
        v = static_cast<std::uint32_t>(random());
    for (auto& v : argb64)
        v = random();

    {
        std::vector<std::uint8_t> out(kLong * 3);
        ConvertPixelRow(argb.data(), out.data(), 22, 20, kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            ASSERT_EQ(LoadPixel(out.data(), i, 24), PixelFromArgb32(argb[i], 20)) << i;
    }
    {
        std::vector<std::uint32_t> out(kLong);
        ConvertPixelRow(argb64.data(), out.data(), 27, 22, kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            ASSERT_EQ(out[i], ConvertPixel64(argb64[i], 27, 22)) << i;
    }
    {
        // (kLong + 7) / 8 rounds up: 1000 one-bit pixels need 125 bytes.
        std::vector<std::uint8_t> out((kLong + 7) / 8);
        ConvertPixelRow(argb.data(), out.data(), 22, 7, kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            ASSERT_EQ(LoadPixel(out.data(), i, 1), PixelFromArgb32(argb[i], 7)) << i;
    }
    {
        std::vector<std::uint16_t> out(kLong);
        ConvertPixelRow(argb.data(), out.data(), 22, 18, kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            ASSERT_EQ(out[i], PixelFromArgb32(argb[i], 18)) << i;
    }
    {
        // 48-bit source, 32-bit target: ConvertPixel64.
        std::vector<std::uint8_t> src(kLong * 6);
        for (std::size_t i = 0; i < kLong; ++i)
            StorePixel(src.data(), i, 48, argb64[i] & 0xFFFF'FFFF'FFFFull);
        std::vector<std::uint32_t> out(kLong);
        ConvertPixelRow(src.data(), out.data(), 25, 13, kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            ASSERT_EQ(out[i], ConvertPixel64(argb64[i] & 0xFFFF'FFFF'FFFFull, 25, 13)) << i;
    }
    {
        std::vector<std::uint8_t> grey(kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            grey[i] = static_cast<std::uint8_t>(argb[i]);
        std::vector<std::uint16_t> out(kLong);
        ConvertPixelRow(grey.data(), out.data(), 10, 11, kLong);
        for (std::size_t i = 0; i < kLong; ++i)
            ASSERT_EQ(out[i], grey[i] * 257u) << i;
    }
}

TEST(PixelRowConverter, ConvertsAtPixelOffsets) {
    // 1-bit source starting at pixel 3, to a 4-bit target starting at pixel 1.
    const std::uint8_t src = 0b0101'1000;  // pixels 3, 4, 6 set
    // Zeroed, so target pixel 0 and pixel 5 outside the run read 0; three bytes hold 4-bit target
    // pixels 0 to 5.
    std::uint8_t dst[3] = {};
    // Converts 4 pixels, source pixels 3 to 6 into target pixels 1 to 4; both formats are grey, so
    // the palette argument is nullptr.
    PixelRowConverter(7, 9, nullptr).Convert(&src, 3, dst, 1, 4);
    EXPECT_EQ(dst[0], 0xF0);  // pixel 1 <- source pixel 3 (white)
    EXPECT_EQ(dst[1], 0x0F);  // pixel 2 <- 4 (white), pixel 3 <- 5 (black)
    EXPECT_EQ(dst[2], 0x0F);  // pixel 4 <- 6 (white)
}

}  // namespace
