/*
 * Checks how CorvaneAnalysisWeights turns its three float factors into Q14 integers, where 16384
 * stands for 1.0, and gives a radial weight for each offset from −2 to 2 on both axes that shrinks
 * with distance from the centre by the falloff factor.
 */
#include "engine/corvane/corvane_analysis_weights.h"

#include <gtest/gtest.h>

namespace {

// The "Generic" preset: strength 50, sensitivity 40.
constexpr float kGenericGradient = 0.49368587f;
constexpr float kGenericLaplace = 0.375f;
constexpr float kGenericFalloff = 0.2304f;

TEST(CorvaneAnalysisWeights, GenericPreset) {
    const CorvaneAnalysisWeights weights(kGenericGradient, kGenericLaplace, kGenericFalloff);
    // 0.49368587 × 16384 = 8088.6 and 0.2304 × 16384 = 3774.9, so the factors are rounded, not
    // truncated.
    EXPECT_EQ(weights.gradientWeightQ14, 8089);
    EXPECT_EQ(weights.laplaceWeightQ14, 6144);
    EXPECT_EQ(weights.windowFalloffQ14, 3775);
    // The expected weights fit 16384 × (1 − 0.2304 × distance): (1, 1) gives about 11046 and (2,
    // 0) gives 8834, and offsets at the same distance share a weight.
    const struct {
        int dx, dy;
        std::int32_t weight;
    } cases[] = {{0, 0, 16384}, {1, 0, 12609}, {0, -1, 12609}, {1, 1, 11046}, {-1, 1, 11046}, {2, 0, 8834},
                 {0, -2, 8834}, {2, 1, 7943},  {-1, -2, 7943}, {2, 2, 5707},  {-2, 2, 5707}};
    for (const auto& c : cases)
        EXPECT_EQ(weights.Radial(c.dx, c.dy), c.weight) << c.dx << ", " << c.dy;
}

TEST(CorvaneAnalysisWeights, FullFalloffLeavesOnlyTheCentre) {
    const CorvaneAnalysisWeights weights(0.0f, 0.0f, 1.0f);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(weights.Radial(dx, dy), dx == 0 && dy == 0 ? 16384 : 0) << dx << ", " << dy;
}

TEST(CorvaneAnalysisWeights, NoFalloffWeighsTheWholeWindow) {
    const CorvaneAnalysisWeights weights(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(weights.gradientWeightQ14, 16384);
    EXPECT_EQ(weights.laplaceWeightQ14, 16384);
    for (const std::int32_t weight : weights.radialWeights)
        EXPECT_EQ(weight, 16384);
}

}  // namespace
