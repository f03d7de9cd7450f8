// The Q14 forms of the run's three analysis parameters and the 5 x 5 window of the weighted local minimum
// and maximum that the sensitivity shapes.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kWindowRadius = 2;
inline constexpr int kWindowSide = 2 * kWindowRadius + 1;

struct CorvaneAnalysisWeights {
    std::int32_t gradientWeightQ14;
    std::int32_t laplaceWeightQ14;
    std::int32_t windowFalloffQ14;
    // Entry (dy + 2) * 5 + (dx + 2): 16384 at the centre, less by the falloff per pixel of distance, never
    // below 0.
    std::array<std::int32_t, kWindowSide * kWindowSide> radialWeights;

    CorvaneAnalysisWeights(float gradientWeight, float laplaceWeight, float windowFalloff);

    std::int32_t Radial(int dx, int dy) const {
        return radialWeights[static_cast<std::size_t>((dy + kWindowRadius) * kWindowSide + dx + kWindowRadius)];
    }
};
