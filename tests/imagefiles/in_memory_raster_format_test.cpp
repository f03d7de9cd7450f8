/*
 * Checks the hidden in-memory raster format: what its descriptor and its writer report, that its
 * reader refuses a stream without posting any report message, and that rows handed to its writer,
 * taken from the raster its stream covers, come out unchanged.
 */
#include "imagefiles/codecs/in_memory_raster_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/base/memory_stream.h"
#include "foundation/base/raster.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_report.h"

namespace {

TEST(InMemoryRasterFormat, Descriptor) {
    const auto format = CreateInMemoryRasterFormat();
    EXPECT_TRUE(format->IsHidden());
    EXPECT_STREQ(format->GetName(), "QorImage");
    EXPECT_STREQ(format->GetExtensions(), "qorimage");
    EXPECT_EQ(format->GetMacType(), MacFileType("QORI"));
    const auto writer = format->CreateWriter();
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->IsBottomUp());
    EXPECT_TRUE(writer->SupportsLargeImages());
    EXPECT_EQ(writer->GetPixelTypeCount(), 4u);
}

TEST(InMemoryRasterFormat, NothingCanBeReadAndNothingIsSaid) {
    const auto format = CreateInMemoryRasterFormat();
    // Sixteen zero bytes give the reader something to look at. The note posted just before lets
    // the test tell whether any of the three calls replaced the last message.
    std::uint8_t bytes[16] = {};
    StreamPtr stream(NewMemoryStreamOn(bytes, sizeof bytes));
    ReportImageMessage(kImageReportNote, "unchanged");
    auto reader = format->CreateReaderFor(stream.get());
    EXPECT_FALSE(reader->Begin());
    EXPECT_FALSE(reader->Probe());
    ImageHeader header;
    EXPECT_FALSE(reader->ReadHeaderOnly(header));
    EXPECT_EQ(GetLastImageMessage(), "unchanged");
    DeleteImageReader(reader);
}

// The preview's use: rows whose lines point into the raster arrive in place and stay as they are.
TEST(InMemoryRasterFormat, RowsWrittenOverTheRasterStayInPlace) {
    ImageFormatRegistry::Register(&CreateInMemoryRasterFormat);
    Raster raster(3, 2, kPixelFormatRGB32);
    // Each pixel is 0x00010203 times its 1-based index, so all six differ; the last, at (2, 1), is
    // 6 × 0x00010203 = 0x00060C12.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            raster.SetPixel(x, y, 0x00010203u * static_cast<std::uint32_t>(x + 3 * y + 1));
    // Snapshot of the pixels taken before writing, compared row by row once the writer finishes.
    Raster before(raster, true);

    auto writer = ImageFormatRegistry::CreateWriterFor("qorimage");
    ASSERT_NE(writer, nullptr);
    const PixelFormat stored = ChooseBestPixelType(writer->GetPixelTypes(), kPixelFormatRGB32);
    EXPECT_EQ(stored, kPixelFormatRGB32);
    ImageHeader header;
    header.Set(3, 2, stored, 99, 99);
    // The stream covers the raster's own two rows, so each row written lands on the bytes it was
    // taken from.
    StreamPtr stream(NewMemoryStreamOn(raster.FirstRow(), static_cast<std::size_t>(raster.Stride()) * 2));
    ASSERT_TRUE(writer->Begin(std::move(stream), header));
    EXPECT_EQ(writer->GetHeader()->GetXResolution(), 99.0);
    for (int y = 0; y < 2; ++y) {
        ImageLine line(3, stored, raster.Row(y));
        ASSERT_TRUE(writer->WriteRow(line));
    }
    EXPECT_TRUE(writer->Finish());
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(raster.Row(y), before.Row(y), raster.RowBytes()), 0) << y;
    // Empties the registry that Register filled at the start of the test.
    ImageFormatRegistry::UnregisterAll();
}

}  // namespace
