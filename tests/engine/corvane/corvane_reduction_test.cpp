// Reductions low-pass what they reduce: fine patterns neither fold back as moire nor move the mean, and only
// the pixels the source holds are weighed, each once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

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

// The image without its first and last 6 pixels along the stripes' direction.
CorvaneTestImage Inside(const CorvaneTestImage& image, bool across) {
    constexpr std::int32_t kEnds = 6;
    CorvaneTestImage inside(across ? image.width - 2 * kEnds : image.width,
                            across ? image.height : image.height - 2 * kEnds);
    inside.Fill(kCorvaneLanes, [&](std::int32_t x, std::int32_t y, int c) {
        return image.At(across ? x + kEnds : x, across ? y : y + kEnds, c);
    });
    return inside;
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
// slow full-contrast moire and a brighter image. Low-passed, they come out as their mean, flat. Noise keeps
// its mean too.
TEST_F(CorvaneReduction, StripesAndNoiseKeepTheirMeanAndLeaveNoMoire) {
    const struct {
        const char* name;
        std::int32_t sourceWidth, sourceHeight, width, height;
        bool stripesAcross;  // alternating along x; else along y
        bool noise;
    } cases[] = {
        {"columns reduced", 1023, 6, 337, 6, true, false},
        {"rows reduced", 6, 1023, 6, 337, false, false},
        {"both reduced", 1023, 60, 337, 20, true, false},
        {"rows reduced, columns enlarged", 10, 1023, 25, 337, false, false},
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

// Stripes of period 3, one white pixel in three, at the reductions where a box pre-shrink or a cubic left
// them as rows of 92, 72, 92 (by 4) or 82, 92, 82 (by 8): every reduction takes them to their mean, 85, flat,
// along either direction and whatever the stripes' phase.
TEST_F(CorvaneReduction, StripesBecomeTheirMeanAtEveryReduction) {
    constexpr std::int32_t kSource = 1024;
    constexpr double kStripesMean = 255.0 / 3.0;
    for (const std::int32_t size : {290, 256, 146, 128, 102}) {
        for (const bool across : {true, false}) {
            for (const int phase : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "1024 -> " << size << (across ? " across" : " down") << ", phase " << phase);
                CorvaneTestImage image(across ? kSource : 8, across ? 8 : kSource);
                image.Fill(
                    3, [&](std::int32_t x, std::int32_t y, int) { return (across ? x : y) % 3 == phase ? 255 : 0; });
                const CorvaneTestImage out = Reduce(image, across ? size : 8, across ? 8 : size);
                // Away from the ends, where the stripes stop at a phase of their own.
                const Statistics inside = StatisticsOf(Inside(out, across), 0);
                EXPECT_LT(inside.deviation, 0.5);
                EXPECT_NEAR(inside.mean, kStripesMean, 0.001 * kStripesMean);
            }
        }
    }
}

// Pixels outside the source's bounds are never weighed: an image framed by noise and reduced within bounds
// around the image alone gives what the image alone gives. A direction that is enlarged reads repeated edge
// pixels there as before, so a frame of them changes nothing either.
TEST_F(CorvaneReduction, PixelsOutsideTheBoundsWeighNothing) {
    constexpr std::int32_t kFrame = 40;
    std::minstd_rand random(5);
    CorvaneTestImage image(90, 70);
    image.Fill(3, [&](std::int32_t x, std::int32_t y, int) { return (x * 7 + y * 3) % 200 + random() % 56; });
    for (const bool noiseFrame : {true, false}) {
        CorvaneTestImage framed(90 + 2 * kFrame, 70 + 2 * kFrame);
        framed.Fill(3, [&](std::int32_t x, std::int32_t y, int c) {
            const bool inside = x >= kFrame && x < 90 + kFrame && y >= kFrame && y < 70 + kFrame;
            if (noiseFrame && !inside)
                return static_cast<int>(random() % 256);
            return int{image.At(std::clamp(x - kFrame, 0, 89), std::clamp(y - kFrame, 0, 69), c)};
        });
        const auto sizes = noiseFrame ? std::vector<std::pair<std::int32_t, std::int32_t>>{{26, 20}, {9, 7}, {1, 1}}
                                      : std::vector<std::pair<std::int32_t, std::int32_t>>{{200, 20}, {26, 150}};
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << (noiseFrame ? ", noise frame" : ""));
            CorvaneImageParams params(framed, 3, width, height);
            params.sourceRect = FloatRect(kFrame, kFrame, 90, 70);
            params.sourceBounds = IntRect(kFrame, kFrame, 90, 70);
            ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
            EXPECT_EQ(params.output.bytes, Reduce(image, width, height).bytes);
        }
    }
}

// A reduction weighs each source pixel once, whatever the factor: the last column or row, where the source is
// no whole number of the reduction, counts as one pixel, not as the edge repeated over the kernel's reach. A
// white image with one black last column keeps its last pixels white (Pillow gives 255, ImageMagick 254).
TEST_F(CorvaneReduction, TheLastPixelsCountOnceAtLargeReductions) {
    for (const bool across : {true, false}) {
        SCOPED_TRACE(across ? "last column" : "last row");
        const std::int32_t length = 6001;
        CorvaneTestImage image(across ? length : 40, across ? 40 : length);
        image.Fill(3, [&](std::int32_t x, std::int32_t y, int) { return (across ? x : y) == length - 1 ? 0 : 255; });
        const CorvaneTestImage out = Reduce(image, across ? 10 : 40, across ? 40 : 10);
        for (std::int32_t i = 0; i < 40; ++i)
            ASSERT_GE(across ? out.At(9, i) : out.At(i, 9), 254) << i;
    }
}

// The window's preview reduces the region on show: within the image's bounds, the pixels around the region
// are weighed as in the whole image's reduction, so that the region gives the whole reduction's pixels there.
TEST_F(CorvaneReduction, ARegionGivesThePixelsOfTheWholeReduction) {
    std::minstd_rand random(11);
    CorvaneTestImage image(240, 160);
    image.Fill(3, [&](std::int32_t x, std::int32_t y, int) { return (x * 5 + y * 9) % 170 + random() % 86; });
    const CorvaneTestImage whole = Reduce(image, 30, 40);  // by 8 and by 4
    CorvaneImageParams params(image, 3, 10, 12);
    params.sourceRect = FloatRect(80, 40, 80, 48);
    ASSERT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, 1));
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(params.output.At(x, y, c), whole.At(x + 10, y + 10, c)) << x << ", " << y;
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
