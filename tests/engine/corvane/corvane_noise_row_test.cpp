#include "engine/corvane/corvane_noise_row.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/corvane/corvane_phase_tables.h"
#include "engine/corvane/corvane_shared_tables.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneNoise = CorvaneTablesTest;

// Samples of one row at fixed steps (the few fractions of an integer scale) and at random places, and the
// row begun again at another v, equal rows begun for each sample alone: what a row keeps between samples
// never shows, and a row made in whole vectors holds the columns that a row of one column makes alone. Far
// from the origin the lattice hash wraps round and goes below 0.
TEST_F(CorvaneNoise, SamplesEqualThoseOfAFreshRow) {
    const std::vector<CorvaneGradient>& gradients = CurrentCorvaneTables()->gradients;
    const CorvanePhaseTables phases(9);
    std::minstd_rand random(17);
    CorvaneNoiseRow row;
    const std::int64_t steps[] = {16384, 8192, 4096, 6000, 0};
    for (int trial = 0; trial < 80; ++trial) {
        const std::int64_t reach = trial < 40 ? std::int64_t{1} << 23 : std::int64_t{1} << 46;
        std::uniform_int_distribution<std::int64_t> place(-reach, reach);
        const std::int64_t v = place(random);
        const std::int64_t firstU = place(random);
        const std::int64_t lastU = firstU + static_cast<std::int64_t>(random() % (40 * 16384));
        row.Begin(gradients, phases, v, firstU, lastU);
        const std::int64_t step = steps[trial % 5];
        for (std::int64_t u = firstU, i = 0; u <= lastU && i < 200; ++i) {
            CorvaneNoiseRow alone;
            alone.Begin(gradients, phases, v, u, u);
            ASSERT_EQ(row.At(u), alone.At(u)) << "u " << u << ", v " << v;
            u = step != 0 ? u + step : firstU + static_cast<std::int64_t>(random() % (lastU - firstU + 1));
        }
    }
}

#if defined(ORVALE_AVX2_CODE)
ORVALE_AVX2_TARGET void EightAt(const CorvaneNoiseRow& row, const std::int32_t* indexes, const std::int32_t* fractions,
                                std::int32_t* out) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(out),
                       row.EightAt(_mm256_load_si256(reinterpret_cast<const __m256i*>(indexes)),
                                   _mm256_load_si256(reinterpret_cast<const __m256i*>(fractions))));
}
#endif

// Eight samples at once equal each one alone, at every fraction's extremes and at random ones.
TEST_F(CorvaneNoise, EightSamplesAtOnceEqualEachAlone) {
#if defined(ORVALE_AVX2_CODE)
    if (!ProcessorHasAvx2())
        GTEST_SKIP() << "no AVX2";
    const std::vector<CorvaneGradient>& gradients = CurrentCorvaneTables()->gradients;
    const CorvanePhaseTables phases(8);
    std::minstd_rand random(29);
    CorvaneNoiseRow row;
    for (int trial = 0; trial < 50; ++trial) {
        const std::int64_t v = static_cast<std::int64_t>(random() % (1u << 30)) - (1 << 29);
        row.Begin(gradients, phases, v, 0, 99 * kQ14One);
        alignas(32) std::int32_t indexes[8];
        alignas(32) std::int32_t fractions[8];
        for (int i = 0; i < 8; ++i) {
            indexes[i] = static_cast<std::int32_t>(random() % 100);
            fractions[i] = i == 0 ? 0 : i == 1 ? kQ14One - 1 : static_cast<std::int32_t>(random() % kQ14One);
        }
        alignas(32) std::int32_t eight[8];
        EightAt(row, indexes, fractions, eight);
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(eight[i], row.At(indexes[i], fractions[i])) << "v " << v << ", sample " << i;
    }
#else
    GTEST_SKIP() << "no AVX2 code";
#endif
}

}  // namespace
