// The pattern tables of the anti-aliasing pass. For each run length L = 2 to 7 (run index L - 2) they hold
// staircase patterns, a run of L pixels with the other colour above that ends in a one-pixel step, in every
// phase of the run, mirrored and in four quarter turns, and for each pattern the 3 x 3 filter that smooths
// the pixel it finds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/corvane/kernel_matrix.h"

class CorvanePixelPlane;

class CorvaneKernelMatrices {
public:
    static constexpr int kRunLengths = 6;
    static constexpr std::int32_t kShortestRun = 2;
    // The largest pattern, (7 + 1) x 3 values.
    static constexpr int kMaxPatternValues = 24;
    // The filters are in units of 1/512.
    static constexpr std::int32_t kFilterScale = 512;

    // Throws std::bad_alloc when memory runs out.
    CorvaneKernelMatrices();

    // Per run index: the number of patterns (and of filters), the patterns, the value of a clean match, and
    // the filters.
    std::array<std::int32_t, kRunLengths> count{};
    std::array<std::vector<KernelMatrix>, kRunLengths> patterns;
    std::array<std::int32_t, kRunLengths> threshold{};
    std::array<std::vector<KernelMatrix>, kRunLengths> filters;

    // Whether pattern `pattern` of the run index fits at (x, y) of the plane and the channel's values under it,
    // reduced to three levels around their mean, form exactly its staircase (in either colour order).
    bool Matches(int runIndex, std::int32_t pattern, int channel, std::int32_t x, std::int32_t y,
                 const CorvanePixelPlane& plane) const;

    // Every pattern has a negative cell on one side of its origin and a positive one on the other, across
    // the run: "up" is one of four directions. A match needs the origin and the cell below it on the same
    // side of the cell above. Bit d of the result is set when direction d passes at (x, y) of the channel,
    // which must not lie on the plane's border.
    static std::uint32_t OpenDirections(int channel, std::int32_t x, std::int32_t y, const CorvanePixelPlane& plane);
    // The direction of "up" of a pattern (0 to 3).
    int Direction(int runIndex, std::int32_t pattern) const {
        return directions_[static_cast<std::size_t>(runIndex)][static_cast<std::size_t>(pattern)];
    }

private:
    // A cell of a pattern with a non-zero value, relative to the origin, and the sign of its value.
    struct Cell {
        std::int32_t dx;
        std::int32_t dy;
        bool positive;
    };

    void AddRunLength(int runIndex);
    // The non-zero cells, the origin (a positive cell) first and the negative cell next to it second.
    static std::vector<Cell> OrderedCells(const KernelMatrix& pattern);
    // A staircase needs every positive cell on one side of every negative cell; most windows show quickly
    // that they are not one.
    static bool SidesApart(const std::vector<Cell>& cells, const std::uint8_t* origin, std::ptrdiff_t stride);

    std::array<std::vector<std::vector<Cell>>, kRunLengths> cells_;
    std::array<std::vector<int>, kRunLengths> directions_;
};
