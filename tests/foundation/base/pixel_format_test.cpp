// the pixel-format table and the single-pixel conversions.
#include "foundation/base/pixel_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Columns: id, bits per pixel, bits per channel, channel count, colour channels (alpha excluded,
// so 22 has 4 and 3), alpha flag, colour model, name and display name.
struct TableRow {
    PixelFormat id;
    std::uint32_t bits, bitsPerChannel, channels, colourChannels;
    bool alpha;
    ColourModel model;
    const char* name;
    const char* display;  // PixelFormatDisplayName
};

// The pixel-format table, restated.
const TableRow kTable[] = {
    {0, 0, 0, 0, 0, false, kColourModelNone, nullptr, nullptr},
    {1, 0, 0, 0, 0, false, kColourModelNone, nullptr, nullptr},
    {2, 1, 1, 1, 1, false, kColourModelPaletted, "2 colors paletted", "2 colors"},
    {3, 2, 2, 1, 1, false, kColourModelPaletted, "4 colors paletted", "4 colors"},
    {4, 4, 4, 1, 1, false, kColourModelPaletted, "16 colors paletted", "16 colors"},
    {5, 8, 8, 1, 1, false, kColourModelPaletted, "256 colors paletted", "256 colors"},
    {6, 0, 0, 0, 1, false, kColourModelNone, nullptr, nullptr},
    {7, 1, 1, 1, 1, false, kColourModelGrey, "1 bit grayscale", "1 bit grayscale"},
    {8, 2, 2, 1, 1, false, kColourModelGrey, "2 bit grayscale", "2 bit grayscale"},
    {9, 4, 4, 1, 1, false, kColourModelGrey, "4 bit grayscale", "4 bit grayscale"},
    {10, 8, 8, 1, 1, false, kColourModelGrey, "8 bit grayscale", "8 bit grayscale"},
    {11, 16, 16, 1, 1, false, kColourModelGrey, "16 bit grayscale", "16 bit grayscale"},
    {12, 16, 8, 2, 1, true, kColourModelGreyAlpha, "8 bit alpha-grayscale", "8 bit alpha-grayscale"},
    {13, 32, 16, 2, 1, true, kColourModelGreyAlpha, "16 bit alpha-grayscale", "16 bit alpha-grayscale"},
    {14, 16, 4, 3, 3, false, kColourModelRGB, "12 bit RGB (444)", "12 bit RGB (444)"},
    {15, 16, 4, 4, 3, true, kColourModelARGB, "16 bit ARGB (4444)", "16 bit ARGB (4444)"},
    {16, 16, 5, 3, 3, false, kColourModelRGB, "15 bit RGB (555)", "15 bit RGB (555)"},
    {17, 16, 5, 4, 3, true, kColourModelARGB, "16 bit ARGB (1555)", "16 bit ARGB (1555)"},
    {18, 16, 5, 3, 3, false, kColourModelRGB, "16 bit RGB (565)", "16 bit RGB (565)"},
    {19, 24, 8, 3, 3, false, kColourModelBGR, "24 bit BGR", "24 bit RGB"},
    {20, 24, 8, 3, 3, false, kColourModelRGB, "24 bit RGB", "24 bit RGB"},
    {21, 32, 8, 3, 3, false, kColourModelRGB, "32 bit RGB", "24 bit RGB"},
    {22, 32, 8, 4, 3, true, kColourModelARGB, "32 bit ARGB", "32 bit ARGB"},
    {23, 32, 8, 4, 4, false, kColourModelCMYK, "32 bit CMYK", "CMYK"},
    {24, 48, 16, 3, 3, false, kColourModelBGR, "48 bit BGR", "48 bit RGB"},
    {25, 48, 16, 3, 3, false, kColourModelRGB, "48 bit RGB", "48 bit RGB"},
    {26, 64, 16, 3, 3, false, kColourModelRGB, "64 bit RGB", "48 bit RGB"},
    {27, 64, 16, 4, 3, true, kColourModelARGB, "64 bit ARGB", "64 bit ARGB"},
    {28, 64, 16, 4, 4, false, kColourModelCMYK, "64 bit CMYK", "64 bit CMYK"},
};

// Null names become "(null)" so that rows with no name can be compared as strings; comparing two
// const char* directly would compare addresses.
std::string Text(const char* s) { return s ? s : "(null)"; }

TEST(PixelFormatTable, EveryRowMatchesThePart) {
    // Each row is checked both through the PixelFormatInfo record and through every single-field
    // accessor, so the two must agree.
    for (const TableRow& row : kTable) {
        SCOPED_TRACE(int{row.id});
        const PixelFormatInfo& info = GetPixelFormatInfo(row.id);
        EXPECT_EQ(info.bitsPerPixel, row.bits);
        EXPECT_EQ(info.colourChannels, row.colourChannels);
        EXPECT_EQ(PixelFormatBits(row.id), row.bits);
        EXPECT_EQ(PixelFormatBitsPerChannel(row.id), row.bitsPerChannel);
        EXPECT_EQ(PixelFormatChannels(row.id), row.channels);
        EXPECT_EQ(PixelFormatHasAlpha(row.id), row.alpha);
        EXPECT_EQ(PixelFormatModel(row.id), row.model);
        EXPECT_EQ(Text(PixelFormatName(row.id)), Text(row.name));
        EXPECT_EQ(Text(PixelFormatDisplayName(row.id)), Text(row.display));
        // Bytes per pixel round bits up: 1, 2 and 4 bits give 1 byte, 48 bits give 6.
        EXPECT_EQ(PixelFormatBytesPerPixel(row.id), (row.bits + 7) / 8);
        // A format is valid exactly when its row has nonzero bits, which makes ids 0, 1 and 6
        // invalid.
        EXPECT_EQ(PixelFormatIsValid(row.id), row.bits != 0);
    }
    // Ids past the table, such as 29 and 200, report zero bits and a null name rather than reading
    // beyond it.
    EXPECT_EQ(PixelFormatBits(29), 0u);
    EXPECT_EQ(PixelFormatName(200), nullptr);
}

TEST(PixelFormatTable, DisplayNames) {
    // Format 21 has a pad byte, so its display name is "24 bit RGB", the same as format 20's,
    // while its own name is "32 bit RGB".
    EXPECT_STREQ(PixelFormatDisplayName(21), "24 bit RGB");
    EXPECT_STREQ(PixelFormatDisplayName(27), "64 bit ARGB");
}

TEST(PixelFormatTable, RowSizes) {
    struct Case {
        std::uint32_t bits;
        std::uint64_t width, bytes, stride;
    };
    // BytesForPixels rounds bits up to whole bytes (10 one-bit pixels give 2 bytes); in these
    // cases RowStride pads 3, 6 and 15 bytes up to 4, 8 and 16, while 12 and 24 bytes and the
    // sub-byte rows keep their byte count.
    const Case cases[] = {
        {8, 3, 3, 4},
        {1, 10, 2, 2},
        {1, 9, 2, 2},
        {2, 5, 2, 2},
        {4, 3, 2, 2},
        {16, 3, 6, 8},
        {24, 5, 15, 16},
        {32, 3, 12, 12},
        {48, 1, 6, 8},
        {64, 3, 24, 24},
        {8, 0, 0, 0},
        {1, 8, 1, 1},
        // 64 bits: no 32-bit wrap for wide rows.
        {64, 0x80000000ull, 0x400000000ull, 0x400000000ull},
    };
    // The last case is 2^31 pixels of 8 bytes, 2^34 bytes, which needs the 64-bit results to hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits x " << c.width);
        EXPECT_EQ(BytesForPixels(c.bits, c.width), c.bytes);
        EXPECT_EQ(RowStride(c.bits, c.width), c.stride);
    }
}

TEST(PixelFormatTable, CompatiblePairs) {
    // Every pair of ids, invalid ones included, is checked: equal ids are always compatible, and
    // otherwise only 14/15, 16/17, 21/22 and 26/27, where the table shows the same layout with
    // alpha in place of a pad component.
    for (int a = 0; a < kPixelFormatCount; ++a) {
        for (int b = 0; b < kPixelFormatCount; ++b) {
            const int lo = a < b ? a : b, hi = a < b ? b : a;
            const bool expected = a == b || (hi == lo + 1 && (lo == 14 || lo == 16 || lo == 21 || lo == 26));
            EXPECT_EQ(PixelFormatsCompatible(static_cast<PixelFormat>(a), static_cast<PixelFormat>(b)), expected)
                << a << " " << b;
        }
    }
    // 11/12 and 12/13 are adjacent ids but differ in depth and channel count, so adjacency alone
    // does not make a pair compatible; 22/21 shows the order of arguments does not matter.
    EXPECT_FALSE(PixelFormatsCompatible(12, 11));
    EXPECT_FALSE(PixelFormatsCompatible(13, 12));
    EXPECT_TRUE(PixelFormatsCompatible(22, 21));
}

// ---- Single-pixel conversions: worked examples ---------------------------------------------------

TEST(PixelConversions, WorkedExamples) {
    // 565 with every bit set widens each channel to 0xFF; 0x7C00 in 555 is red 31, giving 0xFF
    // red; in 1555 the top bit is alpha, so 0x8000 is opaque black.
    EXPECT_EQ(PixelToArgb32(0xFFFF, 18), 0xFFFFFFFFu);
    EXPECT_EQ(PixelToArgb32(0x7C00, 16), 0xFFFF0000u);
    EXPECT_EQ(PixelToArgb32(0x8000, 17), 0xFF000000u);
    // Narrowing to grey keeps the high bits: mid grey 0x80 gives 1 at 1 bit, 128 at 8 bits and 128
    // * 257 = 32896 at 16 bits.
    EXPECT_EQ(PixelFromArgb32(0xFF808080u, 7), 1u);
    EXPECT_EQ(PixelFromArgb32(0xFF808080u, 10), 128u);
    EXPECT_EQ(PixelFromArgb32(0xFF808080u, 11), 32896u);
    // The same value 0x0000FF is red in BGR format 19 but blue in RGB format 20.
    EXPECT_EQ(PixelToArgb32(0x0000FF, 19), 0xFFFF0000u);
    EXPECT_EQ(PixelToArgb32(0x0000FF, 20), 0xFF0000FFu);
}

TEST(PixelConversions, CmykOfPureRedAndBack) {
    // Pure red needs no cyan and full magenta and yellow; the inks sit cyan in the low byte up to
    // black in the high byte.
    const std::uint32_t cmyk = PixelFromArgb32(0xFFFF0000u, 23);
    EXPECT_EQ(cmyk & 0xFF, 0u);  // cyan
    EXPECT_EQ((cmyk >> 8) & 0xFF, 255u);  // magenta
    EXPECT_EQ((cmyk >> 16) & 0xFF, 255u);  // yellow
    EXPECT_EQ(cmyk >> 24, 0u);  // black
    EXPECT_EQ(PixelToArgb32(cmyk, 23), 0xFFFF0000u);
    // The 16-bit form.
    const std::uint64_t cmyk64 = ConvertPixel64(0xFFFF'FFFF'0000'0000ull, 27, 28);
    // In 64-bit ARGB, 0xFFFF'FFFF'0000'0000 is opaque red; the 64-bit CMYK result has zero cyan in
    // the low 16 bits, full magenta and yellow, and zero black.
    EXPECT_EQ(cmyk64, 0x0000'FFFF'FFFF'0000ull);
    EXPECT_EQ(ConvertPixel64(cmyk64, 28, 27), 0xFFFF'FFFF'0000'0000ull);
}

TEST(PixelConversions, CmykToRgbClampsAtZero) {
    // cyan 200 + black 100 > 255: red 0.
    const std::uint32_t cmyk = 200u | (0u << 8) | (50u << 16) | (100u << 24);
    // Each colour is 255 minus its ink minus black, clamped at 0: red 255 - 200 - 100 is below
    // zero so 0, green 255 - 0 - 100 = 155 (0x9B), blue 255 - 50 - 100 = 105 (0x69).
    EXPECT_EQ(PixelToArgb32(cmyk, 23), 0xFF009B69u);  // red 0, green 155, blue 105
}

TEST(PixelConversions, FormatsOutsideTheirRangeGiveZero) {
    // Invalid ids 0, 1, 6 and 29 and the formats wider than 32 bits 24, 27 and 28 all give 0 from
    // both 32-bit functions.
    for (PixelFormat f : {PixelFormat{0}, PixelFormat{1}, PixelFormat{6}, PixelFormat{24}, PixelFormat{27},
                          PixelFormat{28}, PixelFormat{29}}) {
        EXPECT_EQ(PixelToArgb32(0x12345678u, f), 0u) << int{f};
        EXPECT_EQ(PixelFromArgb32(0xFF123456u, f), 0u) << int{f};
    }
    // ConvertPixel64 gives 0 when either format is invalid, even when both are the same invalid id
    // 6.
    EXPECT_EQ(ConvertPixel64(5, 0, 22), 0u);
    EXPECT_EQ(ConvertPixel64(5, 22, 6), 0u);
    EXPECT_EQ(ConvertPixel64(0x1234, 6, 6), 0u);
}

TEST(PixelConversions, EqualFormatsReturnTheValueUnchanged) {
    // For equal valid formats the value comes back as is, including bits beyond the format's
    // width, such as the high bits of the 1-bit format 7.
    for (int f = 0; f < kPixelFormatCount; ++f) {
        if (!PixelFormatIsValid(static_cast<PixelFormat>(f)))
            continue;
        EXPECT_EQ(ConvertPixel64(0x0123456789ABCDEFull, static_cast<PixelFormat>(f), static_cast<PixelFormat>(f)),
                  0x0123456789ABCDEFull);
    }
}

// Widening replicates bits so that full stays full, to 8 and to 16 bits.
TEST(PixelConversions, WideningReplicatesBits) {
    struct Case {
        PixelFormat format;
        std::uint32_t value;
        std::uint32_t argb;
        std::uint64_t argb64;
    };
    // Each case gives a value in its format, then the expected 32-bit ARGB and the expected 64-bit
    // ARGB (format 27); 2-bit 1 repeats to 0x55, 4-bit 0xA to 0xAA, and 16-bit grey 0x1234 keeps
    // only 0x12 at 8 bits but stays whole at 16.
    const Case cases[] = {
        {7, 1, 0xFFFFFFFFu, 0xFFFF'FFFF'FFFF'FFFFull},
        {8, 1, 0xFF555555u, 0xFFFF'5555'5555'5555ull},
        {9, 0xA, 0xFFAAAAAAu, 0xFFFF'AAAA'AAAA'AAAAull},
        {10, 0x80, 0xFF808080u, 0xFFFF'8080'8080'8080ull},
        {11, 0x1234, 0xFF121212u, 0xFFFF'1234'1234'1234ull},
        {12, 0x7F10, 0x7F101010u, 0x7F7F'1010'1010'1010ull},
        {13, 0x8000'1234, 0x80121212u, 0x8000'1234'1234'1234ull},
        {14, 0x0F81, 0xFFFF8811u, 0xFFFF'FFFF'8888'1111ull},
        {15, 0x7F81, 0x77FF8811u, 0x7777'FFFF'8888'1111ull},
        // 555: red 1 -> (1 * 33) >> 2 = 8 and (1 * 0x8421) >> 4 = 0x842.
        {16, 1u << 10, 0xFF080000u, 0xFFFF'0842'0000'0000ull},
        {17, 0x8000 | 31, 0xFF0000FFu, 0xFFFF'0000'0000'FFFFull},
        // 565: green 1 -> (1 * 65) >> 4 = 4 and (1 * 0x41041) >> 8 = 0x410.
        {18, 1u << 5, 0xFF000400u, 0xFFFF'0000'0410'0000ull},
        {19, 0x030201, 0xFF010203u, 0xFFFF'0101'0202'0303ull},
        {20, 0x010203, 0xFF010203u, 0xFFFF'0101'0202'0303ull},
        {21, 0x5A010203, 0xFF010203u, 0xFFFF'0101'0202'0303ull},
        {22, 0x40010203, 0x40010203u, 0x4040'0101'0202'0303ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.format});
        EXPECT_EQ(PixelToArgb32(c.value, c.format), c.argb);
        // To format 27 every channel is 16 bits, so 8-bit channels double (0x80 to 0x8080) and
        // 4-bit ones repeat four times (0x8 to 0x8888).
        EXPECT_EQ(ConvertPixel64(c.value, c.format, 27), c.argb64);
    }
}

// The 16-bit grey from 8-bit colour keeps the 8-bit rule's balance: red weighs 84 (21/64 of 257), green 108
// (27/64), blue 65 (16/64).
TEST(PixelConversions, Grey16FromColourHasTheSameBalanceAsGrey8) {
    // The weights 84, 108 and 65 add up to 257, so full white gives 257 * 255 = 0xFFFF exactly and
    // black gives 0.
    EXPECT_EQ(PixelFromArgb32(0xFFFF0000u, 11), 84u * 255);
    EXPECT_EQ(PixelFromArgb32(0xFF00FF00u, 11), 108u * 255);
    EXPECT_EQ(PixelFromArgb32(0xFF0000FFu, 11), 65u * 255);
    EXPECT_EQ(PixelFromArgb32(0xFFFFFFFFu, 11), 0xFFFFu);
    EXPECT_EQ(PixelFromArgb32(0xFF000000u, 11), 0u);
    // For every colour the 16-bit grey's high byte is within 1 of the 8-bit grey.
    for (std::uint32_t r = 0; r < 256; r += 15)
        for (std::uint32_t g = 0; g < 256; g += 17)
            for (std::uint32_t b = 0; b < 256; b += 5) {
                const std::uint32_t argb = 0xFF000000u | (r << 16) | (g << 8) | b;
                const int grey8 = static_cast<int>(PixelFromArgb32(argb, 10));
                const int grey16 = static_cast<int>(PixelFromArgb32(argb, 11));
                // The 16-bit grey's high byte may differ from the 8-bit grey by rounding, but by
                // no more than 1 over this grid of colours.
                EXPECT_LE(std::abs((grey16 >> 8) - grey8), 1) << r << " " << g << " " << b;
            }
    // The alpha-grey form uses the same weights and widens alpha by 257.
    EXPECT_EQ(PixelFromArgb32(0x80FF0000u, 13), (0x8080u << 16) | (84u * 255));
}

TEST(PixelConversions, GreyFromColourAt16BitsUsesThe8BitWeights) {
    // (21 * 0xFFFF + 27 * 0 + 16 * 0) >> 6
    EXPECT_EQ(ConvertPixel64(0xFFFF'FFFF'0000'0000ull, 27, 11), (21u * 0xFFFF) >> 6);
    // 8-bit grey is the 16-bit result's high byte, and full white to 1-bit grey gives 1.
    EXPECT_EQ(ConvertPixel64(0xFFFF'FFFF'0000'0000ull, 27, 10), ((21u * 0xFFFF) >> 6) >> 8);
    EXPECT_EQ(ConvertPixel64(0xFFFF'FFFF'FFFF'FFFFull, 27, 7), 1u);
}

// Narrowing keeps the most significant bits, so every layout that loses nothing round-trips exactly.
TEST(PixelConversions, RoundTripsThrough32BitArgb) {
    for (PixelFormat f : {2, 3, 4, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 19, 20, 22}) {
        const std::uint32_t bits = PixelFormatBits(f);
        // Formats below 24 bits try every value; 24- and 32-bit formats try 65536 values.
        const std::uint32_t count = bits >= 24 ? 0x10000u : (1u << bits);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Deep formats: a spread of values over the whole range.
            const std::uint32_t v = bits >= 24 ? i * 0x9E3779B1u >> (32 - bits) : i;
            // 444 and 555 leave their top bits unused, so values with those bits set cannot come
            // back from ARGB and are skipped.
            if (f == 14 && v > 0xFFF)
                continue;
            if (f == 16 && v > 0x7FFF)
                continue;
            ASSERT_EQ(PixelFromArgb32(PixelToArgb32(v, f), f), v) << int{f} << " " << v;
        }
    }
}

TEST(PixelConversions, RoundTripsThrough64BitArgb) {
    // The loop starts at 2 because ids 0 and 1 are invalid.
    for (int f = 2; f < kPixelFormatCount; ++f) {
        const auto format = static_cast<PixelFormat>(f);
        if (!PixelFormatIsValid(format) || f == 23 || f == 28)
            continue;  // CMYK is not a one-to-one mapping of colours
        const std::uint32_t bits = PixelFormatBits(format);
        // 64-bit formats need the special case because 1ull << 64 is undefined in C++.
        std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
        // These four formats have a pad component that does not survive the round trip, so the
        // mask clears it.
        if (f == 14)
            mask = 0xFFF;
        if (f == 16)
            mask = 0x7FFF;
        if (f == 21)
            mask = 0xFFFFFF;
        if (f == 26)
            mask = 0xFFFF'FFFF'FFFFull;
        for (std::uint64_t i = 0; i < 4096; ++i) {
            const std::uint64_t v = (i * 0x9E3779B97F4A7C15ull) & mask;
            // Every sampled value must come back unchanged after going to 64-bit ARGB and back.
            ASSERT_EQ(ConvertPixel64(ConvertPixel64(v, format, 27), 27, format), v) << f << " " << v;
        }
    }
}

TEST(PixelConversions, BitsBeyondTheFormatAreIgnored) {
    // Only the format's own bits are read: bit 0 for 1-bit grey, the low byte 0x80 for 8-bit grey,
    // and the low 16 bits (here 0, black with full alpha) for 16-bit grey.
    EXPECT_EQ(PixelToArgb32(0xFFFFFF01u, 7), 0xFFFFFFFFu);
    EXPECT_EQ(PixelToArgb32(0x12340080u, 10), 0xFF808080u);
    EXPECT_EQ(ConvertPixel64(0xFFFF'FFFF'FFFF'0000ull, 11, 27), 0xFFFF'0000'0000'0000ull);
}

}  // namespace
