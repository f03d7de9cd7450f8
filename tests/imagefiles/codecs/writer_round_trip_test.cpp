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

// One case of the suite: the name that becomes the test's suffix, the factory that makes the
// codec, and the pixel type handed to its writer.
struct WrittenType {
    const char* name;
    ImageFormatFactory factory;
    PixelFormat pixelType;
};

// The four pixel types each writer is given, once for BMP and once for TGA, so every test below
// runs eight times.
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
        // Width 5 gives rows of 5, 15 or 20 bytes; BMP stores rows in multiples of four bytes, so
        // the Grey8 and RGB24 rows carry pad bytes on disk that the reader must drop again.
        m_header.Set(5, 3, GetParam().pixelType, 150, 72);
        // Seeding with the pixel type makes the bytes repeat from run to run, so a failure can be
        // reproduced; a BMP case and a TGA case of the same type get the same pixels.
        std::mt19937 random(GetParam().pixelType);
        // Sized from the header's own bytes per row, so the buffer has the row layout that Decode
        // is expected to return.
        m_pixels.resize(m_header.GetBytesPerRow() * m_header.GetHeight());
        for (std::uint8_t& byte : m_pixels)
            byte = static_cast<std::uint8_t>(random());
    }

    // A member initializer, so the codec exists before SetUp runs; GetParam is already valid at
    // that point.
    std::unique_ptr<ImageFormat> m_format = GetParam().factory();
    ImageHeader m_header;
    std::vector<std::uint8_t> m_pixels;
};

// The buffers are compared whole, so even the fourth byte of an RGB32 pixel, which the type does
// not treat as alpha, must come back unchanged.
TEST_P(WriterRoundTrip, ReadsBackByteForByte) {
    const auto decoded = Decode(*m_format, Encode(*m_format, m_header, m_pixels));
    // On a failed decode, the codec's last reported message is shown as the reason.
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixelType, m_header.GetPixelType());
    EXPECT_EQ(decoded->width, m_header.GetWidth());
    EXPECT_EQ(decoded->height, m_header.GetHeight());
    EXPECT_EQ(decoded->pixels, m_pixels);
}

TEST_P(WriterRoundTrip, PillowReadsTheSamePixels) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto file = Encode(*m_format, m_header, m_pixels);
    // DecodeWithPillow works on a batch of files; this batch holds the one file.
    auto references = DecodeWithPillow(std::vector<std::vector<std::uint8_t>>{file});
    ASSERT_TRUE(references[0].has_value());
    // Pillow takes the pad byte of a 32-bit TGA pixel as alpha although the file says it has none.
    if (!PixelFormatHasAlpha(m_header.GetPixelType())) {
        // Stepping by four from index 3 reaches the alpha byte of each RGBA pixel. The comparison
        // then holds only if Decode also gives these types opaque alpha when it converts them to
        // ARGB32.
        for (std::size_t i = 3; i < references[0]->rgba.size(); i += 4)
            references[0]->rgba[i] = 0xFF;
    }
    // Both decoders are compared in a single layout: ARGB32 here, reordered to RGBA for Pillow.
    // FirstDifference returns an empty string when the two images agree.
    const auto decoded = Decode(*m_format, file, kPixelFormatARGB32);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(FirstDifference(*references[0], decoded->width, decoded->height, RgbaFromArgb(decoded->pixels)), "");
}

TEST_P(WriterRoundTrip, AWriteThatDoesNotArriveFailsTheSave) {
    // Without a handler a failed write is reported at once; the retry test below shows that a
    // handler can ask for the write to be tried again.
    SetImageWriteFailureHandler({});
    const std::vector<std::uint8_t> row(m_header.GetBytesPerRow());
    // One all-zero row is reused for every WriteRow below.
    const ImageLine line(m_header.GetWidth(), m_header.GetPixelType(), const_cast<std::uint8_t*>(row.data()));
    {
        SCOPED_TRACE("file header");
        auto state = std::make_shared<TestStreamState>();
        // Set before Begin, so the write that is cut short is one that Begin makes.
        state->shortNextWrite = 10;
        std::unique_ptr<ImageWriter> writer = m_format->CreateWriter();
        EXPECT_FALSE(writer->Begin(TestStream::OpenOwned(state), m_header));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        // The writer must let go of the stream it owns even when Begin fails.
        EXPECT_TRUE(state->released);
    }
    {
        SCOPED_TRACE("row");
        auto state = std::make_shared<TestStreamState>();
        std::unique_ptr<ImageWriter> writer = m_format->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), m_header));
        // Set only after Begin, so the header goes through and the row's write is the one that
        // falls short.
        state->shortNextWrite = 1;
        // Clears the message left by the previous block, which reads the same, so the expectation
        // below can only pass on the row's own error.
        ReportImageMessage(kImageReportNote, "");
        EXPECT_FALSE(writer->WriteRow(line));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        // Once a row has failed, Finish must fail too rather than report a complete file.
        EXPECT_FALSE(writer->Finish());
    }
    {
        SCOPED_TRACE("final flush");
        auto state = std::make_shared<TestStreamState>();
        // Every write arrives and only the flush fails, so Finish is the only call that can
        // notice.
        state->flushSucceeds = false;
        std::unique_ptr<ImageWriter> writer = m_format->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), m_header));
        for (std::uint32_t y = 0; y < m_header.GetHeight(); ++y)
            ASSERT_TRUE(writer->WriteRow(line));
        EXPECT_FALSE(writer->Finish());
    }
}

TEST_P(WriterRoundTrip, ARetriedRowIsWrittenFromItsStart) {
    int retries = 0;
    // The handler answers true only on its first call; later failures get false.
    SetImageWriteFailureHandler([&retries](const char*) { return ++retries == 1; });
    auto state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> writer = m_format->CreateWriter();
    ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), m_header));
    const std::size_t rowBytes = m_header.GetBytesPerRow();
    for (std::uint32_t i = 0; i < m_header.GetHeight(); ++i) {
        // A bottom-up writer is handed the last row first, so y picks the row that belongs at this
        // point in the file; BMP keeps its rows bottom-first.
        const std::uint32_t y = writer->IsBottomUp() ? m_header.GetHeight() - 1 - i : i;
        // The second row is cut short. If the retry resumed partway through, or repeated the part
        // already written, the rows after it would shift and the decoded pixels would differ.
        if (i == 1)
            state->shortNextWrite = 2;
        const ImageLine line(m_header.GetWidth(), m_header.GetPixelType(), m_pixels.data() + y * rowBytes);
        ASSERT_TRUE(writer->WriteRow(line));
    }
    ASSERT_TRUE(writer->Finish());
    // Reset before the remaining expectations, so a later test does not inherit the retrying
    // handler.
    SetImageWriteFailureHandler({});
    EXPECT_EQ(retries, 1);
    // state->bytes holds exactly what reached the stream, retried row included.
    const auto decoded = Decode(*m_format, state->bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, m_pixels);
}

INSTANTIATE_TEST_SUITE_P(BmpAndTga, WriterRoundTrip, testing::ValuesIn(kWrittenTypes),
                         [](const testing::TestParamInfo<WrittenType>& param) { return param.param.name; });

}  // namespace
