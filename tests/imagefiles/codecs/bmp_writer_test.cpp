/*
 * Checks that the BMP writer lays out the file header, info header, colour table and pixel rows as
 * the BMP format requires, and that it refuses images it cannot describe. Each test encodes
 * through Write, which hands rows to the shared Encode helper. U32At then reads little-endian
 * fields back at their fixed header offsets. Only the grey test reads the file back through the
 * same format.
 */
#include "imagefiles/codecs/bmp_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using namespace codec_test;
using Bytes = std::vector<std::uint8_t>;

// Assembles a little-endian value with bounds-checked access. The top byte is cast before
// shifting, because a byte of 0x80 or more shifted 24 places as an int would overflow the sign
// bit.
std::uint32_t U32At(const Bytes& file, std::size_t offset) {
    return file.at(offset) | file.at(offset + 1) << 8 | file.at(offset + 2) << 16 |
           static_cast<std::uint32_t>(file.at(offset + 3)) << 24;
}

class BmpWriterTest : public testing::Test {
protected:
    // The one resolution value is used for both axes. Encode feeds the rows in the order the
    // writer asks for, so the pixels are given top row first.
    Bytes Write(std::uint32_t width, std::uint32_t height, PixelFormat type, const Bytes& pixels,
                double resolution = 96) {
        ImageHeader header;
        header.Set(width, height, type, resolution, resolution);
        return Encode(*m_bmp, header, pixels);
    }

    std::unique_ptr<ImageFormat> m_bmp = CreateBmpFormat();
};

TEST_F(BmpWriterTest, RowsArePaddedToFourBytesAndStoredBottomUp) {
    const Bytes file = Write(3, 2, kPixelFormatRGB24,
                             {1, 2, 3, 4, 5, 6, 7, 8, 9,  //
                              10, 11, 12, 13, 14, 15, 16, 17, 18});
    // A row of three RGB pixels is 9 bytes, padded to 12, and two rows make 24. The 14-byte file
    // header plus the 40-byte info header make 54.
    ASSERT_EQ(file.size(), 54u + 24u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32At(file, 2), 78u);  // file size
    EXPECT_EQ(U32At(file, 10), 54u);  // pixel data offset
    EXPECT_EQ(U32At(file, 14), 40u);  // info header size
    EXPECT_EQ(U32At(file, 18), 3u);
    EXPECT_EQ(U32At(file, 22), 2u);  // positive: bottom-up
    EXPECT_EQ(U32At(file, 28) & 0xFFFF, 24u);
    EXPECT_EQ(U32At(file, 30), 0u);  // uncompressed
    EXPECT_EQ(U32At(file, 34), 24u);  // image size: 12 bytes per row
    EXPECT_EQ(U32At(file, 46), 0u);  // no colour table
    // The second input row comes first because the file is bottom-up. Each row is followed by
    // three zero padding bytes.
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()),
              (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
}

TEST_F(BmpWriterTest, GreyImagesGetAGreyRampThatReadsBackAsGrey) {
    const Bytes file = Write(1, 1, kPixelFormatGrey8, {77});
    // The 256 palette entries of four bytes each (1024 bytes) sit between the headers and the
    // pixels.
    EXPECT_EQ(U32At(file, 10), 54u + 1024u);
    EXPECT_EQ(U32At(file, 46), 256u);
    // Entry i holds blue, green and red all equal to i and a zero fourth byte. For example, entry
    // 2 reads as 0x020202.
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(U32At(file, 54 + 4 * i), i * 0x010101u) << i;
    const auto image = Decode(*m_bmp, file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixelType, kPixelFormatGrey8);
}

TEST_F(BmpWriterTest, ResolutionIsWrittenInPixelsPerMetre) {
    const Bytes file = Write(1, 1, kPixelFormatRGB24, {1, 2, 3}, 96);
    // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, stored as 3780. At 72 dpi the
    // value is 2834.6, stored as 2835.
    EXPECT_EQ(U32At(file, 38), 3780u);
    EXPECT_EQ(U32At(file, 42), 3780u);
    EXPECT_EQ(U32At(Write(1, 1, kPixelFormatRGB24, {1, 2, 3}, 72), 38), 2835u);
}

TEST_F(BmpWriterTest, ArgbGetsAHeaderWithAnAlphaMask) {
    const Bytes file = Write(1, 1, kPixelFormatARGB32, {3, 2, 1, 4});
    // The 14-byte file header is followed by a 108-byte V4 info header, which carries the four
    // channel masks.
    EXPECT_EQ(U32At(file, 10), 14u + 108u);
    EXPECT_EQ(U32At(file, 14), 108u);
    EXPECT_EQ(U32At(file, 30), 3u);  // bit fields
    // The red, green, blue and alpha masks follow in that order. The pixel bytes are stored
    // unchanged after them.
    EXPECT_EQ(U32At(file, 54), 0x00FF0000u);
    EXPECT_EQ(U32At(file, 58), 0x0000FF00u);
    EXPECT_EQ(U32At(file, 62), 0x000000FFu);
    EXPECT_EQ(U32At(file, 66), 0xFF000000u);
    EXPECT_EQ(Bytes(file.begin() + 122, file.end()), (Bytes{3, 2, 1, 4}));
    // Without alpha the plain 40-byte header serves.
    EXPECT_EQ(U32At(Write(1, 1, kPixelFormatRGB32, {3, 2, 1, 4}), 14), 40u);
}

TEST_F(BmpWriterTest, ASideBeyondTheSignedHeaderFieldIsRefused) {
    ImageHeader header;
    // A width of 0x80000000 does not fit the signed 32-bit width field.
    header.Set(0x80000000u, 1, kPixelFormatRGB24, 96, 96);
    auto state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> writer = m_bmp->CreateWriter();
    EXPECT_FALSE(writer->Begin(TestStream::OpenOwned(state), header));
    EXPECT_EQ(GetLastImageMessage(), "Image is too large for image format");
    // The refusal comes before any byte reaches the stream.
    EXPECT_TRUE(state->bytes.empty());
}

}  // namespace
