/*
 * Converts the three float parameters to Q14 and fills the 5 x 5 radial window from the falloff.
 */
#include "engine/corvane/corvane_analysis_weights.h"

#include <algorithm>
#include <cmath>

#include "engine/corvane/corvane_fixed_point.h"

CorvaneAnalysisWeights::CorvaneAnalysisWeights(float gradientWeight, float laplaceWeight, float windowFalloff)
    : gradientWeightQ14(RoundToQ14(gradientWeight)),
      laplaceWeightQ14(RoundToQ14(laplaceWeight)),
      windowFalloffQ14(RoundToQ14(windowFalloff)),
      radialWeights{} {
    for (int dy = -kWindowRadius; dy <= kWindowRadius; ++dy) {
        for (int dx = -kWindowRadius; dx <= kWindowRadius; ++dx) {
            const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            // Truncated toward zero: a falloff of 0.25 (4096 in Q14) at the corner distance 2.83
            // gives 11585, so that weight is 4799.
            const auto falloff = static_cast<std::int32_t>(windowFalloffQ14 * distance);
            // A large falloff clips the outer weights to 0 rather than letting them go negative.
            radialWeights[static_cast<std::size_t>((dy + kWindowRadius) * kWindowSide + dx + kWindowRadius)] =
                std::max(kQ14One - falloff, 0);
        }
    }
}
