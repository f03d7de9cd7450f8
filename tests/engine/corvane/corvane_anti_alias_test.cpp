#include <gtest/gtest.h>

#include "engine/corvane/corvane_engine.h"
#include "tests/engine/corvane/corvane_image_params.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneAntiAlias = CorvaneTablesTest;

constexpr std::uint8_t kLight = 200;
constexpr std::uint8_t kDark = 10;
constexpr std::int32_t kPeriod = 150;
constexpr std::int32_t kStairTop = 40;
constexpr std::int32_t kRun = 7;

// A narrow, tall grey image whose light left part ends at a column that steps right by one every seven rows
// from row 40 to row 75, and again 150 rows further down: a staircase of upright runs of 7.
CorvaneTestImage UprightStaircases(std::int32_t height) {
    CorvaneTestImage image(12, height);
    image.Fill(1, [](std::int32_t x, std::int32_t y, int) {
        const std::int32_t step = std::clamp((y % kPeriod - kStairTop) / kRun, 0, 5);
        return x < 2 + step ? kLight : kDark;
    });
    return image;
}

// At 1:1 the cubic sampler returns its plane unchanged: the output is the anti-aliased source.
CorvaneTestImage AntiAliased(const CorvaneTestImage& image) {
    CorvaneImageParams params(image, 1, image.width, image.height);
    params.antiAlias = true;
    EXPECT_TRUE(RunCorvaneEngine(params, CorvaneMode::kCubic, 1));
    return params.output;
}

TEST_F(CorvaneAntiAlias, SmoothsAStaircase) {
    const CorvaneTestImage image = UprightStaircases(120);
    const CorvaneTestImage out = AntiAliased(image);
    int smoothed = 0;
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::uint8_t value = out.At(x, y);
            smoothed += value != image.At(x, y);
            // Away from the staircase nothing changes.
            if (y < kStairTop - kRun || y > kStairTop + 6 * kRun) {
                ASSERT_EQ(value, image.At(x, y)) << x << ", " << y;
            }
            ASSERT_GE(value, kDark);
            ASSERT_LE(value, kLight);
        }
    EXPECT_GT(smoothed, 10);
}

// The image is 2.5 strips tall, so its second staircase is smoothed partly at the bottom of the first strip
// position (whose last rows reach to source row 207) and partly after the strip moved. Every pattern reaches
// up to six rows down; rows at the bottom of one position must wait until the next, or their upright
// staircases would stay rough. Both staircases come out alike.
TEST_F(CorvaneAntiAlias, StripPositionsDoNotShowInTheResult) {
    const CorvaneTestImage image = UprightStaircases(2 * kPeriod + 60);
    const CorvaneTestImage out = AntiAliased(image);
    for (std::int32_t y = kStairTop - kRun; y <= kStairTop + 6 * kRun + kRun; ++y)
        for (std::int32_t x = 0; x < image.width; ++x)
            ASSERT_EQ(out.At(x, y + kPeriod), out.At(x, y)) << x << ", " << y << " and " << y + kPeriod;
}

TEST_F(CorvaneAntiAlias, SmoothedPixelsCountAsStrongEdges) {
    const CorvaneTestImage image = UprightStaircases(120);
    CorvaneImageParams params(image, 1, image.width, image.height);
    params.antiAlias = true;
    CorvaneEngine engine(params, 1);
    engine.Run(CorvaneMode::kCubic);
    int changed = 0;
    for (std::int32_t y = 2; y < engine.StripHeight() - 8; ++y)
        for (std::int32_t x = 0; x < engine.StripWidth(); ++x)
            if (engine.PlaneAntiAliased().Pixel(x, y)[0] != engine.PlaneSource().Pixel(x, y)[0]) {
                ++changed;
                EXPECT_EQ(engine.PlaneEdge().Pixel(x, y)[0], 255) << x << ", " << y;
            }
    EXPECT_GT(changed, 10);
}

// A faint staircase (levels 100, 108 and 116) that two phases of the run of 3 match at its middle pixel
// (6, 6), one correlating at 112, the other at 111, against a bar of 111 (1/16 of a clean black-and-white
// match). The stronger match decides: the pixel is smoothed, by the filter both phases share. Were the weaker
// one kept, the pixel would stay as it is.
TEST_F(CorvaneAntiAlias, TheStrongestOfTwoMatchingPatternsDecides) {
    constexpr std::uint8_t kRows[13][13] = {
        {117, 117, 109, 101, 109, 108, 116, 100, 109, 117, 116, 100, 109},
        {109, 100, 109, 100, 117, 101, 100, 109, 100, 117, 101, 109, 116},
        {100, 109, 100, 101, 108, 117, 116, 116, 101, 101, 108, 109, 100},
        {101, 100, 116, 116, 117, 117, 100, 108, 100, 117, 101, 108, 116},
        {117, 100, 116, 117, 109, 117, 101, 100, 117, 116, 108, 108, 109},
        {108, 116, 116, 101, 108, 117, 117, 100, 100, 101, 108, 117, 109},
        {109, 116, 117, 100, 108, 116, 116, 101, 116, 101, 109, 109, 100},
        {100, 108, 100, 109, 100, 116, 116, 100, 101, 116, 101, 109, 100},
        {117, 101, 101, 108, 100, 116, 101, 108, 109, 109, 116, 117, 108},
        {109, 117, 117, 116, 108, 117, 117, 108, 117, 101, 100, 101, 108},
        {116, 117, 116, 109, 116, 108, 109, 117, 108, 100, 116, 116, 116},
        {108, 108, 100, 109, 117, 100, 100, 101, 117, 116, 108, 101, 109},
        {108, 100, 101, 108, 101, 117, 109, 116, 101, 101, 117, 100, 100},
    };
    CorvaneTestImage image(13, 13);
    image.Fill(1, [&](std::int32_t x, std::int32_t y, int) { return kRows[y][x]; });
    const CorvaneTestImage out = AntiAliased(image);
    EXPECT_EQ(out.At(6, 6), 113);  // from 116
}

}  // namespace
