/*
 * Checks the Corvane convolution against its definitions. Tap weights taken from the phase tables
 * must equal each product of kernel row entries shifted right by 14. The fast single-plane and
 * four-plane sums, and their AVX2 forms where built and supported, must equal the scalar reference
 * on random bytes and on bytes of only 0 and 255. A position within a range must be the exact Q14
 * quotient.
 */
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
    // Horizontal tap a sits in pair a / 2 and fills every slot of its parity, so tap 3 must hold
    // the same product in slots 1, 3 and onward of pair 1.
    for (int b = 0; b < Taps; ++b)
        for (int a = 0; a < Taps; ++a)
            for (int slot = a % 2; slot < kCorvanePairSlots; slot += 2)
                ASSERT_EQ(weights.pairs[b][a / 2][slot], (h[a] * v[b]) >> 14) << a << ", " << b;
}

TEST(CorvaneConvolve, WeightsAreTheTruncatedProducts) {
    const CorvanePhaseTables tables(9);
    // Steps of 37 and 53 visit a spread of phase pairs without trying every pair.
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
    // A fixed seed makes every trial, and so any failure, the same on each run.
    std::minstd_rand random(3);
    // Six rows of six four-byte pixels, enough for the 6-tap sum; the 4-tap sums get the same
    // start and stride.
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

    // Each call refills all four planes, with m_trial cycling the byte style, then draws one phase
    // pair and sets the weights of all three kernels at it, so the checks that follow compare the
    // kernels on the same data.
    void NextPlanes() {
        const int style = m_trial++ % 3;
        for (std::vector<std::uint8_t>& plane : m_planes)
            for (std::uint8_t& byte : plane)
                byte = style == 0 ? static_cast<std::uint8_t>(m_random()) : (m_random() % 2 ? 255 : 0);
        const auto px = static_cast<std::int32_t>(m_random() % 256);
        const auto py = static_cast<std::int32_t>(m_random() % 256);
        m_tables.LagrangeWeights(px, py, m_lagrange);
        m_tables.BSplineWeights(px, py, m_bspline);
        m_tables.LanczosWeights(px, py, m_lanczos);
    }
    CorvaneFusedTopLefts TopLefts() const {
        return {m_planes[0].data(), m_planes[1].data(), m_planes[2].data(), m_planes[3].data()};
    }
    // The expected result: the scalar sum of each plane on its own, with the same stride and
    // weights.
    template <int Taps>
    CorvaneFusedPixels Reference(const CorvaneTapWeights<Taps>& weights) const {
        CorvaneFusedPixels out;
        for (std::size_t plane = 0; plane < out.size(); ++plane)
            out[plane] = ConvolveTapsScalar(m_planes[plane].data(), kStride, weights);
        return out;
    }

    const CorvanePhaseTables m_tables{8};
    std::minstd_rand m_random{11};
    int m_trial = 0;
    std::array<std::vector<std::uint8_t>, kCorvaneFusedPlanes> m_planes{
        std::vector<std::uint8_t>(6 * kStride), std::vector<std::uint8_t>(6 * kStride),
        std::vector<std::uint8_t>(6 * kStride), std::vector<std::uint8_t>(6 * kStride)};
    CorvaneTapWeights<4> m_lagrange;
    CorvaneTapWeights<4> m_bspline;
    CorvaneTapWeights<6> m_lanczos;
};

// The four-plane sum is checked only with the two 4-tap kernels; the Lanczos weights go through
// the single-plane sums.
TEST_F(CorvaneConvolveRandom, FourPlaneSumsEqualTheReference) {
    for (int trial = 0; trial < 1000; ++trial) {
        NextPlanes();
        ASSERT_EQ(ConvolveFourPlanes(TopLefts(), kStride, m_bspline), Reference(m_bspline));
        ASSERT_EQ(ConvolveFourPlanes(TopLefts(), kStride, m_lagrange), Reference(m_lagrange));
    }
}

#if defined(ORVALE_AVX2_CODE)
TEST_F(CorvaneConvolveRandom, Avx2SumsEqualTheReference) {
    // Built only when the build carries AVX2 code, and skipped at run time on a processor without
    // it.
    if (!ProcessorHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    for (int trial = 0; trial < 2000; ++trial) {
        NextPlanes();
        ASSERT_EQ(ConvolveFourPlanesAvx2(TopLefts(), kStride, m_bspline), Reference(m_bspline));
        ASSERT_EQ(ConvolveFourPlanesAvx2(TopLefts(), kStride, m_lagrange), Reference(m_lagrange));
        // The single-plane AVX2 sum is compared with one plane of the reference, for the 6-tap
        // kernel and for a 4-tap one.
        ASSERT_EQ(ConvolveTapsAvx2(m_planes[0].data(), kStride, m_lanczos), Reference(m_lanczos)[0]);
        ASSERT_EQ(ConvolveTapsAvx2(m_planes[1].data(), kStride, m_bspline), Reference(m_bspline)[1]);
    }
}
#endif

// Every range from 1 to 255 with every offset up to and including it: offset 1 in range 3 must
// give 16384 / 3 = 5461, and an offset equal to its range gives 16384.
TEST(CorvaneConvolve, PositionInRangeIsTheExactQuotient) {
    for (std::int32_t range = 1; range < 256; ++range)
        for (std::int32_t offset = 0; offset <= range; ++offset)
            ASSERT_EQ(CorvanePositionInRange(offset, range), (offset << 14) / range) << offset << " / " << range;
}

}  // namespace
