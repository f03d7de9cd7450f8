/*
 * Builds BMP files in memory from header fields, a colour table or masks, and pixel bytes, then
 * decodes them with the BMP format. The tests cover row order, resolution, the pixel type chosen
 * for each depth and mask set, palettes, grey detection, the OS/2 header, run-length decoding,
 * refusals with their messages, the memory limit and agreement with Pillow. BmpFile computes the
 * file size and pixel offset itself, so each case states only the fields it changes. The fixture
 * restores the memory limit after every test, since one test lowers it.
 */
#include "imagefiles/codecs/bmp_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <string>

#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/image_memory_limit.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;
using Bytes = std::vector<std::uint8_t>;

// The info header fields as the published layout has them.
struct BmpFields {
    // 40 selects the info header; 12 selects the OS/2 layout, which has 16-bit fields and no
    // compression or resolution.
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    // The defaults describe a single 24-bit pixel with no compression, so each case names only
    // what it varies.
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha, in headers of 56 bytes and more
};

// A file of the header, what lies between it and the pixels (masks after a 40-byte header, a colour table)
// and the pixel data.
Bytes BmpFile(const BmpFields& f, const Bytes& between, const Bytes& pixels) {
    // The file header is 14 bytes: "BM", the file size, four reserved bytes and the pixel offset.
    // Size and offset start as zero and are patched at the end.
    FileBytes file;
    file.Raw({'B', 'M'}).U32(0).U32(0).U32(0).U32(f.headerSize);
    if (f.headerSize == 12) {
        // The 12-byte header stores width and height in 16 bits, so only values that fit are
        // meaningful here.
        file.U16(f.width).U16(f.height).U16(f.planes).U16(f.bits);
    } else {
        // Width and height are written as raw 32-bit patterns, so negative values such as a
        // top-down height survive.
        file.U32(f.width).U32(f.height).U16(f.planes).U16(f.bits).U32(f.compression).U32(0);
        file.U32(f.xPixelsPerMetre).U32(f.yPixelsPerMetre).U32(f.coloursUsed).U32(0);
        // Masks are written for any header of 56 bytes or more, including the 64-byte one that the
        // reader refuses.
        if (f.headerSize >= 56) {
            for (std::uint32_t mask : f.masks)
                file.U32(mask);
        }
        // Pads up to the declared end of the header. For a 40-byte header, 14 + 40 bytes are
        // already written, so nothing is added; a 124-byte header gets zeros after its masks.
        file.Zeros(14 + f.headerSize - file.Size());
    }
    file.Raw(between);
    const std::size_t offset = file.Size();
    file.Raw(pixels);
    // The size at offset 2 and the pixel offset at 10 are patched once everything is written. The
    // offset is taken before the pixels, so the length of between decides where the pixel data
    // starts.
    file.PatchU32(2, static_cast<std::uint32_t>(file.Size()));
    return file.PatchU32(10, static_cast<std::uint32_t>(offset)).Get();
}

// Colour-table entries of blue, green, red and a pad byte.
Bytes ColourTable(std::initializer_list<std::array<std::uint8_t, 3>> bgr, bool withPad = true) {
    Bytes table;
    for (const auto& entry : bgr) {
        table.insert(table.end(), entry.begin(), entry.end());
        // Without the pad, each entry takes three bytes, as in the OS/2 layout.
        if (withPad)
            table.push_back(0);
    }
    return table;
}

// Entry i holds grey level i in all three channels.
Bytes GreyRamp(unsigned entries) {
    Bytes table;
    for (unsigned i = 0; i < entries; ++i)
        table.insert(table.end(),
                     {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0});
    return table;
}

Bytes Masks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return FileBytes().U32(red).U32(green).U32(blue).Get();
}

// Keeps the first length bytes, which cuts a file short; length must not exceed the size.
Bytes Prefix(const Bytes& bytes, std::size_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

class BmpReaderTest : public testing::Test {
protected:
    // Restores kDefaultImageMemoryLimit, so a test that lowers the limit cannot affect later
    // tests.
    void TearDown() override { SetImageMemoryLimit(kDefaultImageMemoryLimit); }

    std::unique_ptr<ImageFormat> m_bmp = CreateBmpFormat();
};

TEST_F(BmpReaderTest, RowsAreStoredBottomUpUnlessTheHeightIsNegative) {
    // Each row holds one 24-bit pixel, three bytes padded to four; the decoded image keeps three
    // bytes per pixel with no pad.
    const Bytes rows{1, 2, 3, 0, 4, 5, 6, 0};
    // With a positive height the first stored row is the bottom one, so decoding puts 4, 5, 6
    // first. A negative height means top-down and still gives a height of 2.
    const auto bottomUp = Decode(*m_bmp, BmpFile({.height = 2}, {}, rows));
    ASSERT_TRUE(bottomUp.has_value());
    EXPECT_EQ(bottomUp->pixels, (Bytes{4, 5, 6, 1, 2, 3}));
    const auto topDown = Decode(*m_bmp, BmpFile({.height = -2}, {}, rows));
    ASSERT_TRUE(topDown.has_value());
    EXPECT_EQ(topDown->height, 2u);
    EXPECT_EQ(topDown->pixels, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(BmpReaderTest, ResolutionComesFromPixelsPerMetre) {
    struct Case {
        std::uint32_t headerSize;
        std::int32_t x, y;
        double expectedX, expectedY;
    };
    // Pixels per metre become whole dpi: 2835 × 0.0254 ≈ 72.009 gives 72, 3780 gives 96 and 5906
    // gives 150. When one axis is zero the other supplies both, and when neither is positive both
    // fall back to 96.
    const Case cases[] = {
        {40, 2835, 2835, 72, 72}, {40, 3780, 5906, 96, 150}, {40, 0, 2835, 72, 72},       {40, 2835, 0, 72, 72},
        {40, 0, 0, 96, 96},       {40, -2835, 0, 96, 96},    {108, 5906, 5906, 150, 150}, {124, 2835, 3780, 72, 96},
    };
    for (const Case& c : cases) {
        const auto image = Decode(
            *m_bmp,
            BmpFile({.headerSize = c.headerSize, .xPixelsPerMetre = c.x, .yPixelsPerMetre = c.y}, {}, {1, 2, 3, 0}));
        ASSERT_TRUE(image.has_value()) << c.headerSize << " " << c.x << " " << c.y;
        EXPECT_EQ(image->xResolution, c.expectedX) << c.headerSize << " " << c.x << " " << c.y;
        EXPECT_EQ(image->yResolution, c.expectedY) << c.headerSize << " " << c.x << " " << c.y;
    }
    // The 12-byte header has no resolution fields, so 96 is used.
    const auto core = Decode(*m_bmp, BmpFile({.headerSize = 12}, {}, {1, 2, 3, 0}));
    ASSERT_TRUE(core.has_value());
    EXPECT_EQ(core->xResolution, 96.0);
}

TEST_F(BmpReaderTest, SixteenAndThirtyTwoBitPixelsFollowTheirMasks) {
    struct Case {
        const char* name;
        BmpFields fields;
        Bytes between;
        Bytes pixel;
        PixelFormat expectedType;
        std::uint32_t expectedValue;
    };
    // Places alpha in the top byte, then red, green and blue, for headers that carry an alpha
    // mask.
    const std::array<std::uint32_t, 4> argb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // In "red in the low byte", the bytes 3, 2, 1, 4 read as 0x04010203; red takes 3, green 2 and
    // blue 1, giving 0x00030201 with no alpha. A 124-byte header without compression 3 ignores its
    // masks. 16-bit masks matching 555, 1555, 565 or 444 keep those formats, while a layout with
    // no matching format is widened to RGB32.
    const Case cases[] = {
        // A plain file has no alpha, whatever its fourth byte holds.
        {"plain 32-bit", {.bits = 32}, {}, {3, 2, 1, 4}, kPixelFormatRGB32, 0x04010203},
        {"108-byte header with an alpha mask",
         {.headerSize = 108, .bits = 32, .compression = 3, .masks = argb},
         {},
         {3, 2, 1, 4},
         kPixelFormatARGB32,
         0x04010203},
        {"124-byte header, masks without bit fields",
         {.headerSize = 124, .bits = 32, .masks = argb},
         {},
         {3, 2, 1, 4},
         kPixelFormatRGB32,
         0x04010203},
        {"red in the low byte",
         {.bits = 32, .compression = 3},
         Masks(0xFF, 0xFF00, 0xFF0000),
         {3, 2, 1, 4},
         kPixelFormatRGB32,
         0x00030201},
        {"ten bits per component",
         {.headerSize = 56, .bits = 32, .compression = 3, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
         {},
         {0xFF, 0x03, 0xF0, 0x7F},
         kPixelFormatARGB32,
         0x55FF00FF},
        {"plain 16-bit", {.bits = 16}, {}, {0x00, 0x7C}, kPixelFormatRGB555, 0x7C00},
        {"555 bit fields",
         {.bits = 16, .compression = 3},
         Masks(0x7C00, 0x3E0, 0x1F),
         {0x00, 0x7C},
         kPixelFormatRGB555,
         0x7C00},
        {"1555 bit fields",
         {.headerSize = 56, .bits = 16, .compression = 3, .masks = {0x7C00, 0x3E0, 0x1F, 0x8000}},
         {},
         {0x00, 0xFC},
         kPixelFormatARGB1555,
         0xFC00},
        {"565 bit fields",
         {.bits = 16, .compression = 3},
         Masks(0xF800, 0x7E0, 0x1F),
         {0x1F, 0xF8},
         kPixelFormatRGB565,
         0xF81F},
        {"444 bit fields",
         {.bits = 16, .compression = 3},
         Masks(0xF00, 0xF0, 0xF),
         {0x23, 0x01},
         kPixelFormatRGB444,
         0x0123},
        // Alpha 0xF is opaque, as in the program's own format 15.
        {"4444 bit fields",
         {.headerSize = 108, .bits = 16, .compression = 3, .masks = {0xF00, 0xF0, 0xF, 0xF000}},
         {},
         {0x23, 0xF1},
         kPixelFormatARGB4444,
         0xF123},
        {"blue in the high bits",
         {.bits = 16, .compression = 3},
         Masks(0x1F, 0x7E0, 0xF800),
         {0x1F, 0x04},
         kPixelFormatRGB32,
         0x00FF8200},
    };
    // SCOPED_TRACE names the case for both expectations.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Decode(*m_bmp, BmpFile(c.fields, c.between, c.pixel));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelType, c.expectedType);
        EXPECT_EQ(image->Value(0, 0), c.expectedValue);
    }
}

TEST_F(BmpReaderTest, PalettedPixelsKeepTheirIndexesAndGetOpaqueColours) {
    // Entries are blue, green, red, so {30, 20, 10} becomes the opaque colour 0xFF0A141E.
    // coloursUsed = 2 limits the 1-bit palette to the first two entries.
    const Bytes table = ColourTable({{0, 0, 0}, {30, 20, 10}, {3, 2, 1}});
    // Leftmost pixel in the high bits: 1, 0, 1, 1.
    const auto oneBit = Decode(*m_bmp, BmpFile({.width = 4, .bits = 1, .coloursUsed = 2}, table, {0xB0, 0, 0, 0}));
    ASSERT_TRUE(oneBit.has_value());
    EXPECT_EQ(oneBit->pixelType, kPixelFormatPaletted1);
    EXPECT_EQ(oneBit->pixels, (Bytes{0x0D}));  // memory keeps the leftmost pixel in the low bits
    EXPECT_EQ(oneBit->palette, (std::vector<std::uint32_t>{0xFF000000, 0xFF0A141E}));
    // Asking for ARGB32 expands indexes through the palette: 0x12 gives entries 1 and 2, and the
    // high nibble of the next byte gives entry 0 for the third pixel.
    const auto fourBit = Decode(*m_bmp, BmpFile({.width = 3, .bits = 4, .coloursUsed = 3}, table, {0x12, 0x00, 0, 0}),
                                kPixelFormatARGB32);
    ASSERT_TRUE(fourBit.has_value());
    EXPECT_EQ(fourBit->Value(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(fourBit->Value(1, 0), 0xFF010203u);
    EXPECT_EQ(fourBit->Value(2, 0), 0xFF000000u);
    // An index past the file's table shows opaque black.
    const auto eightBit =
        Decode(*m_bmp, BmpFile({.width = 2, .bits = 8, .coloursUsed = 3}, table, {2, 200, 0, 0}), kPixelFormatARGB32);
    ASSERT_TRUE(eightBit.has_value());
    EXPECT_EQ(eightBit->Value(0, 0), 0xFF010203u);
    EXPECT_EQ(eightBit->Value(1, 0), 0xFF000000u);
}

TEST_F(BmpReaderTest, OnlyAnEightBitGreyRampMakesAGreyImage) {
    struct Case {
        const char* name;
        BmpFields fields;
        Bytes table;
        PixelFormat expected;
    };
    // A full ramp with one byte of entry 200 changed.
    Bytes almostRamp = GreyRamp(256);
    almostRamp[4 * 200] = 0;
    // Grey8 needs an 8-bit image whose table is exactly the 256-level ramp. A coloursUsed far
    // above 256 does not prevent it, but one changed byte or a 4-bit depth keeps a palette.
    const Case cases[] = {
        {"256-entry ramp", {.bits = 8}, GreyRamp(256), kPixelFormatGrey8},
        {"ramp with colours used far beyond 256",
         {.bits = 8, .coloursUsed = 0xFFFFFFFF},
         GreyRamp(256),
         kPixelFormatGrey8},
        {"one entry off", {.bits = 8}, almostRamp, kPixelFormatPaletted8},
        {"4-bit ramp", {.bits = 4}, GreyRamp(16), kPixelFormatPaletted4},
    };
    for (const Case& c : cases) {
        const auto image = Decode(*m_bmp, BmpFile(c.fields, c.table, {0x0F, 0, 0, 0}));
        ASSERT_TRUE(image.has_value()) << c.name;
        EXPECT_EQ(image->pixelType, c.expected) << c.name;
    }
    // The 4-bit ramp keeps its palette, and the high nibble 15 maps to grey 0x0F0F0F with full
    // alpha.
    const auto fourBit = Decode(*m_bmp, BmpFile({.bits = 4}, GreyRamp(16), {0xF0, 0, 0, 0}), kPixelFormatARGB32);
    ASSERT_TRUE(fourBit.has_value());
    EXPECT_EQ(fourBit->Value(0, 0), 0xFF0F0F0Fu);
}

TEST_F(BmpReaderTest, TheOs2HeaderHasThreeByteColoursUpToThePixels) {
    // Two entries although 8 bits could index 256: the table ends where the pixels begin.
    const auto image = Decode(
        *m_bmp,
        BmpFile({.headerSize = 12, .width = 2, .bits = 8}, ColourTable({{1, 2, 3}, {4, 5, 6}}, false), {1, 0, 0, 0}),
        kPixelFormatARGB32);
    ASSERT_TRUE(image.has_value());
    // Pixel index 1 picks the second three-byte entry (blue 4, green 5, red 6), giving 0xFF060504.
    EXPECT_EQ(image->Value(0, 0), 0xFF060504u);
    EXPECT_EQ(image->Value(1, 0), 0xFF030201u);
}

TEST_F(BmpReaderTest, RunLengthDataStaysInsideTheImage) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        Bytes data;
        Bytes expected;  // rows top-down
    };
    // RLE8 data is a count followed by a value, or 0 followed by a code: 0 ends a line, 1 ends the
    // bitmap, 2 is followed by a right and up delta, and larger codes start a literal run padded
    // to an even length. In "delta right and up", the delta 1, 1 moves to x = 1 on the top row,
    // where the single 9 lands.
    const Case cases[] = {
        {"end of bitmap leaves rows unreached", 3, 3, {3, 7, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 7, 7, 7}},
        {"literal run with its pad byte", 3, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {1, 2, 3}},
        {"delta right and up", 4, 2, {0, 2, 1, 1, 1, 9, 0, 1}, {0, 9, 0, 0, 0, 0, 0, 0}},
        {"delta past the top ends the data", 2, 2, {2, 5, 0, 2, 0, 5, 2, 6}, {0, 0, 5, 5}},
        {"delta past the right edge", 2, 2, {0, 2, 200, 0, 4, 3, 0, 0, 1, 8, 0, 1}, {8, 0, 0, 0}},
        {"run past the width", 2, 2, {5, 4, 0, 0, 1, 8, 0, 1}, {8, 0, 4, 4}},
        {"literal past the width", 2, 2, {0, 3, 1, 2, 3, 0, 0, 0, 0, 1}, {0, 0, 1, 2}},
        {"no end code after the last row", 1, 2, {1, 5, 0, 0, 1, 6, 0, 0}, {6, 5}},
        {"top-down rows", 2, -2, {2, 5, 0, 0, 2, 6, 0, 1}, {5, 5, 6, 6}},
    };
    // The full grey ramp makes an 8-bit grey image, so pixels hold the decoded values directly,
    // and rows that are never reached stay 0.
    for (const Case& c : cases) {
        const auto image = Decode(*m_bmp, BmpFile({.width = c.width, .height = c.height, .bits = 8, .compression = 1},
                                                  GreyRamp(256), c.data));
        ASSERT_TRUE(image.has_value()) << c.name;
        EXPECT_EQ(image->pixels, c.expected) << c.name;
    }
}

TEST_F(BmpReaderTest, DamagedAndHostileFilesAreRefusedWithTheirMessage) {
    // A 4 by 4 RLE8 layout, used for the case where run-length data is cut short.
    const BmpFields rle{.width = 4, .height = 4, .bits = 8, .compression = 1};
    Bytes wrongSignature = BmpFile({}, {}, {1, 2, 3, 0});
    // Replaces the 'M' of the signature.
    wrongSignature[1] = 'X';
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Messages are compared in full. "no width" and "no height" pass empty pixel data, so the
    // dimension check must come first.
    const Case cases[] = {
        {"short file header", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "File truncated"},
        {"wrong signature", wrongSignature, "Unknown header"},
        {"64-byte header", BmpFile({.headerSize = 64}, {}, {1, 2, 3, 0}), "Unknown image type"},
        {"two planes", BmpFile({.planes = 2}, {}, {1, 2, 3, 0}), "Unknown image type"},
        {"2 bits per pixel", BmpFile({.bits = 2}, GreyRamp(4), {0, 0, 0, 0}), "Unknown image type"},
        {"RLE8 with 4 bits", BmpFile({.bits = 4, .compression = 1}, GreyRamp(16), {0, 1}), "Unknown image type"},
        {"RLE4", BmpFile({.bits = 4, .compression = 2}, GreyRamp(16), {0, 1}), "Unknown image type"},
        {"bit fields with 24 bits", BmpFile({.compression = 3}, Masks(0xFF, 0xFF00, 0xFF0000), {1, 2, 3, 0}),
         "Unknown image type"},
        {"JPEG inside", BmpFile({.compression = 4}, {}, {1, 2, 3, 0}), "Unknown image type"},
        {"no width", BmpFile({.width = 0}, {}, {}), "Unknown image type"},
        {"negative width", BmpFile({.width = -5}, {}, {1, 2, 3, 0}), "Unknown image type"},
        {"no height", BmpFile({.height = 0}, {}, {}), "Unknown image type"},
        {"most negative height", BmpFile({.height = INT_MIN}, {}, {1, 2, 3, 0}), "Unknown image type"},
        {"info header cut short", Prefix(BmpFile({}, {}, {}), 30), "File truncated"},
        {"masks missing", BmpFile({.bits = 16, .compression = 3}, {}, {}), "File truncated"},
        {"colour table cut short", BmpFile({.bits = 8}, GreyRamp(100), {}), "File truncated"},
        {"pixel data past the end", BmpFile({.height = 2}, {}, {1, 2, 3, 0, 4, 5}), "File truncated"},
        {"run-length data cut short", BmpFile(rle, GreyRamp(256), {4, 1, 0, 0, 4}), "File truncated"},
        // The largest image the header allows, from a few bytes: refused before anything is allocated.
        {"huge image, no data", BmpFile({.width = INT_MAX, .height = INT_MAX, .bits = 32}, {}, {1, 2, 3, 4}),
         "File truncated"},
    };
    // RefusalOf returns the text reported for a refused decode.
    for (const Case& c : cases)
        EXPECT_EQ(RefusalOf(*m_bmp, c.file), c.message) << c.name;
}

TEST_F(BmpReaderTest, AnRle8ImageBeyondTheMemoryLimitIsRefusedBeforeDecoding) {
    // 100 × 100 at 8 bits is 10000 bytes against a limit of 1000. The data {0, 1} is only an
    // end-of-bitmap code, so the size alone must cause the refusal.
    SetImageMemoryLimit(1000);
    const std::string message =
        RefusalOf(*m_bmp, BmpFile({.width = 100, .height = 100, .bits = 8, .compression = 1}, GreyRamp(256), {0, 1}));
    // rfind from position 0 checks that the message starts with "Out of memory"; more text may
    // follow.
    EXPECT_EQ(message.rfind("Out of memory", 0), 0u) << message;
}

TEST_F(BmpReaderTest, EveryDamagedFormOpensOrIsRefusedSafely) {
    // Uses three small files of different layouts: RLE8 with a two-entry table, 16-bit bit fields
    // with an alpha mask in a top-down 124-byte header, and a 4-bit OS/2 file with three-byte
    // entries.
    OpenEveryDamagedForm(
        *m_bmp, BmpFile({.width = 5, .height = 3, .bits = 8, .compression = 1, .coloursUsed = 2},
                        ColourTable({{1, 2, 3}, {4, 5, 6}}), {3, 1, 0, 2, 1, 1, 0, 3, 1, 0, 1, 0, 0, 0, 2, 0, 0, 1}));
    OpenEveryDamagedForm(*m_bmp, BmpFile({.headerSize = 124,
                                          .width = 3,
                                          .height = -2,
                                          .bits = 16,
                                          .compression = 3,
                                          .masks = {0x1F, 0x3E0, 0x7C00, 0x8000}},
                                         {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    OpenEveryDamagedForm(*m_bmp, BmpFile({.headerSize = 12, .width = 5, .height = 2, .bits = 4},
                                         ColourTable({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, false),
                                         {0x12, 0x01, 0x20, 0, 0x21, 0x10, 0x02, 0}));
}

TEST_F(BmpReaderTest, PixelsMatchPillowsReading) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    // The four entries serve the 1-, 4-, 8-bit and RLE8 files.
    const Bytes table = ColourTable({{0, 0, 0}, {30, 20, 10}, {3, 2, 1}, {200, 100, 50}});
    // Each file takes a different path through the reader: 1-, 4- and 8-bit palettes, the grey
    // ramp, RLE8, the OS/2 header, 24-bit, plain and 565 16-bit, and plain and alpha-masked
    // 32-bit.
    const std::vector<Bytes> files = {
        BmpFile({.width = 9, .height = 2, .bits = 1, .coloursUsed = 2}, table, {0xB5, 0x80, 0, 0, 0x4A, 0x00, 0, 0}),
        BmpFile({.width = 3, .height = 2, .bits = 4, .coloursUsed = 4}, table, {0x12, 0x30, 0, 0, 0x01, 0x20, 0, 0}),
        BmpFile({.width = 3, .height = -2, .bits = 8, .coloursUsed = 4}, table, {3, 2, 1, 0, 0, 1, 2, 0}),
        BmpFile({.width = 2, .height = 2, .bits = 8}, GreyRamp(256), {10, 200, 0, 0, 255, 0, 0, 0}),
        BmpFile({.width = 4, .height = 3, .bits = 8, .compression = 1, .coloursUsed = 4}, table,
                {1, 1, 0, 3, 2, 3, 1, 0, 0, 0, 4, 2, 0, 0, 0, 4, 3, 0, 1, 2, 0, 1}),
        BmpFile({.headerSize = 12, .width = 3, .height = 2, .bits = 8},
                ColourTable({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, false), {0, 1, 2, 0, 2, 1, 0, 0}),
        BmpFile({.width = 3, .bits = 24}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}),
        BmpFile({.width = 2, .height = 2, .bits = 16}, {}, {0x1F, 0x7C, 0xE0, 0x83, 0x00, 0x00, 0xFF, 0xFF}),
        BmpFile({.width = 2, .bits = 16, .compression = 3}, Masks(0xF800, 0x7E0, 0x1F), {0x1F, 0xF8, 0xE0, 0x07}),
        BmpFile({.width = 2, .bits = 32}, {}, {1, 2, 3, 4, 5, 6, 7, 8}),
        BmpFile({.headerSize = 108,
                 .width = 2,
                 .bits = 32,
                 .compression = 3,
                 .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                {}, {1, 2, 3, 4, 5, 6, 7, 8}),
    };
    // All files go to Pillow in one call, and the results come back by index.
    const auto references = DecodeWithPillow(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(references[i].has_value());
        // Decoding to ARGB32 and converting to RGBA puts both readings in one layout for
        // FirstDifference, which returns an empty text on a match.
        const auto image = Decode(*m_bmp, files[i], kPixelFormatARGB32);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(FirstDifference(*references[i], image->width, image->height, RgbaFromArgb(image->pixels)), "");
    }
}

}  // namespace
