#include "engine/corvane/corvane_method_params.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/fake_method_job.h"
#include "engine/recording_row_io.h"
#include "engine/unsharp_mask.h"

namespace {

using Pixel = std::array<std::uint8_t, kCorvanePixelBytes>;

// The hand-over of one run between a source, a sink behind a pass-through unsharp-mask stage and a job.
struct HandOver {
    MemoryRowIO& source;
    RecordingRowIO sink;
    UnsharpMaskPostProcess stage{sink};
    FakeMethodJob job;
    CorvaneMethod::RunParams params;

    HandOver(MemoryRowIO& input, const FloatRect& sourceRect, const IntRect& target)
        : source(input),
          sink(input.GetPixelType(), static_cast<std::uint32_t>(target.width),
               static_cast<std::uint32_t>(target.height)),
          params(input, sourceRect, stage, sink, target, job) {
        stage.Prepare(target, sink.GetWorkingPixelType());
    }

    // Region row y read into pixels first filled with 0xEE.
    std::vector<Pixel> Read(std::int32_t y) {
        std::vector<Pixel> line(static_cast<std::size_t>(params.GetRegion().width), Pixel{0xEE, 0xEE, 0xEE, 0xEE});
        EXPECT_TRUE(params.ReadSourceLine(y, line.front().data()));
        return line;
    }
};

TEST(CorvaneLineHandOverTest, SourceSamplesBecomeHighBytesAndEdgesRepeat) {
    MemoryRowIO source(kPixelFormatRGB48, 2, 1);
    SetSamples(source, 0, {0x12FF, 0x3400, 0xFFFF, 0x0001, 0x80FF, 0x7F00});
    HandOver run(source, FloatRect(0, 0, 2, 1), IntRect(0, 0, 2, 1));
    EXPECT_EQ(run.params.channels, 3);
    run.params.SetRegion(-1, 0, 4, 1);
    // Byte 3 carries no channel and is left as it was.
    const std::vector<Pixel> expected = {
        {0x12, 0x34, 0xFF, 0xEE}, {0x12, 0x34, 0xFF, 0xEE}, {0x00, 0x80, 0x7F, 0xEE}, {0x00, 0x80, 0x7F, 0xEE}};
    EXPECT_EQ(run.Read(0), expected);
}

// Rows are limited to 0 .. the floor of the source rectangle's bottom: rows further down repeat that row even
// where the image goes on.
TEST(CorvaneLineHandOverTest, RowsStayWithinTheTopOfTheImageAndTheRectanglesBottomRow) {
    MemoryRowIO source(kPixelFormatGrey16, 1, 8);
    for (std::int32_t y = 0; y < 8; ++y)
        SetSamples(source, y, {static_cast<std::uint16_t>(y << 8)});
    struct Case {
        FloatRect rect;
        std::int32_t regionTop;
        std::vector<std::uint8_t> rows;  // rows read for region rows 0 to 7
    };
    const Case cases[] = {
        {FloatRect(0, 1, 1, 2.5), -2, {0, 0, 0, 1, 2, 3, 3, 3}},
        {FloatRect(0, 0, 1, 3), -1, {0, 0, 1, 2, 3, 3, 3, 3}},  // a whole bottom edge reads the row below it
        {FloatRect(0, 2.75f, 1, 4.5f), 1, {1, 2, 3, 4, 5, 6, 7, 7}},
    };
    for (const Case& c : cases) {
        HandOver run(source, c.rect, IntRect(0, 0, 1, 1));
        run.params.SetRegion(0, c.regionTop, 1, 8);
        std::vector<std::uint8_t> rows;
        for (std::int32_t y = 0; y < 8; ++y)
            rows.push_back(run.Read(y).front()[0]);
        EXPECT_EQ(rows, c.rows) << "rectangle from " << c.rect.y;
    }
}

TEST(CorvaneLineHandOverTest, OutputBytesBecomeFullRangeSamplesInTheSinksRow) {
    MemoryRowIO source(kPixelFormatAlphaGrey16, 2, 2);
    HandOver run(source, FloatRect(0, 0, 2, 2), IntRect(0, 0, 2, 4));
    const Pixel line[] = {{0, 255, 9, 9}, {1, 128, 9, 9}};
    EXPECT_TRUE(run.params.WriteOutputLine(2, line[0].data()));
    EXPECT_EQ(run.sink.rows, std::vector<std::int32_t>{2});
    EXPECT_EQ(SamplesOf(run.sink, 2), (std::vector<std::uint16_t>{0, 65535, 257, 128 * 257}));
    EXPECT_FLOAT_EQ(run.params.passProgress, 0.5f);
}

TEST(CorvaneLineHandOverTest, BothWaysAnswerWhetherTheJobGoesOn) {
    MemoryRowIO source(kPixelFormatGrey16, 1, 1);
    HandOver run(source, FloatRect(0, 0, 1, 1), IntRect(0, 0, 1, 1));
    run.params.SetRegion(0, 0, 1, 1);
    Pixel pixel{};
    run.job.AbortAfterPolls(1);
    EXPECT_TRUE(run.params.ReadSourceLine(0, pixel.data()));
    EXPECT_FALSE(run.params.ReadSourceLine(0, pixel.data()));
    EXPECT_FALSE(run.params.WriteOutputLine(0, pixel.data()));
    EXPECT_TRUE(run.params.TestAbort());
    EXPECT_EQ(run.job.GetPollCount(), 4u);
}

}  // namespace
