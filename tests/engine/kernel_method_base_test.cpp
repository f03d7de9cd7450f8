#include "engine/kernel_method_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/interpolation_kernels.h"
#include "engine/kernel_methods.h"
#include "interpolation_test_support.h"

namespace {

class InterpolationCoreTest : public testing::TestWithParam<InterpolationExecution> {};

INSTANTIATE_TEST_SUITE_P(Executions, InterpolationCoreTest, testing::ValuesIn(kExecutions), ExecutionTestName);

// Enlarging a 100-pixel-wide source from sx = 0 to 200 pixels with four taps: the first output pixel is
// centred at -0.25, its taps are the source columns -2 to 1 at distances -1.75, -0.75, 0.25 and 1.25.
TEST(InterpolationGeometryTest, WorkedExampleOfTheFirstOutputPixel) {
    const std::optional<ResampleGeometry> g = MakeResampleGeometry(FloatRect(0, 0, 100, 1), IntRect(0, 0, 200, 1), 4);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->columns.step, 32768);
    EXPECT_EQ(g->columns.start, -16384);
    EXPECT_EQ(g->bandFirstColumn, -2);
    EXPECT_EQ(g->columns.FirstTap(0), -2);
    EXPECT_EQ(g->BandColumn(0), 0u);
    EXPECT_EQ(g->bandWidth, 104u);

    TestKernelMethod method(4, kCatmullRomKernel.value);
    auto source = std::make_unique<MemoryRowIO>(kPixelFormatGrey16, 100, 1);
    Resize(method, *source, FloatRect(0, 0, 100, 1), 200, 1, {true, 1});
    const std::vector<double> firstPixel(method.distances.begin(), method.distances.begin() + 8);
    // The row's weights first (the row is centred on source row 0), then the first pixel's.
    EXPECT_EQ(firstPixel, (std::vector<double>{-1, 0, 1, 2, -1.75, -0.75, 0.25, 1.25}));
}

TEST(InterpolationGeometryTest, RectanglesThatCannotBeAddressedFailTheRun) {
    TestKernelMethod method(2, kBilinearKernel.value);
    MemoryRowIO source(kPixelFormatGrey16, 4, 4);
    for (const FloatRect& from : {FloatRect(NAN, 0, 4, 4), FloatRect(0, 0, -4, 4), FloatRect(0, 0, 4, 1e12)}) {
        auto sink = Resize(method, source, from, 4, 4, {false, 2});
        EXPECT_TRUE(method.LastRunFailed());
        EXPECT_TRUE(sink->rows.empty());
    }
    Resize(method, source, Whole(4, 4), 4, 4, {false, 2});
    EXPECT_FALSE(method.LastRunFailed());
}

// At integer positions and the same size, the interpolating kernels copy every pixel; Bell, Mitchell and
// B-Spline weigh the neighbours too and smooth.
TEST_P(InterpolationCoreTest, SameSizeAtIntegerPositionsCopiesWithInterpolatingKernels) {
    MemoryRowIO source(kPixelFormatRGB48, 7, 5);
    FillRandom(source, 1);
    for (const auto& method : CreateKernelMethods()) {
        const bool smooths =
            method->GetKey() == "bell" || method->GetKey() == "mitchell" || method->GetKey() == "bspline";
        auto sink = Resize(*method, source, Whole(7, 5), 7, 5, GetParam());
        EXPECT_EQ(AllSamples(*sink) == AllSamples(source), !smooths) << method->GetKey();
    }
}

TEST_P(InterpolationCoreTest, NearestNeighbourTakesTheLeftPixelOnATie) {
    struct Case {
        float x;
        std::vector<std::uint16_t> expected;
    };
    // Halving a row puts the samples at 0.5 and 2.5 (a tie: left pixel); 1/65536 further on they take the
    // right one.
    const Case cases[] = {{0.0f, {10, 30}}, {1.0f / 65536, {20, 40}}};
    for (const Case& c : cases) {
        auto source = GreyRow({10, 20, 30, 40});
        NearestNeighbourMethod nearest;
        auto sink = Resize(nearest, *source, FloatRect(c.x, 0, 4, 1), 2, 1, GetParam());
        EXPECT_EQ(SamplesOf(*sink, 0), c.expected) << "from " << c.x;
    }
}

// A row of four pixels doubled: samples at -0.25, 0.25, ..., 3.25; taps outside the row repeat its edge
// pixels.
TEST_P(InterpolationCoreTest, DoublingARowWithBilinearAndCatmullRom) {
    struct Case {
        std::unique_ptr<StandardKernelMethod> method;
        std::vector<std::uint16_t> expected;
    };
    Case cases[] = {
        {std::make_unique<BilinearMethod>(), {1000, 1250, 1750, 2250, 2750, 3250, 3750, 4000}},
        {std::make_unique<CatmullRomMethod>(), {929, 1179, 1726, 2250, 2750, 3273, 3820, 4070}},
    };
    for (Case& c : cases) {
        auto source = GreyRow({1000, 2000, 3000, 4000});
        auto sink = Resize(*c.method, *source, Whole(4, 1), 8, 1, GetParam());
        EXPECT_EQ(SamplesOf(*sink, 0), c.expected) << c.method->GetKey();
    }
}

// Lanczos rings around a hard edge; what rings beyond the sample range is clamped to it.
TEST_P(InterpolationCoreTest, LanczosRingingIsClampedToTheSampleRange) {
    std::vector<std::uint16_t> step(12, 0);
    std::fill(step.begin() + 6, step.end(), 65535);
    auto source = GreyRow(step);
    LanczosMethod lanczos;
    auto sink = Resize(lanczos, *source, Whole(12, 1), 48, 1, GetParam());
    const std::vector<std::uint16_t> result = SamplesOf(*sink, 0);
    bool clampedHigh = false, clampedLow = false;
    for (int x = 0; x < 48; ++x) {
        // The ideal value, in double precision, at the sample position (x + 0.5) / 4 - 0.5.
        const double position = (x + 0.5) / 4 - 0.5;
        const double base = std::floor(position);
        double sum = 0.0, weights = 0.0;
        for (int k = -2; k <= 3; ++k) {
            const double w = kLanczosKernel.value(base + k - position);
            sum += w * step[static_cast<std::size_t>(std::clamp(static_cast<int>(base) + k, 0, 11))];
            weights += w;
        }
        const double ideal = sum / weights;
        if (ideal > 65535.5) {
            EXPECT_EQ(result[static_cast<std::size_t>(x)], 65535) << x;
            clampedHigh = true;
        } else if (ideal < -0.5) {
            EXPECT_EQ(result[static_cast<std::size_t>(x)], 0) << x;
            clampedLow = true;
        } else {
            // Each of the six truncated 13-bit weights loses less than 65535 / 8192 = 8 levels.
            EXPECT_NEAR(result[static_cast<std::size_t>(x)], ideal, 6 * 8 + 1) << x;
        }
    }
    EXPECT_TRUE(clampedHigh);
    EXPECT_TRUE(clampedLow);
}

// Weights that add up to less than 0.0001 are used as they are; from there on they are normalised.
TEST_P(InterpolationCoreTest, TinyWeightSumsAreNotNormalised) {
    struct Case {
        double kernelValue;
        std::uint16_t expected;
    };
    const Case cases[] = {{0.00004, 0}, {0.00006, 1000}};
    for (const Case& c : cases) {
        TestKernelMethod method(2, [&](double) { return c.kernelValue; });
        MemoryRowIO source(kPixelFormatGrey16, 3, 3);
        for (std::int32_t y = 0; y < 3; ++y)
            SetSamples(source, y, {1000, 1000, 1000});
        auto sink = Resize(method, source, Whole(3, 3), 4, 4, GetParam());
        EXPECT_EQ(SamplesOf(*sink, 1), std::vector<std::uint16_t>(4, c.expected)) << c.kernelValue;
    }
}

TEST_P(InterpolationCoreTest, RowsGoToTheTargetRectangleInOrderAndEightBitSamplesRoundTrip) {
    MemoryRowIO source(kPixelFormatRGB24, 9, 6);
    FillRandom(source, 3);
    NearestNeighbourMethod nearest;
    FakeMethodJob job;
    auto sink = Resize(nearest, source, Whole(9, 6), 9, 6, job, GetParam(), IntPoint(2, 3));
    EXPECT_EQ(sink->rows, (std::vector<std::int32_t>{3, 4, 5, 6, 7, 8}));
    for (std::int32_t y = 0; y < 6; ++y)
        EXPECT_EQ(std::vector<std::uint8_t>(sink->Row(y + 3) + 6, sink->Row(y + 3) + 6 + 27),
                  std::vector<std::uint8_t>(source.Row(y), source.Row(y) + 27));
}

// A job that notes the method's progress whenever the method asks it whether to stop.
class ProgressJob : public FakeMethodJob {
public:
    explicit ProgressJob(const ResizeMethod& method) : m_method(method) {}
    bool PollAbort() override {
        seen.push_back(m_method.GetProgress());
        return FakeMethodJob::PollAbort();
    }
    std::vector<double> seen;

private:
    const ResizeMethod& m_method;
};

TEST_P(InterpolationCoreTest, ProgressRisesToExactlyOne) {
    MitchellMethod mitchell;
    EXPECT_EQ(mitchell.GetProgress(), 0.0);
    MemoryRowIO source(kPixelFormatGrey16, 50, 40);
    FillRandom(source, 5);
    ProgressJob job(mitchell);
    Resize(mitchell, source, Whole(50, 40), 170, 130, job, GetParam());
    ASSERT_FALSE(job.seen.empty());
    EXPECT_TRUE(std::is_sorted(job.seen.begin(), job.seen.end()));
    EXPECT_LT(job.seen.front(), 0.5);
    EXPECT_LT(job.seen[job.seen.size() / 2], 1.0);
    EXPECT_EQ(mitchell.GetProgress(), 1.0);
}

// An aborted run writes whole rows only, from the top, each as a complete run would; a rerun gives the
// same image as a run that was never stopped.
TEST_P(InterpolationCoreTest, AbortedRunLeavesARowPrefixAndARerunTheSameImage) {
    MemoryRowIO source(kPixelFormatRGB48, 40, 30);
    FillRandom(source, 11);
    LanczosMethod lanczos;
    const FloatRect from(1.3f, 0.7f, 37.5f, 28.1f);
    auto complete = Resize(lanczos, source, from, 300, 200, GetParam());
    for (std::uint64_t polls : {0u, 1u, 7u, 40u}) {
        FakeMethodJob stopping;
        stopping.AbortAfterPolls(polls);
        auto stopped = Resize(lanczos, source, from, 300, 200, stopping, GetParam());
        ASSERT_LT(stopped->rows.size(), 200u) << polls;
        for (std::size_t y = 0; y < stopped->rows.size(); ++y) {
            ASSERT_EQ(stopped->rows[y], static_cast<std::int32_t>(y));
            EXPECT_EQ(SamplesOf(*stopped, stopped->rows[y]), SamplesOf(*complete, stopped->rows[y]));
        }
        EXPECT_FALSE(lanczos.LastRunFailed());
        EXPECT_EQ(AllSamples(*Resize(lanczos, source, from, 300, 200, GetParam())), AllSamples(*complete));
    }
}

// Positions in 64 bits: reducing a source far wider or taller than 32767 pixels still samples the right
// pixels. Halfway between pixel pairs, nearest neighbour takes the left one.
TEST_P(InterpolationCoreTest, SourcesBeyond32767PixelsKeepTheirPositions) {
    const std::uint32_t length = 70000;
    const auto valueAt = [](std::uint32_t i) { return static_cast<std::uint16_t>(i / 2); };
    const std::vector<std::uint16_t> expected = {2499, 7499, 12499, 17499, 22499, 27499, 32499};

    auto wide = std::make_unique<MemoryRowIO>(kPixelFormatGrey16, length, 1);
    std::vector<std::uint16_t> row(length);
    for (std::uint32_t i = 0; i < length; ++i)
        row[i] = valueAt(i);
    SetSamples(*wide, 0, row);
    NearestNeighbourMethod nearest;
    EXPECT_EQ(SamplesOf(*Resize(nearest, *wide, Whole(length, 1), 7, 1, GetParam()), 0), expected);

    MemoryRowIO tall(kPixelFormatGrey16, 1, length);
    for (std::uint32_t i = 0; i < length; ++i)
        SetSamples(tall, static_cast<std::int32_t>(i), {valueAt(i)});
    auto column = Resize(nearest, tall, Whole(1, length), 1, 7, GetParam());
    for (std::int32_t y = 0; y < 7; ++y)
        EXPECT_EQ(SamplesOf(*column, y)[0], expected[static_cast<std::size_t>(y)]) << y;

    EXPECT_EQ(AllSamples(*Resize(nearest, *wide, Whole(length, 1), static_cast<std::int32_t>(length), 1, GetParam())),
              row);
}

// A band of source lines that cannot be allocated ends the run cleanly: nothing is written and the
// method says the run failed. (The request is far beyond any machine's memory; it is skipped where the
// allocator aborts instead of failing.)
TEST(InterpolationFailureTest, BandBeyondMemoryFailsTheRunCleanly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer aborts on allocations beyond memory";
#else
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    if (overcommit >> mode && mode == 1)
        GTEST_SKIP() << "this system grants any allocation";
    MemoryRowIO source(kPixelFormatARGB64, 4, 4);
    LanczosMethod lanczos;
    auto sink = Resize(lanczos, source, FloatRect(0, 0, 2147483000.0, 4), 2, 2, {true, 1});
    EXPECT_TRUE(lanczos.LastRunFailed());
    EXPECT_TRUE(sink->rows.empty());
#endif
}

}  // namespace
