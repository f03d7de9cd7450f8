/*
 * Tests the image writer through a raw test codec writing to a TestStream whose next write can
 * come up short, whose flush can fail and which records whether it was released. The cases cover
 * type choice and row conversion, the 65500 side limit for small formats, retrying a failed write,
 * failures at the end, narrow rows, a failed header, paletted sources, and, outside the fixture,
 * the largest-bytes bound of the registered writers against noise. SetUp installs a write-failure
 * handler that records each text asked and agrees to retry while m_retries stays positive.
 */
#include "imagefiles/image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

constexpr const char* kMagic = "RAW ";
const std::vector<PixelFormat> kTgaTypes{10, 20, 21, 22};

// A writer over a TestStream whose writes can be made to fail, with a recording write-failure handler.
class ImageWriterTest : public testing::Test {
protected:
    void SetUp() override {
        SetImageWriteFailureHandler([this](const char* text) {
            m_asked.push_back(text);
            // Tests the count then lowers it: with m_retries at 1 the first ask gets true and any
            // later one false.
            return m_retries-- > 0;
        });
    }
    void TearDown() override { SetImageWriteFailureHandler({}); }

    // largeImages false makes the codec refuse sides over 65500; endFails makes its last step fail
    // in Finish.
    bool Begin(std::uint32_t width, std::uint32_t height, PixelFormat type, bool largeImages = true,
               bool endFails = false) {
        m_writer = CreateRawWriter(kMagic, kTgaTypes, largeImages, endFails);
        ImageHeader header;
        header.Set(width, height, type, 96, 96);
        return m_writer->Begin(TestStream::OpenOwned(m_state), header);
    }
    // The file's bytes after its 13-byte header.
    std::vector<std::uint8_t> Rows() const { return {m_state->bytes.begin() + 13, m_state->bytes.end()}; }

    std::shared_ptr<TestStreamState> m_state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> m_writer;
    std::vector<std::string> m_asked;
    int m_retries = 0;
};

TEST_F(ImageWriterTest, StoresTheChosenTypeAndConvertsRows) {
    ASSERT_TRUE(Begin(2, 2, kPixelFormatBGR24));
    // Asked for BGR24, the writer stores RGB24, a type from its own list.
    EXPECT_EQ(m_writer->GetHeader()->GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(m_writer->Status().GetState(), ImageIOState::kOpen);

    std::uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(m_writer->IsLastRow());
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(2, kPixelFormatBGR24, bgr)));
    // Conversion goes into the writer's own row, not the caller's buffer.
    EXPECT_EQ(bgr[0], 1);  // the caller's row is left alone
    // True once one row of two is written: the next row is the last.
    EXPECT_TRUE(m_writer->IsLastRow());
    std::uint8_t rgb[6] = {7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(2, kPixelFormatRGB24, rgb)));
    EXPECT_FALSE(m_writer->WriteRow(ImageLine(2, kPixelFormatRGB24, rgb)));  // past the end

    EXPECT_TRUE(m_writer->Finish());
    EXPECT_TRUE(m_state->released);
    EXPECT_EQ(m_writer->Status().GetState(), ImageIOState::kFinished);
    // The BGR row was reversed to 3,2,1,6,5,4; the RGB row went in as it was.
    EXPECT_EQ(Rows(), (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 7, 8, 9, 10, 11, 12}));
}

TEST_F(ImageWriterTest, SmallFormatsRefuseSidesOver65500) {
    struct Case {
        std::uint32_t width, height;
        bool largeImages;
        bool accepted;
    };
    // 65500 is accepted without large images, 65501 on either side refused; with large images
    // 65501 is accepted.
    for (const Case& c : {Case{65500, 65500, false, true}, Case{65501, 1, false, false}, Case{1, 65501, false, false},
                          Case{65501, 65501, true, true}}) {
        // A fresh stream and an empty message each time, so the checks see only this Begin.
        m_state = std::make_shared<TestStreamState>();
        ReportImageMessage(kImageReportNote, "");
        EXPECT_EQ(Begin(c.width, c.height, kPixelFormatGrey8, c.largeImages), c.accepted) << c.width << "x" << c.height;
        EXPECT_EQ(GetLastImageMessage() == "Image is too large for image format", !c.accepted);
        // A refused Begin releases the stream and writes nothing; an accepted one keeps it and
        // writes its header.
        EXPECT_EQ(m_state->released, !c.accepted);
        EXPECT_EQ(m_state->bytes.empty(), !c.accepted);
    }
}

TEST_F(ImageWriterTest, RetriedRowIsWrittenAgainFromItsStart) {
    ASSERT_TRUE(Begin(4, 2, kPixelFormatGrey8));
    std::uint8_t first[4] = {1, 2, 3, 4};
    std::uint8_t second[4] = {5, 6, 7, 8};
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(4, kPixelFormatGrey8, first)));
    // The next write stores three bytes and fails; the handler agrees once, and the row appears
    // once as 5,6,7,8, not 5,6,7 followed by a whole copy.
    m_state->shortNextWrite = 3;  // three bytes arrive, then the disk is full
    m_retries = 1;
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(4, kPixelFormatGrey8, second)));
    EXPECT_EQ(m_asked, std::vector<std::string>{"File write error"});
    ASSERT_TRUE(m_writer->Finish());
    EXPECT_EQ(Rows(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ImageWriterTest, RefusedRetryFailsTheSaveAndReleasesTheStream) {
    ASSERT_TRUE(Begin(4, 2, kPixelFormatGrey8));
    std::uint8_t row[4] = {1, 2, 3, 4};
    // Nothing of the row is written and the handler refuses, so the save fails, the stream is
    // released, the writer goes back to Idle and later calls fail.
    m_state->shortNextWrite = 0;
    m_retries = 0;
    EXPECT_FALSE(m_writer->WriteRow(ImageLine(4, kPixelFormatGrey8, row)));
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_TRUE(m_state->released);
    EXPECT_EQ(m_writer->Status().GetState(), ImageIOState::kIdle);
    EXPECT_FALSE(m_writer->WriteRow(ImageLine(4, kPixelFormatGrey8, row)));
    EXPECT_FALSE(m_writer->Finish());
}

TEST_F(ImageWriterTest, FailureAtTheEndFailsTheSave) {
    // The codec's last step fails.
    ASSERT_TRUE(Begin(1, 1, kPixelFormatGrey8, true, true));
    std::uint8_t pixel = 9;
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(1, kPixelFormatGrey8, &pixel)));
    EXPECT_FALSE(m_writer->Finish());
    EXPECT_TRUE(m_state->released);
    EXPECT_EQ(m_writer->Status().GetState(), ImageIOState::kIdle);

    // The bytes do not reach the disk when the stream is closed.
    m_state = std::make_shared<TestStreamState>();
    ASSERT_TRUE(Begin(1, 1, kPixelFormatGrey8));
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(1, kPixelFormatGrey8, &pixel)));
    // The rows were written, yet a failed flush on close fails Finish with "File write error".
    m_state->flushSucceeds = false;
    EXPECT_FALSE(m_writer->Finish());
    EXPECT_EQ(GetLastImageMessage(), "File write error");
    EXPECT_TRUE(m_state->released);
}

TEST_F(ImageWriterTest, NarrowRowFailsWithoutBeingRead) {
    ASSERT_TRUE(Begin(4, 1, kPixelFormatGrey8));
    std::uint8_t row[2] = {1, 2};
    // A 2-pixel line for a 4-wide image fails; only the 13 header bytes were written, and the
    // stream is released.
    EXPECT_FALSE(m_writer->WriteRow(ImageLine(2, kPixelFormatGrey8, row)));
    EXPECT_TRUE(m_state->released);
    EXPECT_EQ(m_state->bytes.size(), 13u);
    EXPECT_FALSE(m_writer->Finish());
}

TEST_F(ImageWriterTest, FailedHeaderFailsBegin) {
    // The short write hits the 13-byte header and m_retries is 0, so Begin fails and releases the
    // stream.
    m_state->shortNextWrite = 5;
    EXPECT_FALSE(Begin(1, 1, kPixelFormatGrey8));
    EXPECT_TRUE(m_state->released);
    EXPECT_FALSE(m_writer->Finish());
}

TEST_F(ImageWriterTest, PalettedSourceIsStoredWithoutItsPalette) {
    m_writer = CreateRawWriter(kMagic, kTgaTypes);
    ImageHeader header;
    header.Set(2, 1, kPixelFormatPaletted1, 96, 96);
    (*header.GetPalette())[1] = 0xFFAABBCCu;
    ASSERT_TRUE(m_writer->Begin(TestStream::OpenOwned(m_state), header));
    EXPECT_EQ(m_writer->GetHeader()->GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(m_writer->GetHeader()->GetPalette(), nullptr);
    // Pixel 0 is bit 0 (index 0) and pixel 1 is bit 1 (index 1).
    std::uint8_t indexes = 0b10;  // pixels 0, 1
    ASSERT_TRUE(m_writer->WriteRow(ImageLine(2, kPixelFormatPaletted1, &indexes, header.GetPalette())));
    ASSERT_TRUE(m_writer->Finish());
    // Index 0 was never set and gives zeros; 0xFFAABBCC comes out as CC,BB,AA.
    EXPECT_EQ(Rows(), (std::vector<std::uint8_t>{0, 0, 0, 0xCC, 0xBB, 0xAA}));
}

TEST(ImageWriter, DeleteImageWriterNullsThePointer) {
    auto writer = CreateRawWriter(kMagic, {10});
    // Takes the pointer by reference, so it is null afterwards and a second delete gets null.
    DeleteImageWriter(writer);
    EXPECT_EQ(writer, nullptr);
    DeleteImageWriter(writer);
}

}  // namespace

// The bound that a save compares with the free space: never below what a writer really writes for the pixels,
// even of noise, which no codec can compress; and for formats that store their rows as they are, above it by
// no more than the file's headers. JPEG gives none.
TEST(ImageWriterLargestPixelBytes, BoundsWhatEachWriterWritesForNoise) {
    // Registers the real formats; the last step unregisters them, so other tests start with none.
    RegisterImageFormats();
    struct Case {
        const char* extension;
        PixelFormat type;
        bool storedAsIs;
    };
    const Case cases[] = {
        {"tif", kPixelFormatRGB24, true},  {"tif", kPixelFormatGrey8, true},  {"bmp", kPixelFormatRGB24, true},
        {"bmp", kPixelFormatGrey8, true},  {"tga", kPixelFormatARGB32, true}, {"png", kPixelFormatRGB24, false},
        {"png", kPixelFormatRGB48, false}, {"png", kPixelFormatGrey8, false},
    };
    // Slack for headers and trailers on top of the pixel bound.
    constexpr std::uint64_t kMostHeaderBytes = 4096;
    // A fixed seed gives the same noise every run.
    std::mt19937 noise(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.type));
        const std::unique_ptr<ImageWriter> writer = ImageFormatRegistry::CreateWriterFor(c.extension);
        ASSERT_NE(writer, nullptr);
        // In the type the writer stores; odd sizes, so that BMP pads its rows.
        const PixelFormat stored = ChooseBestPixelType(writer->GetPixelTypes(), c.type);
        ImageHeader header;
        header.Set(61, 37, stored, 96, 96);
        const std::uint64_t bound = writer->GetLargestPixelBytes(header);
        auto state = std::make_shared<TestStreamState>();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
        ImageLine line(header.GetWidth(), stored);
        for (std::uint32_t y = 0; y < header.GetHeight(); ++y) {
            std::generate_n(line.GetData(), line.GetByteCount(),
                            [&noise] { return static_cast<std::uint8_t>(noise()); });
            ASSERT_TRUE(writer->WriteRow(line));
        }
        ASSERT_TRUE(writer->Finish());
        const std::uint64_t written = state->bytes.size();
        // Every writer stays under bound plus headers; only formats storing rows as they are must
        // reach the bound.
        EXPECT_LE(written, bound + kMostHeaderBytes);
        if (c.storedAsIs) {
            EXPECT_GE(written, bound);
        }
    }
    ImageHeader header;
    header.Set(61, 37, kPixelFormatRGB24, 96, 96);
    // A JPEG writer returns 0 for its bound.
    EXPECT_EQ(ImageFormatRegistry::CreateWriterFor("jpg")->GetLargestPixelBytes(header), 0u);
    ImageFormatRegistry::UnregisterAll();
}
