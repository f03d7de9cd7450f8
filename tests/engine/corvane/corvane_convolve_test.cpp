#include "engine/corvane/corvane_convolve.h"

#include <gtest/gtest.h>

#include <array>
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

// Random weights of every kernel at random phases, and planes of random bytes (all 0 or 255 in part, to reach
// the clamps), each a little wider than the widest sum so that rows have a stride of their own.
class CorvaneConvolveRandom : public ::testing::Test {
protected:
    static constexpr std::ptrdiff_t kStride = 7 * 4;

    void NextPlanes() {
        const int style = trial_++ % 3;
        for (std::vector<std::uint8_t>& plane : planes_)
            for (std::uint8_t& byte : plane)
                byte = style == 0 ? static_cast<std::uint8_t>(random_()) : (random_() % 2 ? 255 : 0);
        const auto px = static_cast<std::int32_t>(random_() % 256);
        const auto py = static_cast<std::int32_t>(random_() % 256);
        tables_.LagrangeWeights(px, py, lagrange_);
        tables_.BSplineWeights(px, py, bspline_);
        tables_.LanczosWeights(px, py, lanczos_);
    }
    CorvaneFusedTopLefts TopLefts() const {
        return {planes_[0].data(), planes_[1].data(), planes_[2].data(), planes_[3].data()};
    }
    template <int Taps>
    CorvaneFusedPixels Reference(const CorvaneTapWeights<Taps>& weights) const {
        CorvaneFusedPixels out;
        for (std::size_t plane = 0; plane < out.size(); ++plane)
            out[plane] = ConvolveTapsScalar(planes_[plane].data(), kStride, weights);
        return out;
    }

    const CorvanePhaseTables tables_{8};
    std::minstd_rand random_{11};
    int trial_ = 0;
    std::array<std::vector<std::uint8_t>, kCorvaneFusedPlanes> planes_{
        std::vector<std::uint8_t>(6 * kStride), std::vector<std::uint8_t>(6 * kStride),
        std::vector<std::uint8_t>(6 * kStride), std::vector<std::uint8_t>(6 * kStride)};
    CorvaneTapWeights<4> lagrange_;
    CorvaneTapWeights<4> bspline_;
    CorvaneTapWeights<6> lanczos_;
};

TEST_F(CorvaneConvolveRandom, FourPlaneSumsEqualTheReference) {
    for (int trial = 0; trial < 1000; ++trial) {
        NextPlanes();
        ASSERT_EQ(ConvolveFourPlanes(TopLefts(), kStride, bspline_), Reference(bspline_));
        ASSERT_EQ(ConvolveFourPlanes(TopLefts(), kStride, lagrange_), Reference(lagrange_));
    }
}

#if defined(ORVALE_AVX2_CODE)
TEST_F(CorvaneConvolveRandom, Avx2SumsEqualTheReference) {
    if (!ProcessorHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    for (int trial = 0; trial < 2000; ++trial) {
        NextPlanes();
        ASSERT_EQ(ConvolveFourPlanesAvx2(TopLefts(), kStride, bspline_), Reference(bspline_));
        ASSERT_EQ(ConvolveFourPlanesAvx2(TopLefts(), kStride, lagrange_), Reference(lagrange_));
        ASSERT_EQ(ConvolveTapsAvx2(planes_[0].data(), kStride, lanczos_), Reference(lanczos_)[0]);
        ASSERT_EQ(ConvolveTapsAvx2(planes_[1].data(), kStride, bspline_), Reference(bspline_)[1]);
    }
}
#endif

TEST(CorvaneConvolve, PositionInRangeIsTheExactQuotient) {
    for (std::int32_t range = 1; range < 256; ++range)
        for (std::int32_t offset = 0; offset <= range; ++offset)
            ASSERT_EQ(CorvanePositionInRange(offset, range), (offset << 14) / range) << offset << " / " << range;
}

}  // namespace
