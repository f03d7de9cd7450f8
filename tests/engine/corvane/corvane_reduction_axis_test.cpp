#include "engine/corvane/corvane_reduction_axis.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// At every reduction, from barely one to a whole line into one pixel, and from fractional starts: each target
// pixel's weights add up to one exactly (a flat source stays flat), lie on held pixels only, and no more
// target pixels are under way at once than the memory estimate allows for.
TEST(CorvaneReductionAxis, WeightsAddUpToOneOnHeldPixelsWithFewTargetsUnderWay) {
    const struct {
        double start, size;
        std::int32_t firstHeld, endHeld;
    } sources[] = {{0.0, 1000.0, 0, 1000}, {3.25, 517.5, 0, 600}, {0.0, 7.0, 0, 7}, {120.0, 300.0, 120, 420}};
    for (const auto& source : sources) {
        for (std::int32_t targets = 1; targets < source.size; targets += targets < 20 ? 1 : 37) {
            for (const int shift : {CorvaneReductionAxis::kColumnWeightShift, CorvaneReductionAxis::kRowWeightShift}) {
                SCOPED_TRACE(testing::Message()
                             << source.size << " from " << source.start << " -> " << targets << ", shift " << shift);
                const CorvaneReductionAxis axis(source.start, source.size, targets, source.firstHeld, source.endHeld,
                                                shift);
                EXPECT_LE(axis.TargetsInFlight(), CorvaneReductionAxis::kMostTargetsInFlight);
                for (std::int32_t target = 0; target < targets; ++target) {
                    ASSERT_GE(axis.First(target), source.firstHeld);
                    ASSERT_LE(axis.First(target) + axis.Count(target), source.endHeld);
                    std::int64_t sum = 0;
                    for (std::int32_t tap = 0; tap < axis.Count(target); ++tap)
                        sum += axis.Weights(target)[tap];
                    ASSERT_EQ(sum, std::int64_t{1} << shift) << target;
                }
            }
        }
    }
}

}  // namespace
