#include "engine/corvane/corvane_engine.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "engine/corvane/corvane_strip_geometry.h"
#include "tests/engine/corvane/corvane_image_params.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneEngineRun = CorvaneTablesTest;

constexpr CorvaneMode kAllModes[] = {CorvaneMode::kNearest, CorvaneMode::kCubic, CorvaneMode::kBSpline,
                                     CorvaneMode::kLanczos3, CorvaneMode::kAdaptive};

// Noise over smooth gradients with a few hard edges: something for every pass to do.
CorvaneTestImage MakePhoto(std::int32_t width, std::int32_t height, int channels, unsigned seed = 7) {
    CorvaneTestImage image(width, height);
    std::minstd_rand random(seed);
    image.Fill(channels, [&](std::int32_t x, std::int32_t y, int c) {
        const int smooth = (x * 7 + y * 3 + c * 40) % 256;
        const int edge = (x / 9 + y / 7) % 2 == 0 ? 0 : 90;
        return std::min(255, smooth / 2 + edge + static_cast<int>(random() % 24));
    });
    return image;
}

struct RunOptions {
    CorvaneMode mode = CorvaneMode::kAdaptive;
    unsigned threads = 1;
    std::int32_t detail = 0;
    bool antiAlias = false;
};

CorvaneTestImage RunEngine(const CorvaneTestImage& image, int channels, std::int32_t width, std::int32_t height,
                           const RunOptions& options) {
    CorvaneImageParams params(image, channels, width, height);
    params.detail = options.detail;
    params.antiAlias = options.antiAlias;
    EXPECT_TRUE(RunCorvaneEngine(params, options.mode, options.threads));
    EXPECT_EQ(params.firstRow, height);
    return params.output;
}

TEST_F(CorvaneEngineRun, OneToOneReproducesTheSourceWithInterpolatingSamplers) {
    const CorvaneTestImage image = MakePhoto(37, 23, 3);
    for (const CorvaneMode mode : {CorvaneMode::kNearest, CorvaneMode::kCubic, CorvaneMode::kLanczos3}) {
        const CorvaneTestImage out = RunEngine(image, 3, 37, 23, {.mode = mode});
        EXPECT_EQ(out.bytes, image.bytes) << "mode " << static_cast<int>(mode);
    }
}

TEST_F(CorvaneEngineRun, NearestDoublesEveryPixel) {
    const CorvaneTestImage image = MakePhoto(20, 15, 1);
    const CorvaneTestImage out = RunEngine(image, 1, 40, 30, {.mode = CorvaneMode::kNearest});
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(out.At(x, y), image.At(x / 2, y / 2)) << x << ", " << y;
}

TEST_F(CorvaneEngineRun, FlatImagesStayFlat) {
    CorvaneTestImage image(30, 20);
    image.Fill(4, [](std::int32_t, std::int32_t, int c) { return 40 + 50 * c; });
    const struct { std::int32_t width, height; } sizes[] = {{30, 20}, {75, 52}, {11, 7}, {30, 61}};
    for (const CorvaneMode mode : kAllModes) {
        for (const auto& size : sizes) {
            const CorvaneTestImage out =
                RunEngine(image, 4, size.width, size.height, {.mode = mode, .detail = 8, .antiAlias = true});
            for (std::int32_t y = 0; y < size.height; ++y)
                for (std::int32_t x = 0; x < size.width; ++x)
                    for (int c = 0; c < 4; ++c)
                        ASSERT_EQ(out.At(x, y, c), 40 + 50 * c)
                            << "mode " << static_cast<int>(mode) << " to " << size.width << " x " << size.height;
        }
    }
}

TEST_F(CorvaneEngineRun, ThreadsGiveTheSameBytesAsOneThread) {
    const struct {
        const char* name;
        std::int32_t sourceWidth, sourceHeight, width, height;
        int channels;
    } cases[] = {
        {"enlarge", 31, 23, 125, 95, 3},
        {"reduce", 100, 90, 25, 20, 4},
        {"tall enlarge across strip moves", 9, 260, 20, 600, 1},
        {"vertical only", 12, 60, 12, 250, 2},
    };
    for (const auto& c : cases) {
        const CorvaneTestImage image = MakePhoto(c.sourceWidth, c.sourceHeight, c.channels);
        for (const CorvaneMode mode : kAllModes) {
            // The anti-aliasing pass does not depend on the sampler: two modes are enough for it.
            const bool antiAlias = mode == CorvaneMode::kNearest || mode == CorvaneMode::kAdaptive;
            RunOptions options{.mode = mode, .threads = 1, .detail = 6, .antiAlias = antiAlias};
            const CorvaneTestImage one = RunEngine(image, c.channels, c.width, c.height, options);
            options.threads = 4;
            const CorvaneTestImage four = RunEngine(image, c.channels, c.width, c.height, options);
            EXPECT_EQ(one.bytes, four.bytes) << c.name << ", mode " << static_cast<int>(mode);
        }
    }
}

// The anti-aliasing pass searches the whole source however small the target: a strong reduction with it is
// worth the threads of its source.
TEST_F(CorvaneEngineRun, AntiAliasedReductionsGetTheThreadsOfTheirSource) {
    const CorvaneTestImage image(1500, 1000);
    const CorvaneImageParams sameSize(image, 3, 1500, 1000);
    CorvaneImageParams reduced(image, 3, 375, 250);
    reduced.antiAlias = true;
    EXPECT_EQ(DefaultCorvaneThreads(reduced), DefaultCorvaneThreads(sameSize));
}

TEST_F(CorvaneEngineRun, HorizontalReductionsUseTheCubicSampler) {
    const CorvaneTestImage image = MakePhoto(90, 40, 3);
    const CorvaneTestImage adaptive = RunEngine(image, 3, 50, 80, {.mode = CorvaneMode::kAdaptive, .detail = 6});
    const CorvaneTestImage cubic = RunEngine(image, 3, 50, 80, {.mode = CorvaneMode::kCubic, .detail = 6});
    EXPECT_EQ(adaptive.bytes, cubic.bytes);
}

TEST_F(CorvaneEngineRun, DetailZeroRepeatsAcrossTables) {
    const CorvaneTestImage image = MakePhoto(40, 30, 3);
    ASSERT_TRUE(CreateCorvaneTables());
    const CorvaneTestImage first = RunEngine(image, 3, 100, 75, {});
    ASSERT_TRUE(CreateCorvaneTables());
    const CorvaneTestImage second = RunEngine(image, 3, 100, 75, {});
    EXPECT_EQ(first.bytes, second.bytes);
    // The detail follows the gradient table, which the library's generator draws anew for every run.
    ASSERT_TRUE(CreateCorvaneTables());
    const CorvaneTestImage detailed = RunEngine(image, 3, 100, 75, {.detail = 20});
    ASSERT_TRUE(CreateCorvaneTables());
    const CorvaneTestImage detailedAgain = RunEngine(image, 3, 100, 75, {.detail = 20});
    EXPECT_NE(detailed.bytes, first.bytes);
    EXPECT_NE(detailed.bytes, detailedAgain.bytes);
}

TEST_F(CorvaneEngineRun, AnAbortDuringARowLeavesItUnwritten) {
    const CorvaneTestImage image = MakePhoto(30, 20, 3);
    CorvaneImageParams params(image, 3, 45, 30);
    // The first strip reads all its rows (one abort question each), then every row asks once per pixel and
    // once when it is handed on: stop at pixel 6 of row 2.
    const std::int32_t stripRows = CorvaneStripSizeFor(30, 20).height;
    params.abortAfterPolls = static_cast<std::uint64_t>(stripRows + 2 * (45 + 1) + 5);
    ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
    EXPECT_EQ(params.firstRow, 2);
    EXPECT_EQ(params.rowOrder, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(params.pixelsDone.load(), 3u * 45u);
}

TEST_F(CorvaneEngineRun, AnAbortWithThreadsKeepsTheRowsBeforeIt) {
    const CorvaneTestImage image = MakePhoto(60, 50, 3);
    // The calling thread asks at least once per source line read (88 for the first strip) and per row handed
    // on; how many pixels it computes itself varies.
    for (const std::uint64_t polls : {90u, 150u, 250u}) {
        CorvaneImageParams params(image, 3, 240, 200);
        params.abortAfterPolls = polls;
        ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 4));
        ASSERT_LT(params.firstRow, 200);
        // The rows handed on are a prefix in order. When the stop is asked for at a row's hand-over, that row
        // has reached the sink but is not counted as done, so a resumed run writes it again.
        const auto handedOn = static_cast<std::int32_t>(params.rowOrder.size());
        EXPECT_TRUE(handedOn == params.firstRow || handedOn == params.firstRow + 1) << polls;
        std::vector<std::int32_t> expected(params.rowOrder.size());
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(params.rowOrder, expected) << polls;
    }
}

// A run resumed part-way (after rows replayed from the preview cache) gives the rows a whole run gives, also
// across strip moves. (Not with artificial detail: its pyramid is laid out from the strip's top row, and its
// noise differs from run to run anyway.)
TEST_F(CorvaneEngineRun, ReplayedRowsAreNotComputedAgain) {
    const CorvaneTestImage image = MakePhoto(16, 200, 3);
    const RunOptions options{.antiAlias = true};
    const CorvaneTestImage whole = RunEngine(image, 3, 40, 500, options);
    for (const std::int32_t firstRow : {25, 301}) {
        CorvaneImageParams params(image, 3, 40, 500);
        params.detail = options.detail;
        params.antiAlias = options.antiAlias;
        params.firstRow = firstRow;
        ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
        EXPECT_EQ(params.firstRow, 500);
        EXPECT_EQ(params.rowOrder.front(), firstRow);
        EXPECT_EQ(params.pixelsDone.load(), 40u * 500u);
        for (std::int32_t y = firstRow; y < 500; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                ASSERT_EQ(params.output.At(x, y, 1), whole.At(x, y, 1)) << x << ", " << y << " from " << firstRow;
    }
}

// The strip moves twice down a tall narrow image; each source row is read once.
TEST_F(CorvaneEngineRun, SourceRowsAreReadOncePerStripMove) {
    CorvaneTestImage image = MakePhoto(20, 400, 1);
    CorvaneImageParams params(image, 1, 20, 400);
    ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
    // 240 rows from -32, then 176 each time row 176 and row 352 need rows past the strip's end.
    EXPECT_EQ(params.linesRead, 240 + 176 + 176);
    EXPECT_EQ(params.region, IntRect(-32, -32, 88, 464));
}

TEST_F(CorvaneEngineRun, EdgePlaneKeepsItsOuterColumnsAtZero) {
    const CorvaneTestImage image = MakePhoto(30, 20, 3);
    CorvaneImageParams params(image, 3, 30, 20);
    CorvaneEngine engine(params, 1);
    engine.Run(CorvaneMode::kAdaptive);
    const CorvanePixelPlane& edges = engine.PlaneEdge();
    for (std::int32_t y = 0; y < edges.Height(); ++y) {
        EXPECT_EQ(edges.Pixel(0, y)[0], 0);
        EXPECT_EQ(edges.Pixel(edges.Width() - 1, y)[2], 0);
    }
}

TEST_F(CorvaneEngineRun, SensitivityZeroMakesTheLocalRangeTheSampleItself) {
    const CorvaneTestImage image = MakePhoto(30, 20, 3);
    CorvaneImageParams params(image, 3, 60, 40);
    params.windowFalloff = 1.0f;
    CorvaneEngine engine(params, 1);
    engine.Run(CorvaneMode::kAdaptive);
    for (std::int32_t y = 2; y < engine.StripHeight() - 8; ++y)
        for (std::int32_t x = 2; x < engine.StripWidth() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(engine.PlaneMin().Pixel(x, y)[c], engine.SamplePlane().Pixel(x, y)[c]) << x << ", " << y;
                ASSERT_EQ(engine.PlaneMax().Pixel(x, y)[c], engine.SamplePlane().Pixel(x, y)[c]) << x << ", " << y;
            }
}

}  // namespace
