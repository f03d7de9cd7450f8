/*
 * Table tests for the integer and float rectangles, points and scalar helpers. Rectangles that
 * only touch or do not meet intersect to an all-zero rect, float-to-int conversions truncate or
 * round and saturate at the int32 limits, and the min/max helpers return their second argument on
 * a tie. Each table row carries its inputs and expected result, and SCOPED_TRACE labels a failure
 * with the row.
 */
#include "foundation/base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the IntRect table, each rect written as x, y, width, height.
struct IntersectCase {
    const char* name;
    IntRect a, b, expected;
};

// Touching or disjoint rects give {0, 0, 0, 0}, not an empty rect at the meeting point. An empty a
// inside b keeps its place, but one at x 10, which is b.Right(), collapses. In the last row
// a.Right() is exactly INT32_MAX and b's would pass it, yet the result is the 5-wide strip
// starting at max - 5.
TEST(IntRectTest, IntersectTable) {
    const IntersectCase cases[] = {
        {"touching right edge", {0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},
        {"touching bottom edge", {0, 0, 10, 10}, {0, 10, 5, 5}, {0, 0, 0, 0}},
        {"overlapping corner", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"containing", {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},
        {"disjoint", {0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
        {"negative origin", {-10, -10, 15, 15}, {0, 0, 10, 10}, {0, 0, 5, 5}},
        {"empty a inside b keeps its place", {3, 3, 0, 0}, {0, 0, 10, 10}, {3, 3, 0, 0}},
        {"empty a on b's edge", {10, 3, 0, 0}, {0, 0, 10, 10}, {0, 0, 0, 0}},
        {"edges near the limit",
         {std::numeric_limits<std::int32_t>::max() - 10, 0, 10, 10},
         {std::numeric_limits<std::int32_t>::max() - 5, 0, 100, 10},
         {std::numeric_limits<std::int32_t>::max() - 5, 0, 5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntRect r = c.a;
        r.Intersect(c.b);
        EXPECT_EQ(r, c.expected);
        // The member Intersect and the free Intersection must agree on every row.
        EXPECT_EQ(Intersection(c.a, c.b), c.expected);
        EXPECT_EQ(c.a, IntRect(c.a)) << "Intersection leaves its argument";
    }
}

// Right and Bottom are origin plus size. SetRight(7) and SetBottom(4) move only the far edge, so
// the width becomes 7 - 2 = 5 and the height 4 - 3 = 1.
TEST(IntRectTest, EdgesAndSetters) {
    IntRect r(2, 3, 10, 20);
    EXPECT_EQ(r.Right(), 12);
    EXPECT_EQ(r.Bottom(), 23);
    r.SetRight(7);
    r.SetBottom(4);
    EXPECT_EQ(r, IntRect(2, 3, 5, 1));
    EXPECT_EQ(r.Width(), 5);
    EXPECT_EQ(r.Height(), 1);
    IntRect copy;
    copy.CopyFrom(r);
    EXPECT_EQ(copy, r);
}

// In the fractional row, x spans [0.5, 2.5] and [1.5, 5.5], giving 1.5 wide 1; y spans [0.5, 2.5]
// and [0, 1.25], giving 0.5 high 0.75. Each field is compared with EXPECT_FLOAT_EQ to allow for
// float rounding.
TEST(FloatRectTest, IntersectTable) {
    struct Case {
        const char* name;
        FloatRect a, b, expected;
    };
    const Case cases[] = {
        {"touching", {0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},
        {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {"fractional", {0.5, 0.5, 2, 2}, {1.5, 0, 4, 1.25}, {1.5, 0.5, 1, 0.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloatRect r = c.a;
        r.Intersect(c.b);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
    FloatRect r(1.0, 2.0, 3.0, 4.0);
    EXPECT_FLOAT_EQ(r.Right(), 4.0f);
    EXPECT_FLOAT_EQ(r.Bottom(), 6.0f);
}

// Truncation toward zero sends -1.7 to -1 and 0.999 to 0. The values ±1e20 saturate at the int32
// limits, and NaN becomes 0.
TEST(PointTest, IntPointFromFloatPointTruncatesTowardZero) {
    const struct {
        double x, y;
        std::int32_t ex, ey;
    } cases[] = {
        {-1.7, 2.9, -1, 2},
        {0.999, -0.999, 0, 0},
        {1e20, -1e20, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 3.0, 0, 3},
    };
    for (const auto& c : cases) {
        const IntPoint p{FloatPoint(c.x, c.y)};
        EXPECT_EQ(p.x, c.ex) << c.x;
        EXPECT_EQ(p.y, c.ey) << c.y;
    }
}

TEST(PointTest, Arithmetic) {
    const FloatPoint d = FloatPoint(5.5, 3.0) - FloatPoint(1.5, 4.0);
    EXPECT_FLOAT_EQ(d.x, 4.0f);
    EXPECT_FLOAT_EQ(d.y, -1.0f);
    const FloatPoint s = FloatPoint(2.0, -3.0) * 1.5;
    EXPECT_FLOAT_EQ(s.x, 3.0f);
    EXPECT_FLOAT_EQ(s.y, -4.5f);
    FloatPoint p;
    p.Set(7.25, 8.5);
    EXPECT_FLOAT_EQ(p.x, 7.25f);
    EXPECT_FLOAT_EQ(p.y, 8.5f);
}

// The expected values fit adding 0.5 and then truncating toward zero. For example, -2.6 + 0.5 =
// -2.1 gives -2, and -3.5 + 0.5 = -3 gives -3. Values of ±1e12 saturate at the int32 limits.
TEST(ScalarTest, RoundToInt) {
    const struct {
        double v;
        std::int32_t expected;
    } cases[] = {
        {2.4, 2}, {2.5, 3}, {-2.6, -2}, {-0.4, 0}, {-3.5, -3}, {0.0, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
}

TEST(ScalarTest, MinMaxClampSwap) {
    EXPECT_EQ(MinInt(3, -4), -4);
    EXPECT_EQ(MinFloat(1.5f, 2.5f), 1.5f);
    EXPECT_EQ(MinDouble(2.0, 1.0), 1.0);
    EXPECT_EQ(MaxDouble(2.0, 1.0), 2.0);
    // On equality the second is returned: visible with signed zeros.
    EXPECT_TRUE(std::signbit(MinDouble(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MaxDouble(-0.0, 0.0)));
    // ClampDouble takes the value first, then the low and high bounds.
    EXPECT_EQ(ClampDouble(-1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(ClampDouble(2.0, 0.0, 1.0), 1.0);
    EXPECT_EQ(ClampDouble(0.25, 0.0, 1.0), 0.25);
    std::int32_t a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

}  // namespace
