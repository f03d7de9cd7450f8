// Reductions low-pass what they reduce: fine patterns neither fold back as moire nor move the mean, and the
// stretched taps read the same repeated edge pixels as the rest of the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/corvane/corvane_engine.h"
#include "tests/engine/corvane/corvane_image_params.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneReduction = CorvaneTablesTest;

struct Statistics {
    double mean = 0.0;
    double deviation = 0.0;
};

// Of channel 0 over the pixels at least `border` pixels inside the image.
Statistics StatisticsOf(const CorvaneTestImage& image, std::int32_t border = 0) {
    double sum = 0.0;
    double squares = 0.0;
    double count = 0.0;
    for (std::int32_t y = border; y < image.height - border; ++y)
        for (std::int32_t x = border; x < image.width - border; ++x) {
            sum += image.At(x, y);
            squares += static_cast<double>(image.At(x, y)) * image.At(x, y);
            ++count;
        }
    const double mean = sum / count;
    return {mean, std::sqrt(std::max(squares / count - mean * mean, 0.0))};
}

CorvaneTestImage Reduce(const CorvaneTestImage& image, std::int32_t width, std::int32_t height, std::int32_t detail = 0,
                        FloatRect from = {}) {
    CorvaneImageParams params(image, 3, width, height);
    params.detail = detail;
    if (from.width > 0)
        params.sourceRect = from;
    EXPECT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
    EXPECT_EQ(params.firstRow, height);
    return params.output;
}

// Stripes of period 3 reduced by about 3 lie at the new grid's own frequency: sampled, they come out as a
// slow full-contrast moire and a brighter image. Low-passed, they come out as their mean, flat.
TEST_F(CorvaneReduction, StripesAndNoiseKeepTheirMeanAndLeaveNoMoire) {
    const struct {
        const char* name;
        std::int32_t sourceWidth, sourceHeight, width, height;
        bool stripesAcross;  // alternating along x; else along y
        bool noise;
    } cases[] = {
        {"columns reduced", 1024, 6, 337, 6, true, false},
        {"rows reduced", 6, 1024, 6, 337, false, false},
        {"both reduced", 1024, 60, 337, 20, true, false},
        {"rows reduced, columns enlarged", 10, 1024, 25, 337, false, false},
        {"noise reduced by 3.53", 600, 400, 170, 113, false, true},
        {"noise reduced by 40", 800, 800, 20, 20, false, true},
    };
    std::minstd_rand random(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CorvaneTestImage image(c.sourceWidth, c.sourceHeight);
        image.Fill(3, [&](std::int32_t x, std::int32_t y, int) {
            if (c.noise)
                return static_cast<int>(random() % 256);
            return (c.stripesAcross ? x : y) % 3 == 0 ? 255 : 0;
        });
        const CorvaneTestImage out = Reduce(image, c.width, c.height);
        const double sourceMean = StatisticsOf(image).mean;
        EXPECT_NEAR(StatisticsOf(out).mean, sourceMean, 0.001 * sourceMean);
        if (!c.noise) {
            EXPECT_LT(StatisticsOf(out, 2).deviation, 1.0);
        }
    }
}

// A source with its edge pixels repeated 40 times around it, cropped back to the source, gives what the
// source gives: the stretched taps beyond an edge read that edge, and within a crop the pixels around it.
TEST_F(CorvaneReduction, TapsBeyondTheEdgesReadTheEdgePixels) {
    constexpr std::int32_t kPadding = 40;
    std::minstd_rand random(5);
    CorvaneTestImage image(90, 70);
    image.Fill(3, [&](std::int32_t x, std::int32_t y, int) { return (x * 7 + y * 3) % 200 + random() % 56; });
    CorvaneTestImage padded(90 + 2 * kPadding, 70 + 2 * kPadding);
    padded.Fill(3, [&](std::int32_t x, std::int32_t y, int c) {
        return image.At(std::clamp(x - kPadding, 0, 89), std::clamp(y - kPadding, 0, 69), c);
    });
    const FloatRect crop(kPadding, kPadding, 90, 70);
    for (const auto& [width, height] : {std::pair{26, 20}, std::pair{9, 7}, std::pair{200, 20}, std::pair{26, 150}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        EXPECT_EQ(Reduce(padded, width, height, 0, crop).bytes, Reduce(image, width, height).bytes);
    }
}

}  // namespace

// A reduced run resumed part-way (after rows replayed from the preview cache) gives the rows a whole run gives.
TEST_F(CorvaneReduction, AResumedReductionGivesTheRowsOfAWholeRun) {
    std::minstd_rand random(9);
    CorvaneTestImage image(90, 400);
    image.Fill(3, [&](std::int32_t x, std::int32_t y, int) { return (x * 5 + y * 11) % 180 + random() % 70; });
    const CorvaneTestImage whole = Reduce(image, 30, 70);
    CorvaneImageParams params(image, 3, 30, 70);
    params.firstRow = 41;
    ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
    EXPECT_EQ(params.firstRow, 70);
    for (std::int32_t y = 41; y < 70; ++y)
        for (std::int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(params.output.At(x, y, 2), whole.At(x, y, 2)) << x << ", " << y;
}
