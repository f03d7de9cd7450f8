#include "engine/corvane/corvane_strip_geometry.h"

#include <gtest/gtest.h>

namespace {

struct StripCase {
    float width, height;
    std::int32_t stripWidth, stripHeight;
};

TEST(CorvaneStripGeometry, StripSizes) {
    const StripCase cases[] = {
        {100, 50, 168, 120},  // 114 rows rounded up
        {1000, 700, 1064, 80},  // 262144 / 4256 = 61 rows, raised to 76, rounded up
        {10, 10, 80, 80},  // 74 columns rounded up; 74 rows raised to 76, rounded up
        {10, 1000, 80, 240},  // never more than 240 rows
        {10.9f, 10.9f, 80, 80}, {9000, 4, 9064, 80},
    };
    for (const StripCase& c : cases) {
        const CorvaneStripSize size = CorvaneStripSizeFor(c.width, c.height);
        EXPECT_EQ(size.width, c.stripWidth) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.stripHeight) << c.width << " x " << c.height;
    }
}

struct PhaseCase {
    float sourceWidth, sourceHeight;
    std::int32_t targetWidth, targetHeight;
    std::int32_t shift;
};

TEST(CorvaneStripGeometry, PhaseShifts) {
    const PhaseCase cases[] = {
        {100, 100, 100, 100, 7},  // no enlargement: 64 -> 128 phases
        {100, 100, 50, 50, 7},  // reductions too
        {100, 100, 300, 300, 8},  // 192 -> 256
        {100, 10, 300, 10, 8},  // horizontal only
        {100, 100, 100, 300, 7},  // vertical 3x compared at 16 phases: 48 is not above 64
        {100, 100, 100, 500, 9},  // vertical 5x: 80 > 64, so 320 -> 512
        {100, 100, 200, 200, 8},  // 128 -> 256
        {2, 2, 40000, 40000, 14},  // capped
    };
    for (const PhaseCase& c : cases)
        EXPECT_EQ(CorvanePhaseShiftFor(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight), c.shift)
            << c.sourceWidth << " x " << c.sourceHeight << " -> " << c.targetWidth << " x " << c.targetHeight;
}

TEST(CorvaneStripGeometry, FloorRoundsDownBelowZero) {
    EXPECT_EQ(FloorToInt32(2.7f), 2);
    EXPECT_EQ(FloorToInt32(-2.5f), -3);
    EXPECT_EQ(FloorToInt32(-3.0f), -3);
    EXPECT_EQ(FloorToInt32(0.0f), 0);
}

}  // namespace
