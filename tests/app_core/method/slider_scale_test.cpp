/*
 * Checks the free functions that turn a slider's integer position into a setting value and back,
 * and that choose its tick spacing and bound labels. Positions run from 0 to 100 over the range 0
 * to max. A position is the value's share of max, truncated and clamped onto the slider. The way
 * back scales by the whole part of max only.
 */
#include "app/core/method/slider_scale.h"

#include <gtest/gtest.h>
#include <limits>

TEST(SliderScaleTest, RangesAndTheirTicks) {
    const struct {
        double min;
        double max;
        int ticks;
        const char* minText;
        const char* maxText;
    } cases[] = {
        {0, 5, 20, "0", "5"},    {0, 100, 5, "0", "100"}, {0, 10, 10, "0", "10"},
        {-1, 1, 100, "-1", "1"}, {0, 30, 5, "0", "30"},   {0, 0, 5, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SliderTickFrequency(c.max), c.ticks) << c.max;
        EXPECT_EQ(SliderBoundText(c.min), c.minText);
        EXPECT_EQ(SliderBoundText(c.max), c.maxText);
    }
}

// Worked case: 4.0 of 5 is 80% of the range, so position 80. Position 80 of 5 gives 4.0 again, so
// each listed pair round-trips exactly.
TEST(SliderScaleTest, PositionsAndValuesFollowEachOther) {
    const struct {
        double max;
        double value;
        int position;
    } cases[] = {
        {5, 2.5, 50}, {5, 4.0, 80}, {5, 5.0, 100}, {5, 0.0, 0}, {100, 37, 37}, {10, 2.5, 25}, {1, 0.5, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SliderPositionForValue(c.value, c.max), c.position) << c.value << " of " << c.max;
        EXPECT_EQ(SliderValueForPosition(c.position, c.max), c.value) << c.position << " of " << c.max;
    }
}

// 2.59 of 5 is 51.8%, which truncates to 51. 0.049 of 5 is 0.98%, which truncates to 0.
TEST(SliderScaleTest, PositionsTruncate) {
    EXPECT_EQ(SliderPositionForValue(0.049, 5), 0);
    EXPECT_EQ(SliderPositionForValue(2.59, 5), 51);
    // Only the maximum's whole part scales the positions.
    EXPECT_FLOAT_EQ(float(SliderValueForPosition(50, 5.5)), 2.5f);
}

// Values below 0 or above max pin to the ends. A max of 0, a negative max, or NaN in either
// argument gives position 0.
TEST(SliderScaleTest, PositionsStayOnTheSlider) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        double max;
        int position;
    } cases[] = {
        {-1.0, 5, 0}, {7.0, 5, 100}, {1e30, 5, 100}, {2.0, 0, 0}, {2.0, -5, 0}, {nan, 5, 0}, {2.0, nan, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SliderPositionForValue(c.value, c.max), c.position) << c.value << " of " << c.max;
}
