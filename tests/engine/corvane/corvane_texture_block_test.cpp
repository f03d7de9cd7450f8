#include "engine/corvane/corvane_texture_block.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/corvane/corvane_phase_tables.h"
#include "engine/corvane/corvane_span_cache.h"

namespace {

// The reference: the tap sum read afresh, its kept bytes added up.
std::int32_t FreshSum(const CorvanePixelPlane& plane, std::int32_t column, std::int32_t row,
                      const CorvaneTapWeights<4>& weights, int channels) {
    const CorvanePixel texture = ConvolveTapsScalar(plane.Pixel(column, row), plane.Stride(), weights);
    std::int32_t sum = 0;
    for (int c = 0; c < channels; ++c)
        sum += texture[static_cast<std::size_t>(c)];
    return sum;
}

void FillRandomly(CorvanePixelPlane& plane, std::minstd_rand& random) {
    for (std::int32_t y = 0; y < plane.Height(); ++y)
        for (std::int32_t i = 0; i < plane.Width() * kCorvaneLanes; ++i)
            plane.Row(y)[i] = static_cast<std::uint8_t>(random() % 256);
}

// Positions that stay on the same pixels for a while (as a target row moves through the phases), jump, and
// come back after the plane changed: the kept pixels never show, whatever the channel count. Bytes up to
// 255 also reach the clamp of the rounding.
TEST(CorvaneTextureBlock, SumsEqualTapSumsReadAfresh) {
    const CorvanePhaseTables tables(8);
    std::minstd_rand random(3);
    CorvanePixelPlane plane(40, 12);
    CorvaneTextureBlock block;
    for (int channels = 1; channels <= kCorvaneLanes; ++channels) {
        const std::uint32_t mask = channels == kCorvaneLanes ? 0xFFFFFFFFu : (1u << (8 * channels)) - 1;
        for (int round = 0; round < 4; ++round) {
            FillRandomly(plane, random);
            block.Forget();
            std::int32_t row = static_cast<std::int32_t>(random() % 9);
            for (std::int32_t step = 0; step < 300; ++step) {
                const bool jump = step % 50 == 49;
                const std::int32_t column = jump ? static_cast<std::int32_t>(random() % 37) : (step / 7) % 37;
                row = jump ? static_cast<std::int32_t>(random() % 9) : row;
                CorvaneTapWeights<4> weights;
                const auto phaseX = static_cast<std::int32_t>(random() % 256);
                tables.BSplineWeights(phaseX, static_cast<std::int32_t>(random() % 256), weights);
                ASSERT_EQ(block.Sum(plane, column, row, weights, mask), FreshSum(plane, column, row, weights, channels))
                    << channels << " channels at " << column << ", " << row;
            }
        }
    }
}

// The strip may move between two spans, changing the pixels under the same place of a level: a new span
// reads them anew.
TEST(CorvaneTextureBlock, ASpanReadsThePixelsAnew) {
    const CorvanePhaseTables tables(8);
    CorvaneTapWeights<4> weights;
    tables.BSplineWeights(0, 0, weights);
    CorvanePixelPlane plane(8, 8);
    CorvaneDetailCache cache;
    const auto sumOfNewSpan = [&] {
        cache.Begin(tables, &CorvanePhaseTables::BSplineWeights, 0);
        return cache.TextureSum(plane, 0, 0, 0, 0xFF);
    };
    EXPECT_EQ(sumOfNewSpan(), 0);
    plane.Pixel(1, 1)[0] = 200;
    EXPECT_EQ(sumOfNewSpan(), FreshSum(plane, 0, 0, weights, 1));
    EXPECT_NE(FreshSum(plane, 0, 0, weights, 1), 0);
}

}  // namespace
