/*
 * Tests a reader bound to a raw file held in memory: its states, rows read in its own type or
 * converted to the caller's, paletted rows, lines of another width, a file cut short, quiet
 * probing, header-only reads and the memory limit checked in Begin. Each test first calls Open,
 * which builds the file with MakeRawFile, opens a memory stream on its bytes and binds a new raw
 * reader to that stream, so no reader call may come before it. TearDown deletes the reader and
 * puts the memory limit back to its default, so a limit lowered by one test does not reach the
 * next.
 */
#include "imagefiles/image_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/memory_stream.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

constexpr const char* kMagic = "RAW ";

// A raw file in memory and a reader bound to it.
class ImageReaderTest : public testing::Test {
protected:
    // The stream is opened on m_file's data pointer, so the bytes are kept in a member; calling
    // Open again replaces file, stream and reader together.
    void Open(const ImageHeader& header, const std::vector<std::uint8_t>& rows) {
        m_file = MakeRawFile(kMagic, header, rows);
        m_stream.reset(NewMemoryStreamOn(m_file.data(), m_file.size()));
        m_reader = CreateRawReader(kMagic);
        m_reader->Bind(m_stream.get());
    }
    // Two rows of two 24-bit RGB pixels (blue in the lowest byte).
    void OpenRgb() {
        ImageHeader header;
        header.Set(2, 2, kPixelFormatRGB24, 96, 96);
        // Twelve bytes: the first six are row 0 and the last six row 1, as the read tests get them
        // back.
        Open(header, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    }
    void TearDown() override {
        DeleteImageReader(m_reader);
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
    }
    Stream& stream() { return *m_stream; }

    std::unique_ptr<ImageReader> m_reader;

private:
    std::vector<std::uint8_t> m_file;
    StreamPtr m_stream;
};

// Copies GetByteCount bytes from the line's data, so a row compares as a vector.
std::vector<std::uint8_t> Bytes(const ImageLine& line) {
    return {line.GetData(), line.GetData() + line.GetByteCount()};
}

TEST_F(ImageReaderTest, StatesFollowTheProtocol) {
    OpenRgb();
    EXPECT_EQ(m_reader->Status().GetState(), ImageIOState::kBound);
    ASSERT_TRUE(m_reader->Begin());
    EXPECT_EQ(m_reader->Status().GetState(), ImageIOState::kOpen);
    ASSERT_NE(m_reader->GetHeader(), nullptr);
    // Open was given 96 dpi, yet 72 comes back, so the resolution read is not taken from the
    // header handed to MakeRawFile.
    EXPECT_EQ(m_reader->GetHeader()->GetXResolution(), 72.0);
    m_reader->Finish();
    EXPECT_EQ(m_reader->Status().GetState(), ImageIOState::kFinished);
    // After Finish the reader hands out no header.
    EXPECT_EQ(m_reader->GetHeader(), nullptr);
}

TEST_F(ImageReaderTest, RowsInTheReadersTypeComeStraightAndThenStop) {
    OpenRgb();
    ASSERT_TRUE(m_reader->Begin());
    ImageLine line(2, kPixelFormatRGB24);
    ASSERT_TRUE(m_reader->ReadRow(line));
    EXPECT_EQ(Bytes(line), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(m_reader->ReadRow(line));
    EXPECT_EQ(Bytes(line), (std::vector<std::uint8_t>{7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(m_reader->ReadRow(line));  // past the end, nothing reported
    // The failed read past the end does not move the row count beyond the image's two rows.
    EXPECT_EQ(m_reader->GetRow(), 2u);
}

TEST_F(ImageReaderTest, RowsAreConvertedToTheCallersType) {
    OpenRgb();
    ASSERT_TRUE(m_reader->Begin());
    ImageLine bgr(2, kPixelFormatBGR24);
    ASSERT_TRUE(m_reader->ReadRow(bgr));
    // Each 3-byte pixel is reversed: 1,2,3 becomes 3,2,1.
    EXPECT_EQ(Bytes(bgr), (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
    ImageLine argb(2, kPixelFormatARGB32);
    ASSERT_TRUE(m_reader->ReadRow(argb));
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(argb.GetData());
    // The second call reads row 1, whatever type the line has; bytes 7,8,9 with blue lowest become
    // 0xFF090807, alpha filled with 0xFF.
    EXPECT_EQ(pixels[0], 0xFF090807u);
    EXPECT_EQ(pixels[1], 0xFF0C0B0Au);
}

TEST_F(ImageReaderTest, PalettedRowsExpandThroughThePalette) {
    ImageHeader header;
    header.Set(3, 1, kPixelFormatPaletted4, 96, 96);
    (*header.GetPalette())[1] = 0xFF102030u;
    (*header.GetPalette())[15] = 0xFFFFFFFFu;
    // Per the comment, the first byte's low nibble (1) is pixel 0 and its high nibble (15) pixel
    // 1.
    Open(header, {0xF1, 0x00});  // pixels 1, 15, 0
    ASSERT_TRUE(m_reader->Begin());
    ImageLine rgb(3, kPixelFormatRGB24);
    ASSERT_TRUE(m_reader->ReadRow(rgb));
    // Entry 0xFF102030 comes out blue first as 30,20,10; index 0 was never set and reads as black.
    EXPECT_EQ(Bytes(rgb), (std::vector<std::uint8_t>{0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

TEST_F(ImageReaderTest, CallerLineOfAnotherWidthIsNeverOverrun) {
    OpenRgb();
    ASSERT_TRUE(m_reader->Begin());
    // The same type but narrower: the row goes through the reader's own line and only one pixel is copied.
    std::uint8_t narrow[4] = {0, 0, 0, 0xEE};
    ImageLine line(1, kPixelFormatRGB24, narrow);
    ASSERT_TRUE(m_reader->ReadRow(line));
    // Only three bytes are written, so the 0xEE after them is untouched.
    EXPECT_EQ((std::vector<std::uint8_t>(narrow, narrow + 4)), (std::vector<std::uint8_t>{1, 2, 3, 0xEE}));
    // Wider: only the file's pixels are written.
    std::uint8_t wide[9] = {0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE};
    ImageLine wideLine(3, kPixelFormatBGR24, wide);
    ASSERT_TRUE(m_reader->ReadRow(wideLine));
    // Row 1 is converted into the first two pixels; the third keeps its 0xEE bytes.
    EXPECT_EQ((std::vector<std::uint8_t>(wide, wide + 9)),
              (std::vector<std::uint8_t>{9, 8, 7, 12, 11, 10, 0xEE, 0xEE, 0xEE}));
}

TEST_F(ImageReaderTest, FailedRowAdvancesAndLaterRowsFailToo) {
    ImageHeader header;
    header.Set(4, 3, kPixelFormatGrey8, 96, 96);
    // Rows of a 4-wide Grey8 image are 4 bytes, so five bytes hold row 0 and one byte of row 1.
    Open(header, {1, 2, 3, 4, 5});  // a row and one byte
    ASSERT_TRUE(m_reader->Begin());
    ImageLine line(4, kPixelFormatGrey8);
    EXPECT_TRUE(m_reader->ReadRow(line));
    EXPECT_FALSE(m_reader->ReadRow(line));
    EXPECT_EQ(GetLastImageMessage(), "Unexpected end of file");
    EXPECT_FALSE(m_reader->ReadRow(line));
    // Three calls give a row count of 3: each failed read still counts its row.
    EXPECT_EQ(m_reader->GetRow(), 3u);
}

TEST_F(ImageReaderTest, ProbeIsQuietAndLeavesTheStreamWhereItWas) {
    OpenRgb();
    stream().SeekTo(0);
    // At offset 0 the magic matches, and the stream is put back where it was.
    EXPECT_TRUE(m_reader->Probe());
    EXPECT_EQ(stream().Tell(), 0u);

    ReportImageMessage(kImageReportNote, "before");
    stream().SeekTo(1);
    // At offset 1 the magic does not match; the failure leaves the last message as it was and
    // reporting switched on.
    EXPECT_FALSE(m_reader->Probe());
    EXPECT_EQ(stream().Tell(), 1u);
    EXPECT_EQ(GetLastImageMessage(), "before");
    EXPECT_TRUE(m_reader->Status().GetReportErrors());
}

TEST_F(ImageReaderTest, HeaderOnlyReadCopiesTheHeaderAndRestoresThePosition) {
    OpenRgb();
    ImageHeader header;
    // Works without Begin and restores the stream position.
    ASSERT_TRUE(m_reader->ReadHeaderOnly(header));
    EXPECT_EQ(stream().Tell(), 0u);
    EXPECT_EQ(header.GetWidth(), 2u);
    EXPECT_EQ(header.GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(header.GetIccName(), "ICC Profile");  // a deep copy renames the profile
}

TEST_F(ImageReaderTest, ImagesBeyondTheMemoryLimitAreRefusedBeforeAllocating) {
    struct Case {
        std::uint32_t width, height;
        PixelFormat type;
        std::uint64_t limit;
        const char* message;
    };
    // 100×100×4 is 40000 bytes, one over 39999, and 40000/1024 shows as 39.06 KB; 70000×70000×3 is
    // 14.7e9 bytes, 13.69 GB; the 0xFFFFFFFF case checks that a product beyond 64 bits still gives
    // a message rather than a small size.
    const Case cases[] = {
        {100, 100, kPixelFormatARGB32, 39999, "Out of memory (allocating 39.06 KB, 100 x 100 pixels)"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, kPixelFormatARGB64, kDefaultImageMemoryLimit,
         "Out of memory (allocating 8388608 TB, 4294967295 x 4294967295 pixels)"},
        {70000, 70000, kPixelFormatRGB24, kDefaultImageMemoryLimit,
         "Out of memory (allocating 13.69 GB, 70000 x 70000 pixels)"},
    };
    for (const Case& c : cases) {
        ImageHeader header;
        header.Set(c.width, c.height, c.type, 96, 96);
        Open(header, {});
        SetImageMemoryLimit(c.limit);
        EXPECT_FALSE(m_reader->Begin());
        // A refused Begin leaves the reader Idle, not Bound.
        EXPECT_EQ(m_reader->Status().GetState(), ImageIOState::kIdle);
        EXPECT_EQ(m_reader->GetHeader(), nullptr);
        EXPECT_EQ(std::string(GetLastImageMessage().c_str()), c.message);
    }
    // Exactly at the limit is accepted.
    ImageHeader header;
    header.Set(100, 100, kPixelFormatARGB32, 96, 96);
    // 40000 bytes of rows against a limit of 40000: only a larger image is refused.
    Open(header, std::vector<std::uint8_t>(40000));
    SetImageMemoryLimit(40000);
    EXPECT_TRUE(m_reader->Begin());
}

TEST(ImageMemoryLimit, SizesAreComputedWithoutWrapping) {
    // Nine 1-bit pixels round up to 2 bytes a row, times 2 rows.
    EXPECT_EQ(DecodedImageBytes(9, 2, kPixelFormatPaletted1), 4u);
    // About 34e9 bytes, more than 32 bits can hold.
    EXPECT_EQ(DecodedImageBytes(65500, 65500, kPixelFormatARGB64), std::uint64_t{65500} * 65500 * 8);
    EXPECT_EQ(GetImageMemoryLimit(), kDefaultImageMemoryLimit);
    // 32768×32768×4 is exactly 2^32 and fits; one more row does not, so the default limit is 4 GiB
    // give or take less than a row.
    EXPECT_TRUE(ImageFitsMemoryLimit(32768, 32768, kPixelFormatARGB32));  // exactly 4 GiB
    EXPECT_FALSE(ImageFitsMemoryLimit(32768, 32769, kPixelFormatARGB32));
}

}  // namespace
