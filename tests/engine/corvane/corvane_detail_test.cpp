#include <gtest/gtest.h>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_shared_tables.h"
#include "tests/engine/corvane/corvane_image_params.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneDetail = CorvaneTablesTest;

// 7500 -> 0.5 and 5000 -> 0: every gradient is (16384, 0).
CorvaneRandomSource RightPointing() {
    return [next = 0]() mutable { return next++ % 2 == 0 ? 7500 : 5000; };
}

TEST_F(CorvaneDetail, GradientNoise) {
    ASSERT_TRUE(CreateCorvaneTables(RightPointing()));
    CorvaneTestImage image(16, 16);
    CorvaneImageParams params(image, 1, 16, 16);
    params.detail = 1;
    const CorvaneEngine engine(params, 1);
    ASSERT_EQ(engine.PhaseShift(), 7);
    const struct {
        std::int64_t u, v;
        std::int32_t noise;
    } cases[] = {
        {0, 0, 0},  // on the lattice
        {5 * 16384, -3 * 16384, 0},  // anywhere on it
        // d00 = fu, d10 = fu - 1 (in Q14); weights (1 - fu) and ramp(fu) along u: 3072 - 1800.
        {4096, 0, 1272},
        {16384 + 4096, 7 * 16384, 1272},
        // Half-way the two corners cancel.
        {8192, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.GradientNoise(c.u, c.v), c.noise) << c.u << ", " << c.v;
}

TEST_F(CorvaneDetail, ReduceAveragesAndExpandKeepsTextureButNotEdges) {
    CorvanePixelPlane fine(4, 2);
    CorvanePixelPlane coarse(2, 1);
    const std::uint8_t left[4] = {10, 12, 14, 16};  // 2 x 2 block: 10 12 / 14 16
    const std::uint8_t right[4] = {0, 200, 0, 200};  // an edge
    for (int i = 0; i < 4; ++i) {
        fine.Pixel(i % 2, i / 2)[1] = left[i];
        fine.Pixel(2 + i % 2, i / 2)[1] = right[i];
    }
    CorvaneEngine::DetailReduce(fine, coarse, 0, 1);
    EXPECT_EQ(coarse.Pixel(0, 0)[1], 13);
    EXPECT_EQ(coarse.Pixel(1, 0)[1], 100);
    CorvaneEngine::DetailExpand(fine, coarse, 0, 1);
    EXPECT_EQ(coarse.Pixel(0, 0)[1], 4 * (3 + 1 + 1 + 3));
    EXPECT_EQ(coarse.Pixel(1, 0)[1], 0);  // 400 of variation is an edge
}

}  // namespace
