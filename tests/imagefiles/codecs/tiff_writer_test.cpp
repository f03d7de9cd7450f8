// The TIFF writer: every stored pixel format reads back byte for byte, libtiff finds the tags and strips the
// format asks for, Pillow reads the same pixels, and failures end the save without crossing the codec.
#include "imagefiles/codecs/tiff_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "imagefiles/codecs/tiff_format.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"
#include "tests/imagefiles/codecs/tiff_test_file.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using namespace codec_test;
using namespace tiff_test;

// Pairs a codec pixel format with the tag values libtiff should read from the file the writer
// makes.
struct StoredFormat {
    const char* name;
    PixelFormat format;
    std::uint16_t photometric;
    std::uint16_t bitsPerSample;
    std::uint16_t samplesPerPixel;
    std::vector<std::uint16_t> extraSamples;
};

// The BGR formats are stored as RGB, and the ARGB formats add one unassociated alpha extra sample.
const StoredFormat kStoredFormats[] = {
    {"Grey8", kPixelFormatGrey8, PHOTOMETRIC_MINISBLACK, 8, 1, {}},
    {"Rgb24", kPixelFormatBGR24, PHOTOMETRIC_RGB, 8, 3, {}},
    {"Argb32", kPixelFormatARGB32, PHOTOMETRIC_RGB, 8, 4, {EXTRASAMPLE_UNASSALPHA}},
    {"Cmyk32", kPixelFormatCMYK32, PHOTOMETRIC_SEPARATED, 8, 4, {}},
    {"Grey16", kPixelFormatGrey16, PHOTOMETRIC_MINISBLACK, 16, 1, {}},
    {"Rgb48", kPixelFormatBGR48, PHOTOMETRIC_RGB, 16, 3, {}},
    {"Argb64", kPixelFormatARGB64, PHOTOMETRIC_RGB, 16, 4, {EXTRASAMPLE_UNASSALPHA}},
    {"Cmyk64", kPixelFormatCMYK64, PHOTOMETRIC_SEPARATED, 16, 4, {}},
};

ImageHeader HeaderOf(std::uint32_t width, std::uint32_t height, PixelFormat format) {
    ImageHeader header;
    // The resolutions differ, 150 across and 72.5 down, so the tests can tell the two apart and
    // catch fractions being lost.
    header.Set(width, height, format, 150, 72.5);
    return header;
}

std::vector<std::uint8_t> RandomPixels(const ImageHeader& header) {
    // Seeded from the pixel type, so each format gets its own pattern and the pattern is the same
    // on every run.
    std::mt19937 random(header.GetPixelType());
    std::vector<std::uint8_t> pixels(header.GetBytesPerRow() * header.GetHeight());
    for (std::uint8_t& byte : pixels)
        byte = static_cast<std::uint8_t>(random());
    return pixels;
}

class TiffStoredFormats : public testing::TestWithParam<StoredFormat> {
protected:
    std::unique_ptr<ImageFormat> m_tiff = CreateTiffFormat();
};

// Names each instance after its stored format, such as Tiff/TiffStoredFormats.Grey8.
INSTANTIATE_TEST_SUITE_P(Tiff, TiffStoredFormats, testing::ValuesIn(kStoredFormats),
                         [](const testing::TestParamInfo<StoredFormat>& stored) { return stored.param.name; });

TEST_P(TiffStoredFormats, ReadBackByteForByte) {
    // An odd width makes files of odd length, whose directory lies one byte past the end of the pixels.
    const ImageHeader header = HeaderOf(5, 3, GetParam().format);
    const std::vector<std::uint8_t> pixels = RandomPixels(header);
    // Encodes the pixels and decodes them again with the same codec. The decoded type, bytes and
    // resolution must all match the input.
    const auto decoded = Decode(*m_tiff, Encode(*m_tiff, header, pixels));
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixelType, GetParam().format);
    EXPECT_EQ(decoded->pixels, pixels);
    EXPECT_EQ(decoded->xResolution, 150);
    EXPECT_EQ(decoded->yResolution, 72.5);
}

TEST_P(TiffStoredFormats, LibtiffFindsTheLayoutTags) {
    const StoredFormat& stored = GetParam();
    const ImageHeader header = HeaderOf(100, 100, stored.format);
    const std::vector<std::uint8_t> file = Encode(*m_tiff, header, RandomPixels(header));
    const TiffInspector tags(file);
    EXPECT_EQ(tags.U32(TIFFTAG_IMAGEWIDTH), 100u);
    EXPECT_EQ(tags.U32(TIFFTAG_IMAGELENGTH), 100u);
    EXPECT_EQ(tags.U16(TIFFTAG_COMPRESSION), COMPRESSION_NONE);
    EXPECT_EQ(tags.U16(TIFFTAG_PHOTOMETRIC), stored.photometric);
    EXPECT_EQ(tags.U16(TIFFTAG_BITSPERSAMPLE), stored.bitsPerSample);
    EXPECT_EQ(tags.U16(TIFFTAG_SAMPLESPERPIXEL), stored.samplesPerPixel);
    EXPECT_EQ(tags.ExtraSamples(), stored.extraSamples);
    EXPECT_EQ(tags.U16(TIFFTAG_ORIENTATION), ORIENTATION_TOPLEFT);
    EXPECT_EQ(tags.U16(TIFFTAG_PLANARCONFIG), PLANARCONFIG_CONTIG);
    EXPECT_EQ(tags.U16(TIFFTAG_RESOLUTIONUNIT), RESUNIT_INCH);
    EXPECT_EQ(tags.Float(TIFFTAG_XRESOLUTION), 150.0f);
    EXPECT_EQ(tags.Float(TIFFTAG_YRESOLUTION), 72.5f);
    // Strips of about 8 KB: as many whole rows as fit, and the last strip holds the rest.
    const std::uint32_t rowBytes = 100 * PixelFormatBits(stored.format) / 8;
    const std::uint32_t rowsPerStrip = std::max(1u, 8192 / rowBytes);
    EXPECT_EQ(tags.U32(TIFFTAG_ROWSPERSTRIP), rowsPerStrip);
    // For example, Grey8 rows are 100 bytes, so 81 rows fit per strip, which makes 2 strips with
    // 19 rows (1900 bytes) in the last. ARGB64 rows are 800 bytes, so 10 rows fit and there are 10
    // full strips.
    const std::uint32_t strips = (100 + rowsPerStrip - 1) / rowsPerStrip;
    ASSERT_EQ(TIFFNumberOfStrips(tags.Get()), strips);
    EXPECT_EQ(tags.Strip(0).size(), std::size_t{rowsPerStrip} * rowBytes);
    EXPECT_EQ(tags.Strip(strips - 1).size(), std::size_t{100 - (strips - 1) * rowsPerStrip} * rowBytes);
}

TEST(TiffWriter, StripsHoldAbout8KBytesAndAtLeastOneRow) {
    const auto tiff = CreateTiffFormat();
    const ImageHeader wide = HeaderOf(3000, 2, kPixelFormatBGR24);
    // A 3000-pixel BGR24 row is 9000 bytes, already over 8192, so each strip still holds one row.
    EXPECT_EQ(TiffInspector(Encode(*tiff, wide, RandomPixels(wide))).U32(TIFFTAG_ROWSPERSTRIP), 1u);
    const ImageHeader grey = HeaderOf(100, 3, kPixelFormatGrey8);
    // 8192 / 100 = 81, even though the image has only 3 rows.
    EXPECT_EQ(TiffInspector(Encode(*tiff, grey, RandomPixels(grey))).U32(TIFFTAG_ROWSPERSTRIP), 81u);
}

TEST(TiffWriter, SamplesGoOutInTiffOrder) {
    const auto tiff = CreateTiffFormat();
    for (const auto& [format, value] :
         {std::pair{kPixelFormatARGB32, 0x04010203u}, {kPixelFormatCMYK32, 0x04030201u}}) {
        std::vector<std::uint8_t> pixel(4);
        std::memcpy(pixel.data(), &value, 4);
        const TiffInspector tags(Encode(*tiff, HeaderOf(1, 1, format), pixel));
        EXPECT_EQ(tags.Strip(0), std::vector<std::uint8_t>({1, 2, 3, 4})) << int{format};
    }
}

TEST(TiffWriter, PillowReadsTheSamePixels) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto tiff = CreateTiffFormat();
    std::vector<std::vector<std::uint8_t>> files;
    std::vector<std::vector<std::uint8_t>> argb;
    for (PixelFormat format : {kPixelFormatGrey8, kPixelFormatBGR24, kPixelFormatARGB32}) {
        const ImageHeader header = HeaderOf(7, 4, format);
        files.push_back(Encode(*tiff, header, RandomPixels(header)));
        // Decodes each file to ARGB32 with the codec, so all three formats can be compared with
        // Pillow's RGBA after RgbaFromArgb.
        const auto decoded = Decode(*tiff, files.back(), kPixelFormatARGB32);
        ASSERT_TRUE(decoded.has_value());
        argb.push_back(decoded->pixels);
    }
    const auto references = DecodeWithPillow(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(references[i].has_value()) << i;
        // An empty result means Pillow's pixels match the codec's at every position.
        EXPECT_EQ(FirstDifference(*references[i], 7, 4, RgbaFromArgb(argb[i])), "") << i;
    }
}

TEST(TiffWriter, WritesTheIccProfileAndPhotoshopResourcesAtTheImagesResolution) {
    const auto tiff = CreateTiffFormat();
    ImageHeader header = HeaderOf(2, 2, kPixelFormatGrey8);
    const std::vector<std::uint8_t> profile(500, 0x5A);
    header.SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "Profile");
    // Resolution information at 72 dpi, then another resource.
    const std::vector<std::uint8_t> resources{'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0,  0, 0, 0, 16, 0, 72,
                                              0,   0,   0,   1,   0,    1,    0, 72, 0, 0, 0, 1,  0, 1,
                                              '8', 'B', 'I', 'M', 0x04, 0x0C, 0, 0,  0, 0, 0, 1,  9, 0};
    header.SetPhotoshopResources(resources.data(), static_cast<std::uint32_t>(resources.size()));
    const TiffInspector tags(Encode(*tiff, header, {1, 2, 3, 4}));
    EXPECT_EQ(tags.Bytes(TIFFTAG_ICCPROFILE), profile);
    // The writer rewrites the resolution resource to the header's resolution and keeps the other
    // resource byte for byte.
    std::vector<std::uint8_t> expected = resources;
    // Bytes 12-13 hold the integer part of the horizontal resolution.
    expected[12] = 0, expected[13] = 150;  // 150 dpi
    // Bytes 20-21 hold the integer part of the vertical resolution and 22-23 its fraction, where
    // 0x80 0x00 is one half.
    expected[20] = 0, expected[21] = 72, expected[22] = 0x80;  // 72.5 dpi
    EXPECT_EQ(tags.Bytes(TIFFTAG_PHOTOSHOP), expected);
}

// libtiff asks for the end of the file before every strip, and the writer's base for the position before every
// row; over a file each question would be a system call. They are answered from what was written, so the
// file itself is asked a few times per image, not per row.
TEST(TiffWriter, AsksItsFileForPositionsAFewTimesPerImageNotPerRow) {
    const ImageHeader header = HeaderOf(3000, 200, kPixelFormatBGR24);
    const std::vector<std::uint8_t> pixels = RandomPixels(header);
    const auto tiff = CreateTiffFormat();
    auto state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> writer = tiff->CreateWriter();
    ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
    for (std::uint32_t y = 0; y < header.GetHeight(); ++y)
        ASSERT_TRUE(
            writer->WriteRow(ImageLine(header.GetWidth(), header.GetPixelType(),
                                       const_cast<std::uint8_t*>(pixels.data()) + y * header.GetBytesPerRow())));
    ASSERT_TRUE(writer->Finish());
    // 200 rows of 9000 bytes make 200 strips, so fewer than 10 position calls means the answers
    // were not asked per strip or per row.
    EXPECT_LT(state->positionCalls, 10u);
    const auto decoded = Decode(*tiff, state->bytes);
    ASSERT_TRUE(decoded.has_value());
    // Answering positions from what was written must still give a file that decodes to the same
    // pixels.
    EXPECT_EQ(decoded->pixels, pixels);
}

// ---- Failures ------------------------------------------------------------------------------------------

class TiffWriterFailure : public testing::Test {
protected:
    // Each test starts with an empty failure handler.
    void SetUp() override { SetImageWriteFailureHandler({}); }

    std::unique_ptr<ImageFormat> m_tiff = CreateTiffFormat();
    // Rows of 9000 bytes each overflow an 8 KB strip, so every row goes out as its own strip.
    ImageHeader m_header = HeaderOf(3000, 4, kPixelFormatBGR24);
    std::vector<std::uint8_t> m_row = std::vector<std::uint8_t>(3000 * 3);
    ImageLine m_line{3000, kPixelFormatBGR24, m_row.data()};
};

TEST_F(TiffWriterFailure, AShortWriteFailsTheSave) {
    {
        SCOPED_TRACE("file header");
        auto state = std::make_shared<TestStreamState>();
        // The short write lands while Begin writes the file header, so Begin itself must fail and
        // release the stream.
        state->shortNextWrite = 4;
        EXPECT_FALSE(m_tiff->CreateWriter()->Begin(TestStream::OpenOwned(state), m_header));
        EXPECT_TRUE(state->released);
    }
    {
        SCOPED_TRACE("pixels");
        auto state = std::make_shared<TestStreamState>();
        std::unique_ptr<ImageWriter> writer = m_tiff->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), m_header));
        // The failure may surface in a later WriteRow or only in Finish. The loop stops at the
        // first refused row and accepts a failure at either point.
        state->shortNextWrite = 5;
        bool written = true;
        for (std::uint32_t y = 0; y < m_header.GetHeight() && written; ++y)
            written = writer->WriteRow(m_line);
        EXPECT_FALSE(written && writer->Finish());
        EXPECT_TRUE(state->released);
    }
}

TEST_F(TiffWriterFailure, AFailedFlushFailsTheSave) {
    auto state = std::make_shared<TestStreamState>();
    // Every row is accepted, and only the flush inside Finish fails.
    state->flushSucceeds = false;
    std::unique_ptr<ImageWriter> writer = m_tiff->CreateWriter();
    ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), m_header));
    for (std::uint32_t y = 0; y < m_header.GetHeight(); ++y)
        ASSERT_TRUE(writer->WriteRow(m_line));
    EXPECT_FALSE(writer->Finish());
}

// The base releases the stream when a row is refused before the codec sees it; the writer's libtiff handle
// must not touch the released stream afterwards (AddressSanitizer watches).
TEST_F(TiffWriterFailure, AWriterOutlivingItsStreamLeavesItAlone) {
    auto state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> writer = m_tiff->CreateWriter();
    ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), m_header));
    ASSERT_TRUE(writer->WriteRow(m_line));
    ReportImageMessage(kImageReportNote, "before");
    // 10 pixels do not match the header's width of 3000, so this row is refused before it reaches
    // the codec.
    const ImageLine narrow(10, kPixelFormatBGR24, m_row.data());
    EXPECT_FALSE(writer->WriteRow(narrow));
    EXPECT_TRUE(state->released);
    EXPECT_FALSE(writer->Finish());
    writer.reset();
    // Finish and the destructor must report nothing more once the stream is gone.
    EXPECT_EQ(GetLastImageMessage(), "before") << "nothing more to say about an abandoned file";
}

}  // namespace
