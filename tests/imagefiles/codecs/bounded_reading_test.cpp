// Files built to keep a reader busy: however large they are made, the reader does no more work than a real
// image needs (255 ICC pieces, twenty passes of scans over the image, 100 000 images, the rows a truncated
// file holds, the file's bytes read a chunk at a time) and then opens the file or refuses it, saying why in
// the program's own words; and a reader at work on one ends as soon as its thread's read-stop question says
// so. The work is counted through that question, which the readers ask as they walk, and through the calls
// into the stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"
#include "tests/imagefiles/codecs/hostile_files.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const auto kJpeg = CreateJpegFormat();
const auto kGif = CreateGifFormat();

// A truncated JPEG whose scan stops short at an end-of-image marker, as a file cut and closed again would.
Bytes ClosedTruncatedJpegOfRows(std::size_t rows) {
    Bytes file = hostile_files::TruncatedJpegOfRows(rows);
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

struct Form {
    const char* name;
    const ImageFormat& format;
    Bytes (*make)(std::size_t count);
    std::size_t atLimit;  // the most markers, scans or images a real file may have
    std::size_t pastLimit[2];  // just past the limit, and far past it
    std::string refusal;  // past the limit: "(opened)", or the message of the refusal
};

const Form kForms[] = {
    {"ICC markers", *kJpeg, hostile_files::JpegWithIccMarkers, 255, {256, 100000}, "(opened)"},
    // Each scan of the 8 x 8 grey image passes over all of it.
    {"scans", *kJpeg, hostile_files::JpegWithScans, 20, {21, 20000}, kTooManyScansMessage},
    {"images", *kGif, hostile_files::GifWithImages, 100000, {100001, 400000}, kTooManyImagesMessage},
};

struct Reading {
    std::string refusal;  // "(opened)" when the file opened and every row was read
    unsigned polls = 0;  // how often the reader asked whether to stop
    std::size_t streamReads = 0;  // calls into the stream
    std::uint32_t iccSize = 0;
    std::vector<std::string> warnings;
};

// Reads the file whole, answering "stop" at the poll numbered stopAt (never with 0).
Reading Read(const ImageFormat& format, Bytes file, unsigned stopAt = 0) {
    Reading reading;
    const ReadStopScope stop([&reading, stopAt] { return ++reading.polls == stopAt; });
    SetImageWarningHandler([&reading](const char* text) { reading.warnings.emplace_back(text); });
    ReportImageMessage(kImageReportNote, "");
    auto state = std::make_shared<TestStreamState>();
    state->bytes = std::move(file);
    StreamPtr stream = TestStream::OpenOwned(state);
    std::unique_ptr<ImageReader> reader = format.CreateReaderFor(stream.get());
    bool opened = reader->Begin();
    if (opened) {
        reading.iccSize = reader->GetHeader()->GetIccSize();
        ImageLine line(*reader->GetHeader());
        for (std::uint32_t y = 0; y < reader->GetHeader()->GetHeight() && opened; ++y)
            opened = reader->ReadRow(line);
    }
    DeleteImageReader(reader);
    SetImageWarningHandler({});
    reading.refusal = opened ? "(opened)" : GetLastImageMessage().c_str();
    reading.streamReads = state->reads;
    return reading;
}

TEST(BoundedReading, AFileAtTheLimitOpensWholeAsAnyOther) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const Reading reading = Read(form.format, form.make(form.atLimit));
        EXPECT_EQ(reading.refusal, "(opened)");
        if (form.make == hostile_files::JpegWithIccMarkers) {
            EXPECT_EQ(reading.iccSize, 255u);
            EXPECT_TRUE(reading.warnings.empty());
        }
    }
}

TEST(BoundedReading, PastTheLimitTheWalkEndsAtTheSamePlaceWhateverTheFilesSize) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const Reading justPast = Read(form.format, form.make(form.pastLimit[0]));
        const Reading farPast = Read(form.format, form.make(form.pastLimit[1]));
        EXPECT_EQ(justPast.refusal, form.refusal);
        EXPECT_EQ(farPast.refusal, form.refusal);
        EXPECT_GT(justPast.polls, 0u);
        EXPECT_EQ(farPast.polls, justPast.polls);
    }
}

// The repeated numbers break the profile: the file opens without one, and of its markers the reader takes
// one more than a whole profile has, the one that breaks it. libjpeg's warning about it is its own English
// text and is not passed on.
TEST(BoundedReading, IccMarkersPastAWholeProfileAreLeftSilently) {
    const Reading whole = Read(*kJpeg, hostile_files::JpegWithIccMarkers(255));
    const Reading flood = Read(*kJpeg, hostile_files::JpegWithIccMarkers(100000));
    EXPECT_EQ(flood.iccSize, 0u);
    EXPECT_TRUE(flood.warnings.empty());
    EXPECT_EQ(flood.polls, whole.polls + 1);
}

TEST(BoundedReading, AStopEndsTheReadAtTheQuestionWithoutAMessage) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const Reading reading = Read(form.format, form.make(form.pastLimit[1]), 3);
        EXPECT_EQ(reading.refusal, "");
        EXPECT_EQ(reading.polls, 3u);
    }
}

// Every hostile form ends as it should: opened, or refused with the program's own reason; a file that opens
// damaged says so.
TEST(BoundedReading, EveryHostileFormOpensOrIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        const ImageFormat& format;
        Bytes file;
        std::string outcome;
        std::vector<std::string> warnings;
    };
    const Bytes gif = hostile_files::GifInSubBlocks(64, 1);
    const Case cases[] = {
        {"ICC flood", *kJpeg, hostile_files::JpegWithIccMarkers(100000), "(opened)", {}},
        {"scans past the budget", *kJpeg, hostile_files::JpegWithScans(499), kTooManyScansMessage, {}},
        {"truncated file of 60000 rows",
         *kJpeg,
         hostile_files::TruncatedJpegOfRows(60000),
         "(opened)",
         {kFileTruncatedMessage}},
        {"truncated file closed by its end marker",
         *kJpeg,
         ClosedTruncatedJpegOfRows(60000),
         "(opened)",
         {kFileTruncatedMessage}},
        {"GIF of 100 001 images", *kGif, hostile_files::GifWithImages(100001), kTooManyImagesMessage, {}},
        {"GIF in 1-byte sub-blocks", *kGif, gif, "(opened)", {}},
        {"GIF without its trailer", *kGif, Bytes(gif.begin(), gif.end() - 1), kFileTruncatedMessage, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = Read(c.format, c.file);
        EXPECT_EQ(reading.refusal, c.outcome);
        EXPECT_EQ(reading.warnings, c.warnings);
    }
}

// An image whose data comes one byte per sub-block is read a chunk of the file at a time, as one of full
// sub-blocks is: the calls into the stream follow the file's size, not its count of sub-blocks.
TEST(BoundedReading, AnImageInTinySubBlocksIsReadAChunkAtATime) {
    const Bytes tiny = hostile_files::GifInSubBlocks(512, 1);
    const Bytes full = hostile_files::GifInSubBlocks(512, 255);
    const Reading tinyBlocks = Read(*kGif, tiny);
    const Reading fullBlocks = Read(*kGif, full);
    ASSERT_EQ(tinyBlocks.refusal, "(opened)");
    ASSERT_EQ(fullBlocks.refusal, "(opened)");
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    EXPECT_GT(tiny.size() / 2, 50000u) << "sub-blocks enough to tell a read per block";
    EXPECT_LE(tinyBlocks.streamReads, tiny.size() / kChunk + 10);
    EXPECT_LE(fullBlocks.streamReads, full.size() / kChunk + 10);
}

// A truncated file claiming ever more rows costs the same: libjpeg decodes the rows its data reaches and a
// little beyond, and the rest repeat the first row past them, as libjpeg would have made each one.
TEST(BoundedReading, ATruncatedFileCostsTheRowsItHolds) {
    const Reading few = Read(*kJpeg, hostile_files::TruncatedJpegOfRows(600));
    const Reading many = Read(*kJpeg, hostile_files::TruncatedJpegOfRows(60000));
    EXPECT_EQ(few.refusal, "(opened)");
    EXPECT_EQ(many.refusal, "(opened)");
    EXPECT_EQ(many.polls, few.polls);
    EXPECT_LT(many.polls, 600u);
}

// A scan that stops short at the file's end-of-image marker costs no more: the rows past its data are
// filled as those of a file cut short are.
TEST(BoundedReading, AScanStoppedAtItsEndMarkerCostsTheRowsItHolds) {
    const Reading few = Read(*kJpeg, ClosedTruncatedJpegOfRows(600));
    const Reading many = Read(*kJpeg, ClosedTruncatedJpegOfRows(60000));
    EXPECT_EQ(many.refusal, "(opened)");
    EXPECT_EQ(many.warnings, std::vector<std::string>{kFileTruncatedMessage});
    EXPECT_EQ(many.polls, few.polls);
    EXPECT_LT(many.polls, 600u);
}

}  // namespace
