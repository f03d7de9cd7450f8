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
// never shows.
TEST_F(CorvaneNoise, SamplesEqualThoseOfAFreshRow) {
    const std::vector<CorvaneGradient>& gradients = CurrentCorvaneTables()->gradients;
    const CorvanePhaseTables phases(9);
    std::minstd_rand random(17);
    CorvaneNoiseRow row;
    const std::int64_t steps[] = {16384, 8192, 4096, 6000, 0};
    for (int trial = 0; trial < 40; ++trial) {
        const std::int64_t v = static_cast<std::int64_t>(random() % (1u << 24)) - (1 << 23);
        const std::int64_t firstU = static_cast<std::int64_t>(random() % (1u << 24)) - (1 << 23);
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

}  // namespace
