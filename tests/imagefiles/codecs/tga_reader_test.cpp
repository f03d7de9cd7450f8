/*
 * Tests the TGA reader on files built from a TgaFields header, which TgaFile packs into the 18
 * header bytes followed by whatever ID, map and pixel bytes a test supplies. The tests cover row
 * order and mirroring, run-length packets that span rows or overrun the image, colour maps and
 * their indexes, how type, depth and alpha bits choose the pixel format, what Probe accepts,
 * refusals with their messages, the memory limit, damaged variants and a comparison with Pillow.
 * The fixture restores the default memory limit after every test, so a lowered limit does not
 * reach later tests.
 */
#include "imagefiles/codecs/tga_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/tga_format.h"
#include "imagefiles/image_memory_limit.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;
using Bytes = std::vector<std::uint8_t>;

// The 18 header bytes as the published layout has them.
struct TgaFields {
    // The defaults describe a 1 × 1 uncompressed 24-bit true-colour image whose top row is stored
    // first, so each test sets only the fields it varies.
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t imageType = 2;
    std::uint16_t mapFirst = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapBits = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t depth = 24;
    // The low four bits give the alpha bits, 0x10 stores rows right to left, 0x20 stores the top
    // row first, and 0x40 and 0x80 ask for interleaving.
    std::uint8_t descriptor = 0x20;
};

// The image origin is always written as 0, 0; `rest` supplies everything after the header.
Bytes TgaFile(const TgaFields& f, const Bytes& rest) {
    FileBytes file;
    file.U8(f.idLength).U8(f.mapType).U8(f.imageType).U16(f.mapFirst).U16(f.mapLength).U8(f.mapBits);
    file.U16(0).U16(0).U16(f.width).U16(f.height).U8(f.depth).U8(f.descriptor);
    return file.Raw(rest).Get();
}

class TgaReaderTest : public testing::Test {
protected:
    void TearDown() override { SetImageMemoryLimit(kDefaultImageMemoryLimit); }

    std::unique_ptr<ImageFormat> m_tga = CreateTgaFormat();
};

// With descriptor 0 the first stored row is the bottom one, so row 0 of the image is the second
// stored row, 7 to 12. With no resolution in the file the reader reports 96.
TEST_F(TgaReaderTest, ABottomUpFileStartsWithTheBottomRow) {
    const auto image = Decode(*m_tga, TgaFile({.width = 2, .height = 2, .descriptor = 0}, {1, 2, 3, 4, 5, 6,  //
                                                                                           7, 8, 9, 10, 11, 12}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixelType, kPixelFormatRGB24);
    EXPECT_EQ(image->Row(0), (Bytes{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(image->Row(1), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(image->xResolution, 96.0);
}

TEST_F(TgaReaderTest, RightToLeftRowsAreReversedForColourAndGrey) {
    // 0x30 means top row first and right to left: whole three-byte pixels swap places while the
    // bytes inside each pixel keep their order.
    const auto colour = Decode(*m_tga, TgaFile({.width = 2, .descriptor = 0x30}, {1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(colour->pixels, (Bytes{4, 5, 6, 1, 2, 3}));
    const auto grey = Decode(*m_tga, TgaFile({.imageType = 3, .width = 3, .depth = 8, .descriptor = 0x30}, {1, 2, 3}));
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(grey->pixels, (Bytes{3, 2, 1}));
}

// Type 10 is run-length true colour; the low seven bits of a packet header plus one give its pixel
// count.
TEST_F(TgaReaderTest, RunLengthPacketsRepeatOrCopyPixels) {
    // 0x82: one pixel used three times; 0x02: three pixels as they are.
    const auto image =
        Decode(*m_tga, TgaFile({.imageType = 10, .width = 6}, {0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (Bytes{1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(TgaReaderTest, PacketsRunOnIntoTheNextRowAndStopAtTheImageEnd) {
    const TgaFields grey2x2{.imageType = 11, .width = 2, .height = 2, .depth = 8};
    // Type 11 is run-length grey. 0x03 is one literal packet of four pixels, filling both 2-pixel
    // rows.
    const auto literal = Decode(*m_tga, TgaFile(grey2x2, {0x03, 1, 2, 3, 4}));
    ASSERT_TRUE(literal.has_value());
    EXPECT_EQ(literal->pixels, (Bytes{1, 2, 3, 4}));
    // A run of 128 pixels for an image of four: the rest is dropped, nothing is written past the image.
    const auto run = Decode(*m_tga, TgaFile(grey2x2, {0xFF, 9}));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->pixels, (Bytes{9, 9, 9, 9}));
}

// Rows are read from the file as they are asked for, the bottom one first: each starts where the packets of
// the row stored before it left off, inside a literal packet or a run.
TEST_F(TgaReaderTest, ABottomUpRunLengthFileGoesOnFromWhereEachRowsPacketsLeftOff) {
    // Stored rows: 1 2 3 | 4 5 5 | 5 8 9 (four literal pixels, a run of three, two literal pixels).
    const TgaFields bottomUp{.imageType = 11, .width = 3, .height = 3, .depth = 8, .descriptor = 0};
    // The rows come out bottom first: the literal packet ends one pixel into the second stored
    // row, and the run of three finishes that row and starts the third.
    const auto image = Decode(*m_tga, TgaFile(bottomUp, {0x03, 1, 2, 3, 4, 0x82, 5, 0x01, 8, 9}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (Bytes{5, 8, 9, 4, 5, 5, 1, 2, 3}));
}

TEST_F(TgaReaderTest, TheColourMapFollowsTheIdField) {
    const TgaFields mapped{
        .idLength = 5, .mapType = 1, .imageType = 1, .mapLength = 2, .mapBits = 24, .width = 2, .depth = 8};
    // The five ID bytes are skipped, then two 3-byte map entries are read. Index 1 gives 4, 5, 6
    // and index 0 gives 1, 2, 3, copied as stored.
    const auto image = Decode(*m_tga, TgaFile(mapped, {'h', 'e', 'l', 'l', 'o', 1, 2, 3, 4, 5, 6, 1, 0}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixelType, kPixelFormatRGB24);
    EXPECT_EQ(image->pixels, (Bytes{4, 5, 6, 1, 2, 3}));
}

// The first byte of a stored pixel is its map index at 8, 24 and 32 bits, the other bytes are not used; a
// 16-bit pixel is its 16-bit index, so that the file ("blue, red") opens at that depth too.
TEST_F(TgaReaderTest, AStoredPixelGivesItsMapIndexAtEveryDepth) {
    const Bytes map{0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};  // entry 0 blue, entry 1 red (blue, green, red each)
    struct Case {
        std::uint8_t imageType, depth;
        Bytes pixels;
    };
    // At 24 and 32 bits the 0x07 and 0xFF bytes are ignored. The 16-bit indexes are read low byte
    // first, and in the type 9 case the header 0x01 is a literal packet of two pixels.
    const Case cases[] = {
        {1, 8, {0, 1}},
        {1, 16, {0x00, 0x00, 0x01, 0x00}},
        {1, 24, {0x00, 0x07, 0x07, 0x01, 0x07, 0x07}},
        {1, 32, {0x00, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0xFF}},
        {9, 16, {0x01, 0x00, 0x00, 0x01, 0x00}},  // run-length: two literal pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.imageType} << " depth " << int{c.depth});
        const TgaFields mapped{
            .mapType = 1, .imageType = c.imageType, .mapLength = 2, .mapBits = 24, .width = 2, .depth = c.depth};
        Bytes rest = map;
        for (const std::uint8_t byte : c.pixels)
            rest.push_back(byte);
        const auto image = Decode(*m_tga, TgaFile(mapped, rest));
        // On failure the refusal message is printed too.
        ASSERT_TRUE(image.has_value()) << RefusalOf(*m_tga, TgaFile(mapped, rest));
        EXPECT_EQ(image->pixelType, kPixelFormatRGB24);
        EXPECT_EQ(image->pixels, (Bytes{0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}));
    }
}

TEST_F(TgaReaderTest, MapEntriesPastTheLastIndexAreDropped) {
    // Four 32-bit entries from index 254: only 254 and 255 exist.
    const TgaFields mapped{
        .mapType = 1, .imageType = 1, .mapFirst = 254, .mapLength = 4, .mapBits = 32, .width = 3, .depth = 8};
    // Each 4-byte entry yields only its first three bytes in RGB24. Index 0 lies below mapFirst
    // 254, so the third pixel is black.
    const auto image = Decode(*m_tga, TgaFile(mapped, {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9,  //
                                                       254, 255, 0}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 0}));
}

// A 16-bit pixel is a 16-bit index, which reaches every entry of a map larger than 256 entries; an index
// past the map gives black.
TEST_F(TgaReaderTest, SixteenBitPixelsIndexAMapOfMoreThan256Entries) {
    // Entry i holds the low byte of i, the high byte of i and 7, so each output pixel shows which
    // entry it came from.
    Bytes map;
    for (std::uint32_t i = 0; i < 300; ++i)
        map.insert(map.end(), {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8), 7});
    const Bytes indexes{1, 0, 0x00, 0x01, 0x2B, 0x01, 0x2C, 0x01};  // 1, 256, 299, 300
    // Index 300 is one past the last entry, 299, so the fourth pixel is 0, 0, 0.
    const Bytes expected{1, 0, 7, 0, 1, 7, 0x2B, 1, 7, 0, 0, 0};
    for (const std::uint8_t imageType : {1, 9}) {
        SCOPED_TRACE(testing::Message() << "type " << int{imageType});
        Bytes rest = map;
        if (imageType == 9)
            rest.push_back(3);  // one literal packet of the four pixels
        rest.insert(rest.end(), indexes.begin(), indexes.end());
        const TgaFields mapped{
            .mapType = 1, .imageType = imageType, .mapLength = 300, .mapBits = 24, .width = 4, .depth = 16};
        const auto image = Decode(*m_tga, TgaFile(mapped, rest));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixels, expected);
    }
}

TEST_F(TgaReaderTest, SixteenAndThirtyTwoBitPixelsBecomeNativeValues) {
    // Descriptor 0x21 gives one alpha bit. The byte pairs are read low byte first and kept as
    // 16-bit values: 00 80 becomes 0x8000.
    const auto argb1555 =
        Decode(*m_tga, TgaFile({.width = 2, .depth = 16, .descriptor = 0x21}, {0x00, 0x80, 0x1F, 0x7C}));
    ASSERT_TRUE(argb1555.has_value());
    EXPECT_EQ(argb1555->pixelType, kPixelFormatARGB1555);
    EXPECT_EQ(argb1555->Value(0, 0), 0x8000u);
    EXPECT_EQ(argb1555->Value(1, 0), 0x7C1Fu);
    // Descriptor 0x28 gives eight alpha bits with the top row first. The stored bytes 3, 2, 1, 4
    // read low byte first make 0x04010203.
    const auto argb = Decode(*m_tga, TgaFile({.depth = 32, .descriptor = 0x28}, {3, 2, 1, 4}));
    ASSERT_TRUE(argb.has_value());
    EXPECT_EQ(argb->pixelType, kPixelFormatARGB32);
    EXPECT_EQ(argb->Value(0, 0), 0x04010203u);
}

TEST_F(TgaReaderTest, TheFormatFollowsTypeDepthAndAlphaBits) {
    struct Case {
        std::uint8_t imageType, depth, alphaBits;
        PixelFormat expected;  // none: refused
    };
    // At 16 true-colour bits, 0, 1 or 4 alpha bits choose the format and 8 alpha bits are refused.
    // At 16 grey bits, 8 alpha bits choose AlphaGrey8 and 0 chooses Grey16. Types 0 and 4 are
    // refused.
    const Case cases[] = {
        {2, 16, 0, kPixelFormatRGB555},     {2, 16, 1, kPixelFormatARGB1555}, {2, 16, 4, kPixelFormatARGB4444},
        {2, 16, 8, kPixelFormatNone},       {2, 24, 0, kPixelFormatRGB24},    {2, 32, 8, kPixelFormatARGB32},
        {2, 32, 0, kPixelFormatRGB32},      {2, 8, 0, kPixelFormatNone},      {3, 8, 0, kPixelFormatGrey8},
        {3, 16, 8, kPixelFormatAlphaGrey8}, {3, 16, 0, kPixelFormatGrey16},   {3, 24, 0, kPixelFormatNone},
        {0, 8, 0, kPixelFormatNone},        {4, 8, 0, kPixelFormatNone},      {10, 24, 0, kPixelFormatRGB24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.imageType} << " depth " << int{c.depth} << " alpha "
                                        << int{c.alphaBits});
        // Eight bytes cover one pixel at any depth up to 32 bits. OR-ing in 0x20 keeps the top row
        // first while the alpha bits vary.
        const Bytes file = TgaFile(
            {.imageType = c.imageType, .depth = c.depth, .descriptor = static_cast<std::uint8_t>(0x20 | c.alphaBits)},
            Bytes(8, 0x80));
        const auto image = Decode(*m_tga, file);
        // Every refused combination here gives the same message.
        if (c.expected == kPixelFormatNone)
            EXPECT_EQ(RefusalOf(*m_tga, file), "Unknown image type");
        else
            EXPECT_EQ(image ? image->pixelType : PixelFormat{kPixelFormatNone}, c.expected);
    }
}

TEST_F(TgaReaderTest, TheProbeChecksOnlyWhatEveryTgaHeaderHas) {
    struct Case {
        TgaFields fields;
        bool accepted;
    };
    // The accepted cases show Probe passing headers that opening would refuse, such as type 0 or a
    // zero size. The refused ones are map type 2, type 16, depth 0 or 33, two alpha bits and an
    // interleave bit.
    const Case cases[] = {
        {{}, true},
        {{.mapType = 1, .imageType = 15, .depth = 1, .descriptor = 0x01}, true},
        {{.imageType = 0, .depth = 32, .descriptor = 0x14}, true},  // no image data, still a plausible header
        {{.width = 0, .height = 0}, true},
        {{.mapType = 2}, false},
        {{.imageType = 16}, false},
        {{.depth = 0}, false},
        {{.depth = 33}, false},
        {{.descriptor = 0x22}, false},  // two alpha bits
        {{.descriptor = 0x60}, false},  // interleaved
    };
    for (const Case& c : cases) {
        // No bytes follow the header: the probe reads only the header.
        Bytes file = TgaFile(c.fields, {});
        StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
        EXPECT_EQ(m_tga->CreateReaderFor(stream.get())->Probe(), c.accepted)
            << "type " << int{c.fields.imageType} << " map " << int{c.fields.mapType} << " depth "
            << int{c.fields.depth} << " descriptor " << int{c.fields.descriptor};
    }
    // One byte short of the 18-byte header.
    Bytes shortHeader(17, 0);
    StreamPtr stream(NewMemoryStreamOn(shortHeader.data(), shortHeader.size()));
    EXPECT_FALSE(m_tga->CreateReaderFor(stream.get())->Probe());
}

TEST_F(TgaReaderTest, DamagedAndHostileFilesAreRefusedWithTheirMessage) {
    const TgaFields mapped{.mapType = 1, .imageType = 1, .mapLength = 2, .mapBits = 24, .width = 2, .depth = 8};
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Map cut short needs 2 × 3 map bytes and gets 4. Pixels cut short needs 6 and gets 5. 0x83
    // needs a whole 3-byte pixel and gets 2. After a run of two, 0x01 asks for two literal pixels
    // (6 bytes) and gets 2. An ID length of 200 seeks past the end.
    const Case cases[] = {
        {"short header", Bytes(10, 0), "File truncated"},
        {"16-bit map entries",
         TgaFile({.mapType = 1, .imageType = 1, .mapLength = 2, .mapBits = 16, .depth = 8}, Bytes(8, 0)),
         "Unknown image type"},
        {"mapped image without a map", TgaFile({.imageType = 1, .depth = 8}, {0}), "Unknown image type"},
        {"mapped image with an empty map", TgaFile({.mapType = 1, .imageType = 1, .mapBits = 24, .depth = 8}, {0}),
         "Unknown image type"},
        {"no width", TgaFile({.width = 0}, {}), "Unknown image type"},
        {"no height", TgaFile({.height = 0}, {}), "Unknown image type"},
        {"ID field past the end", TgaFile({.idLength = 200}, {1, 2, 3}), "File seek failure"},
        {"map cut short", TgaFile(mapped, {1, 2, 3, 4}), "File truncated"},
        {"pixels cut short", TgaFile({.width = 2}, {1, 2, 3, 4, 5}), "File truncated"},
        {"packet cut short", TgaFile({.imageType = 10, .width = 4}, {0x83, 1, 2}), "File truncated"},
        {"literal packet cut short", TgaFile({.imageType = 10, .width = 4}, {0x81, 1, 2, 3, 0x01, 4, 5}),
         "File truncated"},
        // The largest image the header allows, from a handful of bytes: refused before it is allocated.
        {"huge image, no data", TgaFile({.imageType = 3, .width = 65535, .height = 65535, .depth = 8}, {1, 2}),
         "File truncated"},
        {"huge image, few packets",
         TgaFile({.imageType = 11, .width = 65535, .height = 65535, .depth = 8}, {0xFF, 1, 0xFF, 2}), "File truncated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusalOf(*m_tga, c.file), c.message) << c.name;
}

TEST_F(TgaReaderTest, AnImageBeyondTheMemoryLimitIsRefusedBeforeDecoding) {
    // 100 × 100 × 3 = 30000 pixel bytes, all present, against a 1000-byte limit, so only the limit
    // can cause the refusal. rfind at 0 checks the message's prefix.
    SetImageMemoryLimit(1000);
    const std::string message = RefusalOf(*m_tga, TgaFile({.width = 100, .height = 100}, Bytes(30000, 7)));
    EXPECT_EQ(message.rfind("Out of memory", 0), 0u) << message;
}

TEST_F(TgaReaderTest, EveryDamagedFormOpensOrIsRefusedSafely) {
    // This combines an ID field, a map starting at index 1, run-length packets, right-to-left rows
    // and bottom-first order in one file.
    const TgaFields mapped{.idLength = 2,
                           .mapType = 1,
                           .imageType = 9,
                           .mapFirst = 1,
                           .mapLength = 2,
                           .mapBits = 24,
                           .width = 3,
                           .height = 2,
                           .depth = 8,
                           .descriptor = 0x10};
    OpenEveryDamagedForm(*m_tga, TgaFile(mapped, {'i', 'd', 1, 2, 3, 4, 5, 6, 0x81, 1, 0x00, 2, 0x01, 1, 2}));
    // 0x82 repeats one 4-byte pixel three times and 0x02 copies three, filling all 3 × 2 pixels
    // with alpha in use.
    OpenEveryDamagedForm(*m_tga, TgaFile({.imageType = 10, .width = 3, .height = 2, .depth = 32, .descriptor = 0x08},
                                         {0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(TgaReaderTest, PixelsMatchPillowsReading) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    // The map holds indexes 3, 4 and 5. The packets are a run of three index-3 pixels, then a
    // literal 4, 5, 3; the rows are stored bottom first.
    const TgaFields mapped{.mapType = 1,
                           .imageType = 9,
                           .mapFirst = 3,
                           .mapLength = 3,
                           .mapBits = 24,
                           .width = 3,
                           .height = 2,
                           .depth = 8,
                           .descriptor = 0};
    const std::vector<Bytes> files = {
        TgaFile(mapped, {10, 20, 30, 40, 50, 60, 70, 80, 90, 0x82, 3, 0x02, 4, 5, 3}),
        TgaFile({.imageType = 3, .width = 3, .height = 2, .depth = 8, .descriptor = 0x10}, {1, 2, 3, 4, 5, 6}),
        TgaFile({.imageType = 3, .width = 2, .depth = 16, .descriptor = 0x28}, {100, 50, 200, 255}),
        TgaFile({.imageType = 10, .width = 2, .height = 2, .descriptor = 0x30},
                {0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9}),
        TgaFile({.width = 2, .height = 2, .depth = 32, .descriptor = 0x08},
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
    };
    // The references line up by index with files. Each image is decoded to ARGB32 and turned into
    // RGBA before the comparison.
    const auto references = DecodeWithPillow(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(references[i].has_value());
        const auto image = Decode(*m_tga, files[i], kPixelFormatARGB32);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(FirstDifference(*references[i], image->width, image->height, RgbaFromArgb(image->pixels)), "");
    }
}

}  // namespace
