#include "engine/corvane/corvane_convolve.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_phase_tables.h"

namespace {

// The tap weights as the definition gives them, from the kernel's rows.
template <int Taps>
void ExpectDefinitionWeights(const CorvaneTapWeights<Taps>& weights, const std::int32_t* h, const std::int32_t* v) {
    for (int b = 0; b < Taps; ++b)
        for (int a = 0; a < Taps; ++a)
            for (int slot = a % 2; slot < kCorvanePairSlots; slot += 2)
                ASSERT_EQ(weights.pairs[b][a / 2][slot], (h[a] * v[b]) >> 14) << a << ", " << b;
}

TEST(CorvaneConvolve, WeightsAreTheTruncatedProducts) {
    const CorvanePhaseTables tables(9);
    for (std::int32_t px = 0; px < tables.PhaseCount(); px += 37) {
        for (std::int32_t py = 0; py < tables.PhaseCount(); py += 53) {
            CorvaneTapWeights<4> cubic;
            tables.LagrangeWeights(px, py, cubic);
            ExpectDefinitionWeights(cubic, tables.Lagrange(px), tables.Lagrange(py));
            tables.BSplineWeights(px, py, cubic);
            ExpectDefinitionWeights(cubic, tables.BSpline(px), tables.BSpline(py));
            CorvaneTapWeights<6> lanczos;
            tables.LanczosWeights(px, py, lanczos);
            ExpectDefinitionWeights(lanczos, tables.Lanczos(px), tables.Lanczos(py));
        }
    }
}

// The vector sum against the reference loop, over random pixels (all 0 or 255 in part, to reach the clamps).
TEST(CorvaneConvolve, FastSumEqualsTheReference) {
    const CorvanePhaseTables tables(8);
    std::minstd_rand random(3);
    std::vector<std::uint8_t> pixels(6 * 6 * 4);
    const std::ptrdiff_t stride = 6 * 4;
    for (int trial = 0; trial < 2000; ++trial) {
        const int style = trial % 3;
        for (std::uint8_t& byte : pixels)
            byte = style == 0 ? static_cast<std::uint8_t>(random()) : (random() % 2 ? 255 : 0);
        const auto px = static_cast<std::int32_t>(random() % 256);
        const auto py = static_cast<std::int32_t>(random() % 256);
        CorvaneTapWeights<4> cubic;
        tables.LagrangeWeights(px, py, cubic);
        ASSERT_EQ(ConvolveTaps(pixels.data(), stride, cubic), ConvolveTapsScalar(pixels.data(), stride, cubic));
        CorvaneTapWeights<6> lanczos;
        tables.LanczosWeights(px, py, lanczos);
        ASSERT_EQ(ConvolveTaps(pixels.data(), stride, lanczos), ConvolveTapsScalar(pixels.data(), stride, lanczos));
    }
}

TEST(CorvaneConvolve, PositionInRangeIsTheExactQuotient) {
    for (std::int32_t range = 1; range < 256; ++range)
        for (std::int32_t offset = 0; offset <= range; ++offset)
            ASSERT_EQ(CorvanePositionInRange(offset, range), (offset << 14) / range) << offset << " / " << range;
}

}  // namespace
