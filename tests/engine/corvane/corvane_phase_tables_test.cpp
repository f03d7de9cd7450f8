/*
 * Checks the fixed-point weight tables of CorvanePhaseTables, built for 2^shift phases. The tables
 * hold four-tap Lagrange and B-spline rows, six-tap Lanczos rows, a ramp rising to 16384, and that
 * ramp applied repeatedly. Exact rows are pinned at phase 0 and half-way. Every row must sum to
 * 16384 within a small tolerance. The ramp must never fall, up to and including index PhaseCount.
 */
#include "engine/corvane/corvane_phase_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace {

// Copies N weights into an array so a whole row is compared, and printed on failure, in one
// assertion. The pointer must reach N values.
template <std::size_t N>
std::array<std::int32_t, N> Row(const std::int32_t* weights) {
    std::array<std::int32_t, N> row{};
    std::copy(weights, weights + N, row.begin());
    return row;
}

TEST(CorvanePhaseTables, WorkedRows) {
    const CorvanePhaseTables tables(8);  // 256 phases
    ASSERT_EQ(tables.PhaseCount(), 256);
    // PhaseMask is PhaseCount - 1, so 256 phases give 255.
    EXPECT_EQ(tables.PhaseMask(), 255);
    using Four = std::array<std::int32_t, 4>;
    using Six = std::array<std::int32_t, 6>;
    EXPECT_EQ(Row<4>(tables.Lagrange(0)), (Four{0, 16384, 0, 0}));
    // These weights add up to 16385, one over 16384, which the flat-area test's tolerance of 2
    // admits.
    EXPECT_EQ(Row<4>(tables.BSpline(0)), (Four{2731, 10923, 2731, 0}));
    EXPECT_EQ(Row<6>(tables.Lanczos(0)), (Six{0, 0, 16384, 0, 0, 0}));
    // Half-way between two pixels.
    EXPECT_EQ(Row<4>(tables.Lagrange(128)), (Four{-1024, 9216, 9216, -1024}));
    EXPECT_EQ(Row<4>(tables.BSpline(128)), (Four{341, 7851, 7851, 341}));
    // Raw 398, -2213, 9960, 9960, -2213, 398 (sum 16290), scaled by 2^30 / 16290.
    EXPECT_EQ(Row<6>(tables.Lanczos(128)), (Six{400, -2226, 10017, 10017, -2226, 400}));
}

TEST(CorvanePhaseTables, EveryPhaseKeepsFlatAreasFlat) {
    const CorvanePhaseTables tables(7);
    for (std::int32_t phase = 0; phase < tables.PhaseCount(); ++phase) {
        EXPECT_NEAR(std::accumulate(tables.Lagrange(phase), tables.Lagrange(phase) + 4, 0), 16384, 2) << phase;
        EXPECT_NEAR(std::accumulate(tables.BSpline(phase), tables.BSpline(phase) + 4, 0), 16384, 2) << phase;
        // Lanczos rows may stray up to 8 from 16384, against 2 for the four-tap kernels.
        EXPECT_NEAR(std::accumulate(tables.Lanczos(phase), tables.Lanczos(phase) + 6, 0), 16384, 8) << phase;
    }
}

TEST(CorvanePhaseTables, RampRisesFromZeroToOne) {
    const CorvanePhaseTables tables(7);
    const struct {
        std::int32_t index, value;
    } cases[] = {{0, 0}, {6, 89}, {18, 787}, {32, 2399}, {64, 8192}, {128, 16384}};
    for (const auto& c : cases)
        EXPECT_EQ(tables.Ramp(c.index), c.value) << c.index;
    // k runs up to PhaseCount itself, so Ramp must accept the index one past the last phase. With
    // shift 7 that is Ramp(128) = 16384.
    for (std::int32_t k = 1; k <= tables.PhaseCount(); ++k)
        EXPECT_GE(tables.Ramp(k), tables.Ramp(k - 1));
}

// The repeated ramp is the ramp applied again and again, each value's index the next, at the shifts where the
// index drops many bits and where it drops none.
TEST(CorvanePhaseTables, RepeatedRampIsTheRampAppliedInTurn) {
    for (const std::int32_t shift : {3, 9, 14}) {
        const CorvanePhaseTables tables(shift);
        for (std::int32_t index = 0; index <= tables.PhaseCount(); ++index) {
            std::int32_t value = tables.Ramp(index);
            for (int times = 1; times <= CorvanePhaseTables::kRampRepeats; ++times) {
                ASSERT_EQ(tables.RepeatedRamp(times, index), value) << shift << ", " << index << ", " << times;
                // The 14-bit value becomes a shift-bit index. With shift 9, 16384 >> 5 = 512,
                // which is PhaseCount, the inclusive top index.
                value = tables.Ramp(value >> (14 - shift));
            }
        }
    }
}

}  // namespace
