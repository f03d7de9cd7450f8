/*
 * Checks the gradient table maker with draw sequences fed in by hand and with the library's own
 * random source. Each entry is a unit direction in Q14: a point (0.3, 0.4) of length 0.5 becomes
 * (0.6, 0.8) × 16384 = (9830.4, 13107.2), stored as (9830, 13107).
 */
#include "engine/corvane/corvane_gradient_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Hands out the given draws in turn, over and over.
CorvaneRandomSource Draws(std::vector<int> values) {
    // The index wraps with a modulo, so a list of two draws gives the same point for every entry,
    // which is why entry 4050 equals entry 0.
    return [values = std::move(values), next = std::size_t{0}]() mutable { return values[next++ % values.size()]; };
}

TEST(CorvaneGradientTable, DrawsAreExactWithAnInjectedSource) {
    // 16500 -> 0.3 and 7000 -> 0.4, of length 0.5.
    const std::vector<CorvaneGradient> table = MakeCorvaneGradientTable(Draws({16500, 7000}));
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kCorvaneGradientCount));
    EXPECT_EQ(table[0].gx, 9830);
    EXPECT_EQ(table[0].gy, 13107);
    EXPECT_EQ(table[4050].gx, 9830);
}

// Six draws make three candidate points; the first two are rejected, so entry 0 comes from the
// third.
TEST(CorvaneGradientTable, PointsOutsideTheCircleOrAtItsCentreAreDrawnAgain) {
    // (-1, -1) lies outside, (0, 0) has no direction, (-0.5, 0) gives (-1, 0).
    const std::vector<CorvaneGradient> table = MakeCorvaneGradientTable(Draws({0, 0, 5000, 5000, 2500, 5000}));
    EXPECT_EQ(table[0].gx, -16384);
    EXPECT_EQ(table[0].gy, 0);
}

// The 1.5 tolerance allows for each Q14 component being rounded on its own.
TEST(CorvaneGradientTable, LibraryRandomGivesUnitVectors) {
    const std::vector<CorvaneGradient> table = MakeCorvaneGradientTable(CorvaneLibraryRandom());
    for (const CorvaneGradient& g : table)
        EXPECT_NEAR(std::hypot(g.gx, g.gy), 16384.0, 1.5);
}

}  // namespace
