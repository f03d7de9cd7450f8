#include "engine/corvane/corvane_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct AxisCase {
    const char* name;
    float start, size;
    std::int32_t target, shift;
    std::int64_t origin, step;
    std::int64_t at[3];  // columns 0, 1 and 2
};

TEST(CorvaneAxis, SamplerPositions) {
    const AxisCase cases[] = {
        // Half a source pixel per target pixel, starting a quarter pixel before the first.
        {"enlarge 100 -> 200", 0, 100, 200, 8, -64, 2048, {-64, 64, 192}},
        {"1:1", 0, 100, 100, 7, 0, 1024, {0, 128, 256}},
        {"reduce 200 -> 100", 0, 200, 100, 7, 64, 2048, {64, 320, 576}},
        {"offset region", 10.5f, 50, 50, 7, 1344, 1024, {1344, 1472, 1600}},
        {"region left of 0", -3, 10, 10, 7, -384, 1024, {-384, -256, -128}},
    };
    for (const AxisCase& c : cases) {
        const CorvaneAxis axis(c.start, c.size, c.target, c.shift);
        EXPECT_EQ(axis.Origin(), c.origin) << c.name;
        EXPECT_EQ(axis.Step(), c.step) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(axis.At(i), c.at[i]) << c.name << " column " << i;
    }
}

// 200 pixels into 40000 at 16384 phases: the step alone is 200 * 2^14 * 2^10 / 40000, and index times step
// passes 2^31 long before the last column.
TEST(CorvaneAxis, LargeEnlargementsStayExact) {
    const CorvaneAxis axis(0, 200, 40000, 14);
    const std::int64_t span = std::int64_t{200} << 24;
    EXPECT_EQ(axis.Step(), span / 40000);
    const std::int64_t last = axis.At(39999);
    const double expected = (200.0 - 0.5 - 0.5 * 200.0 / 40000.0) * 16384.0;
    EXPECT_NEAR(static_cast<double>(last), expected, 8.0);  // the step is truncated
    EXPECT_LT(last >> 14, 200);
    for (std::int32_t i = 1; i < 40000; i += 997)
        EXPECT_GT(axis.At(i), axis.At(i - 1));
}

}  // namespace
