// What the BMP and TGA writers store: every pixel type they write reads back byte for byte, Pillow reads the
// same pixels, and a write that does not arrive fails the save.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/codecs/tga_format.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using namespace codec_test;

struct WrittenType {
    const char* name;
    ImageFormatFactory factory;
    PixelFormat pixelType;
};

const WrittenType kWrittenTypes[] = {
    {"BmpGrey8", &CreateBmpFormat, kPixelFormatGrey8}, {"BmpRgb24", &CreateBmpFormat, kPixelFormatRGB24},
    {"BmpRgb32", &CreateBmpFormat, kPixelFormatRGB32}, {"BmpArgb32", &CreateBmpFormat, kPixelFormatARGB32},
    {"TgaGrey8", &CreateTgaFormat, kPixelFormatGrey8}, {"TgaRgb24", &CreateTgaFormat, kPixelFormatRGB24},
    {"TgaRgb32", &CreateTgaFormat, kPixelFormatRGB32}, {"TgaArgb32", &CreateTgaFormat, kPixelFormatARGB32},
};

class WriterRoundTrip : public testing::TestWithParam<WrittenType> {
protected:
    // An image of odd width (so BMP rows need padding) filled with varied bytes.
    void SetUp() override {
        header.Set(5, 3, GetParam().pixelType, 150, 72);
        std::mt19937 random(GetParam().pixelType);
        pixels.resize(header.GetBytesPerRow() * header.GetHeight());
        for (std::uint8_t& byte : pixels)
            byte = static_cast<std::uint8_t>(random());
    }

    std::unique_ptr<ImageFormat> format = GetParam().factory();
    ImageHeader header;
    std::vector<std::uint8_t> pixels;
};

TEST_P(WriterRoundTrip, ReadsBackByteForByte) {
    const auto decoded = Decode(*format, Encode(*format, header, pixels));
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixelType, header.GetPixelType());
    EXPECT_EQ(decoded->width, header.GetWidth());
    EXPECT_EQ(decoded->height, header.GetHeight());
    EXPECT_EQ(decoded->pixels, pixels);
}

TEST_P(WriterRoundTrip, PillowReadsTheSamePixels) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto file = Encode(*format, header, pixels);
    auto references = DecodeWithPillow(std::vector<std::vector<std::uint8_t>>{file});
    ASSERT_TRUE(references[0].has_value());
    // Pillow takes the pad byte of a 32-bit TGA pixel as alpha although the file says it has none.
    if (!PixelFormatHasAlpha(header.GetPixelType())) {
        for (std::size_t i = 3; i < references[0]->rgba.size(); i += 4)
            references[0]->rgba[i] = 0xFF;
    }
    const auto decoded = Decode(*format, file, kPixelFormatARGB32);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(FirstDifference(*references[0], decoded->width, decoded->height, RgbaFromArgb(decoded->pixels)), "");
}

TEST_P(WriterRoundTrip, AWriteThatDoesNotArriveFailsTheSave) {
    SetImageWriteFailureHandler({});
    const std::vector<std::uint8_t> row(header.GetBytesPerRow());
    const ImageLine line(header.GetWidth(), header.GetPixelType(), const_cast<std::uint8_t*>(row.data()));
    {
        SCOPED_TRACE("file header");
        auto state = std::make_shared<TestStreamState>();
        state->shortNextWrite = 10;
        std::unique_ptr<ImageWriter> writer = format->CreateWriter();
        EXPECT_FALSE(writer->Begin(TestStream::OpenOwned(state), header));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        EXPECT_TRUE(state->released);
    }
    {
        SCOPED_TRACE("row");
        auto state = std::make_shared<TestStreamState>();
        std::unique_ptr<ImageWriter> writer = format->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
        state->shortNextWrite = 1;
        ReportImageMessage(kImageReportNote, "");
        EXPECT_FALSE(writer->WriteRow(line));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        EXPECT_FALSE(writer->Finish());
    }
    {
        SCOPED_TRACE("final flush");
        auto state = std::make_shared<TestStreamState>();
        state->flushSucceeds = false;
        std::unique_ptr<ImageWriter> writer = format->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
        for (std::uint32_t y = 0; y < header.GetHeight(); ++y)
            ASSERT_TRUE(writer->WriteRow(line));
        EXPECT_FALSE(writer->Finish());
    }
}

TEST_P(WriterRoundTrip, ARetriedRowIsWrittenFromItsStart) {
    int retries = 0;
    SetImageWriteFailureHandler([&retries](const char*) { return ++retries == 1; });
    auto state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> writer = format->CreateWriter();
    ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
    const std::size_t rowBytes = header.GetBytesPerRow();
    for (std::uint32_t i = 0; i < header.GetHeight(); ++i) {
        const std::uint32_t y = writer->IsBottomUp() ? header.GetHeight() - 1 - i : i;
        if (i == 1)
            state->shortNextWrite = 2;
        const ImageLine line(header.GetWidth(), header.GetPixelType(), pixels.data() + y * rowBytes);
        ASSERT_TRUE(writer->WriteRow(line));
    }
    ASSERT_TRUE(writer->Finish());
    SetImageWriteFailureHandler({});
    EXPECT_EQ(retries, 1);
    const auto decoded = Decode(*format, state->bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, pixels);
}

INSTANTIATE_TEST_SUITE_P(BmpAndTga, WriterRoundTrip, testing::ValuesIn(kWrittenTypes),
                         [](const testing::TestParamInfo<WrittenType>& param) { return param.param.name; });

}  // namespace
