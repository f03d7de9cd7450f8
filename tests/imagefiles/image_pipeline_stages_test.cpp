// The two ends of a save's pipeline: an input decoded ahead on its own thread (whole, or only the part that
// a crop and a mirror keep), and rows written behind on another. Each delivers exactly what the plain load
// (cropped and mirrored) or the plain writer would, in order; a failure or a stop ends its thread within a
// row.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/base/raster.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_read_ahead.h"
#include "imagefiles/image_report.h"
#include "imagefiles/image_write_behind.h"
#include "imagefiles/image_writer.h"
#include "tests/imagefiles/test_image_formats.h"
#include "tests/support/process_threads.h"

namespace {

constexpr std::uint32_t kWidth = 37;
constexpr std::uint32_t kHeight = 300;
// Far longer than a few hundred short rows take to be written, even by a sanitized build on a busy machine.
constexpr std::chrono::seconds kQueueingDeadline{10};

std::vector<std::uint8_t> Rows(std::uint32_t height) {
    std::vector<std::uint8_t> rows(std::size_t{kWidth} * 3 * height);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i * 7 + i / 111);
    return rows;
}

class ImagePipelineStagesTest : public testing::Test {
protected:
    void SetUp() override { RegisterProgramTestFormats(); }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }

    // A raw 24-bit file of kWidth x height pixels in a test stream; with `cut`, that many bytes go missing
    // from its end.
    static std::shared_ptr<TestStreamState> RawFile(std::uint32_t height, std::size_t cut = 0) {
        ImageHeader header;
        header.Set(kWidth, height, kPixelFormatRGB24, 72, 72);
        auto state = std::make_shared<TestStreamState>();
        state->bytes = MakeRawFile(ProgramFormatSpecs()[0].magic, header, Rows(height));
        state->bytes.resize(state->bytes.size() - cut);
        return state;
    }
};

TEST_F(ImagePipelineStagesTest, ReadAheadGivesTheRowsOfAWholeLoadInEveryType) {
    for (const PixelFormat type : {kPixelFormatNone, kPixelFormatRGB48, kPixelFormatGrey8}) {
        SCOPED_TRACE(type);
        const ImageHandle whole = LoadImageFile(TestStream::OpenOwned(RawFile(kHeight)).get(), type);
        ASSERT_TRUE(whole.IsOk());
        std::unique_ptr<ImageReadAhead> load = ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kHeight)), type, {});
        ASSERT_TRUE(load);
        EXPECT_EQ(load->RequestedType(), type);
        ASSERT_EQ(load->Image().GetPixelType(), whole.GetPixelType());
        const std::size_t rowBytes = ImageLine::ByteCount(kWidth, whole.GetPixelType());
        // Rows read as soon as each is there, the last one first.
        for (int y = static_cast<int>(kHeight) - 1; y >= 0; --y) {
            ASSERT_TRUE(load->WaitForRow(y, {}));
            EXPECT_EQ(std::memcmp(load->Image().GetRow(y), whole.GetRow(y), rowBytes), 0) << y;
        }
        EXPECT_TRUE(load->Finish());
        EXPECT_FALSE(load->Failed());
    }
}

// Parts as a crop and a left-to-right flip ask for them: the top rows, a band whose left edge splits a byte
// of a 1-bit row, the whole image, a single pixel, and one reaching past the image (clipped to it).
TEST_F(ImagePipelineStagesTest, ReadAheadOfAPartGivesWhatAWholeLoadCroppedAndMirroredGives) {
    struct Case {
        IntRect asked;
        IntRect kept;
    };
    const Case cases[] = {
        {IntRect(0, 0, kWidth, 120), IntRect(0, 0, kWidth, 120)},
        {IntRect(13, 40, 19, 200), IntRect(13, 40, 19, 200)},
        {IntRect(0, 0, kWidth, kHeight), IntRect(0, 0, kWidth, kHeight)},
        {IntRect(36, 299, 1, 1), IntRect(36, 299, 1, 1)},
        {IntRect(30, 250, 20, 100), IntRect(30, 250, 7, 50)},
    };
    for (const PixelFormat type : {kPixelFormatNone, kPixelFormatRGB48, kPixelFormatGrey1}) {
        const ImageHandle whole = LoadImageFile(TestStream::OpenOwned(RawFile(kHeight)).get(), type);
        ASSERT_TRUE(whole.IsOk());
        for (const Case& c : cases) {
            for (const bool mirrored : {false, true}) {
                SCOPED_TRACE(testing::Message() << type << " (" << c.asked.x << ", " << c.asked.y << ", "
                                                << c.asked.width << ", " << c.asked.height << ") " << mirrored);
                Raster expected;
                ASSERT_TRUE(expected.AttachSubRect(*whole.GetRaster(), c.kept) && expected.MakeOwnCopy());
                expected.Transform(0, mirrored);
                // The rows below the part are missing from the file: they are never read.
                const std::size_t rowsBelow = kHeight - static_cast<std::uint32_t>(c.kept.y + c.kept.height);
                std::unique_ptr<ImageReadAhead> load =
                    ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kHeight, rowsBelow * kWidth * 3)), type, {},
                                          ImageReadAhead::Part{c.asked, mirrored});
                ASSERT_TRUE(load);
                EXPECT_TRUE(load->KeepsPart());
                const Raster& kept = *load->Image().GetRaster();
                ASSERT_EQ(kept.Width(), c.kept.width);
                ASSERT_EQ(kept.Height(), c.kept.height);
                ASSERT_EQ(kept.Format(), whole.GetPixelType());
                for (int y = 0; y < kept.Height(); ++y) {
                    ASSERT_TRUE(load->WaitForRow(y, {}));
                    for (int x = 0; x < kept.Width(); ++x)
                        ASSERT_EQ(kept.GetPixel64(x, y), expected.GetPixel64(x, y)) << x << ", " << y;
                }
                EXPECT_TRUE(load->Finish());
                EXPECT_FALSE(load->Failed());
            }
        }
    }
}

TEST_F(ImagePipelineStagesTest, ReadAheadOfADamagedFileFailsAfterItsLastGoodRow) {
    const ThreadIds before = ProcessThreadIds();
    // Two rows and a bit missing: the last full row is kHeight - 3.
    std::unique_ptr<ImageReadAhead> load =
        ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kHeight, kWidth * 3 * 2 + 5)), kPixelFormatNone, {});
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->WaitForRow(kHeight - 4, {}));
    EXPECT_FALSE(load->WaitForRow(kHeight - 1, {}));
    EXPECT_FALSE(load->Finish());
    EXPECT_TRUE(load->Failed());
    EXPECT_TRUE(NoThreadsBeyond(before));
    // Nothing decodes at all: no load.
    EXPECT_FALSE(
        ImageReadAhead::Start(TestStream::OpenOwned(std::make_shared<TestStreamState>()), kPixelFormatNone, {}));
}

TEST_F(ImagePipelineStagesTest, ReadAheadStopsWhenToldAndAWaiterGivesUpWhenItIsStopped) {
    const ThreadIds before = ProcessThreadIds();
    std::atomic<bool> keepGoing{true};
    std::atomic<int> rowsAsked{0};
    std::unique_ptr<ImageReadAhead> load =
        ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kHeight)), kPixelFormatNone, [&] {
            // The decoding is held after its first rows, as a paused job holds it.
            while (++rowsAsked > 10 && keepGoing)
                std::this_thread::yield();
            return keepGoing.load();
        });
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->WaitForRow(5, {}));
    // A row that does not come: the waiter's own stop ends the wait.
    std::atomic<int> polls{0};
    EXPECT_FALSE(load->WaitForRow(kHeight - 1, [&] { return ++polls == 3; }));
    keepGoing = false;
    EXPECT_FALSE(load->Finish());
    EXPECT_FALSE(load->Failed());
    EXPECT_FALSE(load->WaitForRow(kHeight - 1, {}));
    EXPECT_TRUE(NoThreadsBeyond(before));
    // Dropped part way, a load stops and takes its thread with it.
    load = ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kHeight)), kPixelFormatNone, {});
    load.reset();
    EXPECT_TRUE(NoThreadsBeyond(before));
}

// Large enough for its rows to be given back (17 MiB), and tall enough that the decoding then has to wait
// for the user many times.
constexpr std::uint32_t kTallHeight = 160000;

TEST_F(ImagePipelineStagesTest, ReadAheadThatGivesRowsBackStillGivesEveryRowAndNeverHangs) {
    const ThreadIds before = ProcessThreadIds();
    const std::vector<std::uint8_t> expected = Rows(kTallHeight);
    const std::size_t rowBytes = std::size_t{kWidth} * 3;
    std::unique_ptr<ImageReadAhead> load =
        ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kTallHeight)), kPixelFormatRGB24, {});
    ASSERT_TRUE(load);
    // Read in order, each row given back a little after it was read, as the resampling does.
    for (int y = 0; y < static_cast<int>(kTallHeight); ++y) {
        ASSERT_TRUE(load->WaitForRow(y, {}));
        ASSERT_EQ(std::memcmp(load->Row(y), expected.data() + rowBytes * static_cast<std::size_t>(y), rowBytes), 0)
            << y;
        if (y % 500 == 0)
            load->ReleaseRowsBefore(y - 40);
    }
    EXPECT_TRUE(load->RowsReleased());
    EXPECT_TRUE(load->Finish());

    // A small image stays whole.
    load = ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kHeight)), kPixelFormatRGB24, {});
    ASSERT_TRUE(load->WaitForRow(100, {}));
    load->ReleaseRowsBefore(100);
    EXPECT_FALSE(load->RowsReleased());
    EXPECT_TRUE(load->Finish());

    // A user that stops asking part way still sees the whole file decoded, and a stop ends a waiting
    // decoding within its wait.
    load = ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kTallHeight)), kPixelFormatRGB24, {});
    ASSERT_TRUE(load->WaitForRow(2000, {}));
    load->ReleaseRowsBefore(1000);
    EXPECT_TRUE(load->Finish());
    EXPECT_FALSE(load->Failed());
    load = ImageReadAhead::Start(TestStream::OpenOwned(RawFile(kTallHeight)), kPixelFormatRGB24, {});
    ASSERT_TRUE(load->WaitForRow(2000, {}));
    load->ReleaseRowsBefore(1000);
    load.reset();
    EXPECT_TRUE(NoThreadsBeyond(before));
}

// A mirrored part of a large image gives its rows back as the whole image does: 156000 of its rows still
// make 17 MiB.
TEST_F(ImagePipelineStagesTest, ReadAheadOfALargePartGivesItsRowsBack) {
    const std::vector<std::uint8_t> file = Rows(kTallHeight);
    const IntRect part(0, 2000, kWidth, 156000);
    std::unique_ptr<ImageReadAhead> load = ImageReadAhead::Start(
        TestStream::OpenOwned(RawFile(kTallHeight)), kPixelFormatRGB24, {}, ImageReadAhead::Part{part, true});
    ASSERT_TRUE(load);
    for (int y = 0; y < part.height; ++y) {
        ASSERT_TRUE(load->WaitForRow(y, {}));
        const std::uint8_t* fileRow = file.data() + std::size_t{kWidth} * 3 * static_cast<std::size_t>(part.y + y);
        const std::uint8_t* row = load->Row(y);
        for (std::uint32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(std::memcmp(row + 3 * x, fileRow + 3 * (kWidth - 1 - x), 3), 0) << x << ", " << y;
        if (y % 500 == 0)
            load->ReleaseRowsBefore(y - 40);
    }
    EXPECT_TRUE(load->RowsReleased());
    EXPECT_TRUE(load->Finish());
}

// A raw writer over a test stream, begun on a kWidth x height 24-bit image.
struct BegunWriter {
    explicit BegunWriter(std::uint32_t height) : state(std::make_shared<TestStreamState>()) {
        writer = CreateRawWriter(ProgramFormatSpecs()[0].magic, {kPixelFormatRGB24});
        ImageHeader header;
        header.Set(kWidth, height, kPixelFormatRGB24, 72, 72);
        EXPECT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
    }

    std::shared_ptr<TestStreamState> state;
    std::unique_ptr<ImageWriter> writer;
};

// Queues the rows of Rows(height) one by one; answers how many were taken.
std::uint32_t QueueRows(ImageWriteBehind& queue, std::uint32_t height) {
    const std::vector<std::uint8_t> rows = Rows(height);
    // A writer that is never woken leaves the ring full: the rows stop coming and the test fails, where it
    // would wait for ever.
    const auto deadline = std::chrono::steady_clock::now() + kQueueingDeadline;
    const auto overdue = [deadline] { return std::chrono::steady_clock::now() > deadline; };
    for (std::uint32_t y = 0; y < height; ++y) {
        ImageLine* line = queue.NextLine(overdue);
        if (!line)
            return y;
        std::memcpy(line->GetData(), rows.data() + std::size_t{y} * kWidth * 3, kWidth * 3);
        if (!queue.Queue())
            return y;
    }
    return height;
}

TEST_F(ImagePipelineStagesTest, WriteBehindHandsTheWriterEveryRowInOrder) {
    const ThreadIds before = ProcessThreadIds();
    for (const std::size_t lines : {1u, 4u, 16u}) {
        SCOPED_TRACE(lines);
        BegunWriter direct(kHeight);
        const std::vector<std::uint8_t> rows = Rows(kHeight);
        for (std::uint32_t y = 0; y < kHeight; ++y)
            ASSERT_TRUE(direct.writer->WriteRow(
                ImageLine(kWidth, kPixelFormatRGB24, const_cast<std::uint8_t*>(rows.data()) + y * kWidth * 3)));
        ASSERT_TRUE(direct.writer->Finish());

        BegunWriter behind(kHeight);
        std::unique_ptr<ImageWriteBehind> queue =
            ImageWriteBehind::Start(*behind.writer, kWidth, kPixelFormatRGB24, lines, {});
        ASSERT_TRUE(queue);
        ASSERT_EQ(QueueRows(*queue, kHeight), kHeight);
        EXPECT_TRUE(queue->Finish());
        EXPECT_EQ(behind.writer->GetRow(), kHeight);
        ASSERT_TRUE(behind.writer->Finish());
        EXPECT_EQ(behind.state->bytes, direct.state->bytes);
    }
    EXPECT_TRUE(NoThreadsBeyond(before));
}

// A long ring (a few megabytes of short rows) does not keep the writer idle until half of it is queued: it
// starts after a few rows, so that it keeps pace with the rows from the start instead of being left with
// most of the image when the last row comes.
TEST_F(ImagePipelineStagesTest, WriteBehindWritesTheFirstFewRowsOfALongRingAtOnce) {
    BegunWriter behind(kHeight);
    std::atomic<std::uint32_t> rowsTaken{0};
    std::unique_ptr<ImageWriteBehind> queue =
        ImageWriteBehind::Start(*behind.writer, kWidth, kPixelFormatRGB24, 64, [&] {
            ++rowsTaken;
            return true;
        });
    ASSERT_TRUE(queue);
    // The second time the writer surely waits for rows: it has written the first ones.
    constexpr std::uint32_t kFewRows = 8;
    for (const std::uint32_t taken : {kFewRows, 2 * kFewRows}) {
        ASSERT_EQ(QueueRows(*queue, kFewRows), kFewRows);
        const auto deadline = std::chrono::steady_clock::now() + kQueueingDeadline;
        while (rowsTaken < taken && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(rowsTaken, taken);
    }
    queue->Stop();
}

TEST_F(ImagePipelineStagesTest, WriteBehindReportsARefusedRowAndStopsTakingRows) {
    const ThreadIds before = ProcessThreadIds();
    BegunWriter behind(kHeight);
    std::unique_ptr<ImageWriteBehind> queue = ImageWriteBehind::Start(*behind.writer, kWidth, kPixelFormatRGB24, 4, {});
    ASSERT_TRUE(queue);
    // A short write, not retried (no write-failure handler): the writer refuses the row.
    behind.state->shortNextWrite = 3;
    EXPECT_LT(QueueRows(*queue, kHeight), kHeight);
    EXPECT_FALSE(queue->Finish());
    EXPECT_LT(behind.writer->GetRow(), kHeight);
    EXPECT_TRUE(NoThreadsBeyond(before));
}

// Memory that the writer does not find (std::bad_alloc on the writing thread) refuses the row instead of
// ending the process, and the owner hears that memory ran out, to tell it.
TEST_F(ImagePipelineStagesTest, WriteBehindTellsItsOwnerThatTheWriterRanOutOfMemory) {
    const ThreadIds before = ProcessThreadIds();
    BegunWriter behind(kHeight);
    std::unique_ptr<ImageWriteBehind> queue = ImageWriteBehind::Start(*behind.writer, kWidth, kPixelFormatRGB24, 4, {});
    ASSERT_TRUE(queue);
    behind.state->outOfMemoryOnNextWrite = true;
    EXPECT_LT(QueueRows(*queue, kHeight), kHeight);
    EXPECT_FALSE(queue->Finish());
    EXPECT_TRUE(queue->RanOutOfMemory());
    EXPECT_LT(behind.writer->GetRow(), kHeight);
    queue.reset();
    EXPECT_TRUE(NoThreadsBeyond(before));
}

TEST_F(ImagePipelineStagesTest, WriteBehindStopsWithinARowWhileTheWriterIsHeld) {
    const ThreadIds before = ProcessThreadIds();
    for (const bool byStop : {false, true}) {
        SCOPED_TRACE(byStop);
        BegunWriter behind(kHeight);
        std::atomic<bool> held{true};
        std::atomic<bool> holding{false};
        // The writing thread is held before its third row, as a paused job holds it.
        std::atomic<int> rows{0};
        std::unique_ptr<ImageWriteBehind> queue =
            ImageWriteBehind::Start(*behind.writer, kWidth, kPixelFormatRGB24, 4, [&] {
                if (++rows < 3)
                    return true;
                holding = true;
                while (held)
                    std::this_thread::yield();
                return !byStop;
            });
        ASSERT_TRUE(queue);
        // The ring fills behind the held row; the producer's own stop ends its wait for a free line.
        std::uint32_t queued = 0;
        for (; queued < kHeight; ++queued) {
            ImageLine* line = queue->NextLine([&] { return holding.load(); });
            if (!line)
                break;
            ASSERT_TRUE(queue->Queue());
        }
        EXPECT_EQ(queued, 2u + 4u);
        held = false;
        if (byStop) {
            EXPECT_FALSE(queue->Finish());
            EXPECT_EQ(behind.writer->GetRow(), 2u);
        } else {
            queue->Stop();
            EXPECT_LE(behind.writer->GetRow(), queued);
        }
        EXPECT_EQ(queue->NextLine({}), nullptr);
        queue.reset();
    }
    EXPECT_TRUE(NoThreadsBeyond(before));
}

// The producer's question whether to stop is asked unlocked, after a wait ran out: lines the writer frees
// meanwhile are still handed out, so that a busy machine cannot make the ring look full to a stop.
TEST_F(ImagePipelineStagesTest, WriteBehindHandsOutLinesFreedWhileItAskedWhetherToStop) {
    BegunWriter behind(kHeight);
    std::atomic<bool> held{true};
    std::atomic<bool> atThirdRow{false};
    std::atomic<int> rows{0};
    // The writer waits before its first row until it is let go.
    std::unique_ptr<ImageWriteBehind> queue =
        ImageWriteBehind::Start(*behind.writer, kWidth, kPixelFormatRGB24, 4, [&] {
            if (++rows == 3)
                atThirdRow = true;
            while (rows == 1 && held)
                std::this_thread::yield();
            return true;
        });
    ASSERT_TRUE(queue);
    ASSERT_EQ(QueueRows(*queue, 4), 4u);
    // Asked with the ring full: the writer is let go and frees two lines before the answer, which is to stop.
    const auto letTwoRowsThrough = [&] {
        held = false;
        while (!atThirdRow)
            std::this_thread::yield();
        return true;
    };
    EXPECT_NE(queue->NextLine(letTwoRowsThrough), nullptr);
    queue->Stop();
}

}  // namespace
