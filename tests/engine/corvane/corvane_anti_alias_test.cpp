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

}  // namespace
