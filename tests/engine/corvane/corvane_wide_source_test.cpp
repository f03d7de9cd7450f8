// Sources and targets wide enough that positions times steps, and pyramid offsets times level widths, pass
// 2^31: the engine must stay exact there (run these under the sanitizers too).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/corvane/corvane_engine.h"
#include "tests/engine/corvane/corvane_image_params.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneWideSource = CorvaneTablesTest;

CorvaneTestImage Stripes(std::int32_t width, std::int32_t height) {
    CorvaneTestImage image(width, height);
    image.Fill(3, [](std::int32_t x, std::int32_t y, int c) { return (x * 37 + y * 11 + c * 5) % 97 + (x % 13) * 9; });
    return image;
}

// With detail the right end of a 9000-pixel row is exactly what a run over that end alone computes: same
// absolute positions for the noise, same texture around them.
TEST_F(CorvaneWideSource, RightEndOfAWideRowMatchesARunOverItAlone) {
    const CorvaneTestImage image = Stripes(9000, 6);
    CorvaneImageParams whole(image, 3, 9000, 6);
    whole.detail = 12;
    ASSERT_TRUE(RunCorvaneEngine(whole, CorvaneMode::kAdaptive, 2));
    ASSERT_EQ(whole.firstRow, 6);

    CorvaneImageParams end(image, 3, 1000, 6);
    end.sourceRect = FloatRect(8000, 0, 1000, 6);
    end.detail = 12;
    ASSERT_TRUE(RunCorvaneEngine(end, CorvaneMode::kAdaptive, 1));
    ASSERT_EQ(end.firstRow, 6);

    CorvaneImageParams plain(image, 3, 1000, 6);
    plain.sourceRect = end.sourceRect;
    ASSERT_TRUE(RunCorvaneEngine(plain, CorvaneMode::kAdaptive, 1));

    bool detailShows = false;
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 1000; ++x)
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(whole.output.At(8000 + x, y, c), end.output.At(x, y, c)) << x << ", " << y;
                detailShows = detailShows || end.output.At(x, y, c) != plain.output.At(x, y, c);
            }
    EXPECT_TRUE(detailShows);
}

// 200 pixels into 40000 at 16384 phases: the step and the column times the step pass 2^31.
TEST_F(CorvaneWideSource, LargeEnlargementFollowsTheSource) {
    CorvaneTestImage ramp(200, 2);
    ramp.Fill(1, [](std::int32_t x, std::int32_t, int) { return x; });
    for (const CorvaneMode mode : {CorvaneMode::kCubic, CorvaneMode::kAdaptive}) {
        CorvaneImageParams params(ramp, 1, 40000, 2);
        params.detail = 4;
        ASSERT_TRUE(RunCorvaneEngine(params, mode, 2));
        ASSERT_EQ(params.firstRow, 2);
        EXPECT_EQ(params.output.At(0, 0), 0);
        EXPECT_EQ(params.output.At(39999, 1), 199);
        // A linear ramp stays a ramp: no detail on a texture this even, and every target pixel lies
        // within half a source pixel of where the scale puts it.
        for (std::int32_t x = 0; x < 40000; x += 7) {
            const double expected = (x + 0.5) * 200.0 / 40000.0 - 0.5;
            ASSERT_NEAR(params.output.At(x, 0), std::clamp(expected, 0.0, 199.0), 2.0)
                << "column " << x << ", mode " << static_cast<int>(mode);
        }
    }
}

}  // namespace
