#include "engine/corvane/corvane_kernel_matrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/corvane/corvane_pixel_plane.h"

namespace {

std::vector<std::int32_t> Values(const KernelMatrix& m) { return m.Values(); }

TEST(KernelMatrix, MirrorAndRotate) {
    KernelMatrix m(3, 2);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            m.Set(x, y, 10 * y + x);  // 0 1 2 / 10 11 12
    m.SetOrigin(0, 1);

    const KernelMatrix mirrored = m.Mirror();
    EXPECT_EQ(Values(mirrored), (std::vector<std::int32_t>{2, 1, 0, 12, 11, 10}));
    EXPECT_EQ(mirrored.OriginX(), 2);
    EXPECT_EQ(mirrored.OriginY(), 1);

    const KernelMatrix rotated = m.Rotate();
    ASSERT_EQ(rotated.Width(), 2);
    ASSERT_EQ(rotated.Height(), 3);
    // (x, y) goes to (y, 2 - x).
    EXPECT_EQ(Values(rotated), (std::vector<std::int32_t>{2, 12, 1, 11, 0, 10}));
    EXPECT_EQ(rotated.OriginX(), 1);
    EXPECT_EQ(rotated.OriginY(), 2);

    const KernelMatrix turnedFully = m.Rotate().Rotate().Rotate().Rotate();
    EXPECT_EQ(Values(turnedFully), Values(m));
    EXPECT_EQ(turnedFully.OriginX(), m.OriginX());
    EXPECT_EQ(turnedFully.OriginY(), m.OriginY());
}

TEST(KernelMatrix, CorrelateOnlyWhereItFits) {
    CorvanePixelPlane plane(4, 4);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            plane.Pixel(x, y)[1] = static_cast<std::uint8_t>(x + 4 * y);
    KernelMatrix m(2, 2);
    m.Set(0, 0, 1);
    m.Set(1, 0, 2);
    m.Set(0, 1, 3);
    m.Set(1, 1, 4);
    m.SetOrigin(1, 1);
    // Under the matrix at (1, 1): 0 1 / 4 5.
    EXPECT_EQ(m.Correlate(1, 1, 1, plane), 0 * 1 + 1 * 2 + 4 * 3 + 5 * 4);
    EXPECT_EQ(m.Correlate(0, 1, 1, plane), 0);
    EXPECT_EQ(m.Correlate(1, 0, 1, plane), -1);
    EXPECT_EQ(m.Correlate(1, 3, 3, plane), 10 * 1 + 11 * 2 + 14 * 3 + 15 * 4);
    EXPECT_FALSE(m.Fits(1, 0, 4, 4));
    const std::int32_t values[] = {1, 1, 1, 1};
    EXPECT_EQ(m.Dot(values), 10);
}

TEST(CorvaneKernelMatrices, CountsAndThresholds) {
    const CorvaneKernelMatrices matrices;
    const std::int32_t counts[] = {8, 16, 16, 24, 24, 32};
    for (int i = 0; i < CorvaneKernelMatrices::kRunLengths; ++i) {
        const std::int32_t run = i + 2;
        EXPECT_EQ(matrices.count[i], counts[i]) << "run " << run;
        EXPECT_EQ(matrices.threshold[i], (2 * run + 1) * 255) << "run " << run;
        EXPECT_EQ(matrices.patterns[i].size(), static_cast<std::size_t>(counts[i]));
        EXPECT_EQ(matrices.filters[i].size(), static_cast<std::size_t>(counts[i]));
    }
}

TEST(CorvaneKernelMatrices, FirstPatternAndFilter) {
    const CorvaneKernelMatrices matrices;
    const KernelMatrix& pattern = matrices.patterns[0][0];
    EXPECT_EQ(pattern.Width(), 3);
    EXPECT_EQ(pattern.Height(), 3);
    EXPECT_EQ(Values(pattern), (std::vector<std::int32_t>{-2, -2, 0, 1, 1, -1, 1, 1, 1}));
    EXPECT_EQ(pattern.OriginX(), 1);
    EXPECT_EQ(pattern.OriginY(), 1);
    // a = 172.8 for a run of 2 in phase 0.
    const KernelMatrix& filter = matrices.filters[0][0];
    EXPECT_EQ(Values(filter), (std::vector<std::int32_t>{0, 166, 0, 0, 172, 0, 0, 172, 0}));
    EXPECT_EQ(filter.OriginX(), 1);
    EXPECT_EQ(filter.OriginY(), 1);
    // The mirror comes right after the phases, then three quarter turns of all of them.
    EXPECT_EQ(Values(matrices.patterns[0][1]), Values(pattern.Mirror()));
    EXPECT_EQ(Values(matrices.patterns[0][2]), Values(pattern.Rotate()));
    EXPECT_EQ(Values(matrices.patterns[0][7]), Values(pattern.Mirror().Rotate().Rotate().Rotate()));
    // Later phases of a run of 7 move the origin back along the run, and a pixel in the middle of the run
    // keeps more of itself than the one at the step.
    EXPECT_EQ(matrices.patterns[5][3].OriginX(), 7 - 1 - 3);
    EXPECT_LT(matrices.filters[5][0].Value(1, 1), matrices.filters[5][3].Value(1, 1));
}

TEST(CorvaneKernelMatrices, MatchesCleanStaircasesOnly) {
    const CorvaneKernelMatrices matrices;
    // Run of 4 light pixels in row 3 (x = 4 to 7), ending in a step at x = 8: pattern phase 0 of run 4 sits
    // on the run's last pixel.
    CorvanePixelPlane plane(16, 8);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            plane.Pixel(x, y)[0] = y > 3 || (y == 3 && x < 8) ? 200 : 20;
    const int run4 = 2;
    EXPECT_TRUE(matrices.Matches(run4, 0, 0, 7, 3, plane));
    EXPECT_FALSE(matrices.Matches(run4, 0, 0, 6, 3, plane));
    EXPECT_FALSE(matrices.Matches(run4, 0, 1, 7, 3, plane));  // a flat channel
    // Swapped colours match as well.
    CorvanePixelPlane inverted(16, 8);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            inverted.Pixel(x, y)[0] = static_cast<std::uint8_t>(220 - plane.Pixel(x, y)[0]);
    EXPECT_TRUE(matrices.Matches(run4, 0, 0, 7, 3, inverted));
    // A third level inside the window spoils the match.
    plane.Pixel(5, 4)[0] = 110;
    EXPECT_FALSE(matrices.Matches(run4, 0, 0, 7, 3, plane));
    // Patterns never match where they do not fit.
    EXPECT_FALSE(matrices.Matches(run4, 0, 0, 2, 3, plane));
}

// The definition of a match, step by step: the window's values reduced to three levels around their mean,
// dotted with the pattern.
bool MatchesByDefinition(const KernelMatrix& pattern, std::int32_t threshold, int channel, std::int32_t x,
                         std::int32_t y, const CorvanePixelPlane& plane) {
    if (!pattern.Fits(x, y, plane.Width(), plane.Height()))
        return false;
    std::vector<std::int32_t> values;
    for (std::int32_t b = 0; b < pattern.Height(); ++b)
        for (std::int32_t a = 0; a < pattern.Width(); ++a)
            values.push_back(plane.Pixel(x - pattern.OriginX() + a, y - pattern.OriginY() + b)[channel]);
    std::int32_t sum = 0;
    for (const std::int32_t v : values)
        sum += v;
    const std::int32_t mean = sum / static_cast<std::int32_t>(values.size());
    const std::int32_t low = (mean + *std::min_element(values.begin(), values.end())) >> 1;
    const std::int32_t high = (mean + *std::max_element(values.begin(), values.end())) >> 1;
    for (std::int32_t& v : values)
        v = v < low ? 0 : (v > high ? 255 : 128);
    return std::abs(pattern.Dot(values.data())) == threshold;
}

// Mostly a tilted edge of two colours (now and then a third), so that staircases of every length turn up.
CorvanePixelPlane TiltedEdge(std::int32_t size, std::minstd_rand& random) {
    CorvanePixelPlane plane(size, size);
    const int slope = 1 + static_cast<int>(random() % 7);
    const bool upright = random() % 2 != 0;
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            const int along = upright ? y : x;
            const int across = upright ? x : y;
            std::uint8_t value = across > along / slope + 3 ? 40 : 180;
            if (random() % 23 == 0)
                value = static_cast<std::uint8_t>(random() % 256);
            plane.Pixel(x, y)[0] = value;
        }
    return plane;
}

// Tilted edges give matches often enough to check that the quick tests before the full one never turn a
// match away.
TEST(CorvaneKernelMatrices, QuickTestsKeepEveryMatch) {
    const CorvaneKernelMatrices matrices;
    std::minstd_rand random(11);
    int matches = 0;
    for (int trial = 0; trial < 50; ++trial) {
        const CorvanePixelPlane plane = TiltedEdge(12, random);
        for (int run = 0; run < CorvaneKernelMatrices::kRunLengths; ++run)
            for (std::int32_t j = 0; j < matrices.count[run]; ++j)
                for (std::int32_t y = 1; y < 11; ++y)
                    for (std::int32_t x = 1; x < 11; ++x) {
                        const bool expected = MatchesByDefinition(matrices.patterns[run][static_cast<std::size_t>(j)],
                                                                  matrices.threshold[run], 0, x, y, plane);
                        ASSERT_EQ(matrices.Matches(run, j, 0, x, y, plane), expected)
                            << "run " << run + 2 << " pattern " << j << " at " << x << ", " << y;
                        ASSERT_TRUE(
                            !expected ||
                            (CorvaneKernelMatrices::OpenDirections(0, x, y, plane) >> matrices.Direction(run, j) & 1u));
                        matches += expected;
                    }
    }
    EXPECT_GT(matches, 50) << matches;
}

// The patterns passing the quick test, found for all at once (along chains of patterns inside the plane,
// one by one near its border), are those that pass it asked one by one.
TEST(CorvaneKernelMatrices, ApartPatternsAreThoseThatPassOneByOne) {
    const CorvaneKernelMatrices matrices;
    std::minstd_rand random(5);
    int apart = 0;
    for (int trial = 0; trial < 20; ++trial) {
        const CorvanePixelPlane plane = TiltedEdge(24, random);
        for (std::int32_t y = 1; y < 23; ++y)
            for (std::int32_t x = 1; x < 23; ++x) {
                const CorvaneKernelMatrices::PatternSet found = matrices.ApartPatterns(0, x, y, plane);
                for (int run = 0; run < CorvaneKernelMatrices::kRunLengths; ++run)
                    for (std::int32_t j = 0; j < matrices.count[run]; ++j) {
                        const bool passes = matrices.Apart(run, j, 0, x, y, plane);
                        ASSERT_EQ((found[static_cast<std::size_t>(run)] >> j & 1u) != 0, passes)
                            << "run " << run + 2 << " pattern " << j << " at " << x << ", " << y;
                        apart += passes;
                    }
            }
    }
    EXPECT_GT(apart, 1000) << apart;
}

}  // namespace
