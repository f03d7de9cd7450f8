// Files built to keep a reader busy: however large they are made, the reader walks no further than a real
// image needs (255 ICC pieces, 500 scans, 100 000 images) and then opens the file or refuses it; and a
// reader at work on one ends as soon as its thread's read-stop question says so. The work is counted
// through that question, which the readers ask as they walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"
#include "tests/imagefiles/codecs/hostile_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const auto kJpeg = CreateJpegFormat();
const auto kGif = CreateGifFormat();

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
    {"scans", *kJpeg, hostile_files::JpegWithScans, 500, {501, 20000}, kTooManyScansMessage},
    // GIF refusals carry no message: the caller says that the file could not be opened.
    {"images", *kGif, hostile_files::GifWithImages, 100000, {100001, 400000}, ""},
};

struct Reading {
    std::string refusal;  // "(opened)" when the file opened and every row was read
    unsigned polls = 0;  // how often the reader asked whether to stop
    std::uint32_t iccSize = 0;
    std::vector<std::string> warnings;
};

// Reads the file whole, answering "stop" at the poll numbered stopAt (never with 0).
Reading Read(const ImageFormat& format, Bytes file, unsigned stopAt = 0) {
    Reading reading;
    const ReadStopScope stop([&reading, stopAt] { return ++reading.polls == stopAt; });
    SetImageWarningHandler([&reading](const char* text) { reading.warnings.emplace_back(text); });
    ReportImageMessage(kImageReportNote, "");
    StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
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

// The repeated numbers break the profile: the file opens without one, with the library's warning, and of
// its markers the reader takes one more than a whole profile has, the one that breaks it.
TEST(BoundedReading, IccMarkersPastAWholeProfileAreLeftAfterOneWarning) {
    const Reading whole = Read(*kJpeg, hostile_files::JpegWithIccMarkers(255));
    const Reading flood = Read(*kJpeg, hostile_files::JpegWithIccMarkers(100000));
    EXPECT_EQ(flood.iccSize, 0u);
    EXPECT_EQ(flood.warnings, std::vector<std::string>{"Corrupt JPEG data: bad ICC marker"});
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

}  // namespace
