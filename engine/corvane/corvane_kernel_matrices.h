// The pattern tables of the anti-aliasing pass. For each run length L = 2 to 7 (run index L - 2) they hold
// staircase patterns, a run of L pixels with the other colour above that ends in a one-pixel step, in every
// phase of the run, mirrored and in four quarter turns, and for each pattern the 3 x 3 filter that smooths
// the pixel it finds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    // Four quarter turns, each plain and mirrored.
    static constexpr int kOrientations = 8;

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
    // The quick test that every match passes: the pattern fits, and the channel's values under its positive
    // cells all lie above those under its negative cells, or all below.
    bool Apart(int runIndex, std::int32_t pattern, int channel, std::int32_t x, std::int32_t y,
               const CorvanePixelPlane& plane) const;
    // The rest of Matches, for a pattern that passed Apart.
    bool WindowMatches(int runIndex, std::int32_t pattern, int channel, std::int32_t x, std::int32_t y,
                       const CorvanePixelPlane& plane) const;
    // Bit p of entry r is set when pattern p of run index r passes Apart at (x, y), which must not lie on the
    // plane's border: the same answers as asking every pattern, from far fewer reads.
    using PatternSet = std::array<std::uint32_t, kRunLengths>;
    PatternSet ApartPatterns(int channel, std::int32_t x, std::int32_t y, const CorvanePixelPlane& plane) const;

    // Every pattern has a negative cell on one side of its origin and a positive one on the other, across
    // the run: "up" is one of four directions. A match needs the origin and the cell below it on the same
    // side of the cell above. Bit d of the result is set when direction d passes at (x, y) of the channel,
    // which must not lie on the plane's border.
    static std::uint32_t OpenDirections(int channel, std::int32_t x, std::int32_t y, const CorvanePixelPlane& plane);
    // The direction of "up" of a pattern (0 to 3).
    int Direction(int runIndex, std::int32_t pattern) const {
        return m_directions[static_cast<std::size_t>(runIndex)][static_cast<std::size_t>(pattern)];
    }
    // Which quarter turn of a pattern, plain or mirrored, it is (0 to 7).
    int Orientation(int runIndex, std::int32_t pattern) const {
        return m_orientations[static_cast<std::size_t>(runIndex)][static_cast<std::size_t>(pattern)];
    }

private:
    // A cell of a pattern with a non-zero value, relative to the origin, and the sign of its value.
    struct Cell {
        std::int32_t dx;
        std::int32_t dy;
        bool positive;

        bool operator==(const Cell&) const = default;
    };

    // Patterns of one orientation whose run ends as far from the origin differ only in the run's length,
    // each holding the cells of the one before it and a column more: along such a chain the quick test of
    // each pattern only adds the new cells to the sides found so far. The first step adds its pattern's cells
    // but those of the orientation's core, which every chain starts from.
    struct ChainStep {
        int runIndex;
        std::int32_t pattern;
        std::vector<Cell> positives;
        std::vector<Cell> negatives;
    };
    using Chain = std::vector<ChainStep>;
    // Where the values under a window lie apart: the side of the positive cells, the lowest value of the
    // high side and the highest of the low side.
    struct Sides {
        bool positiveHigh;
        std::int32_t lowestHigh;
        std::int32_t highestLow;
    };

    const std::vector<Cell>& CellsOf(int runIndex, std::int32_t pattern) const {
        return m_cells[static_cast<std::size_t>(runIndex)][static_cast<std::size_t>(pattern)];
    }
    void AddRunLength(int runIndex);
    void AddOrientationCores();
    // The sign every pattern of the orientation has at (dx, dy) from its origin; 0 where they differ.
    std::int32_t SharedSign(int orientation, std::int32_t dx, std::int32_t dy) const;
    void AddChains();
    // Marks the patterns of the chain whose values lie apart at origin, from the sides of the core on; the
    // first to fail ends the chain, as every longer pattern holds its cells.
    static void MarkApartAlong(const Chain& chain, Sides sides, const std::uint8_t* origin, std::ptrdiff_t stride,
                               PatternSet& apart);
    // The non-zero cells, the origin (a positive cell) first and the negative cell next to it second.
    static std::vector<Cell> OrderedCells(const KernelMatrix& pattern);
    // A staircase needs every positive cell on one side of every negative cell; most windows show quickly
    // that they are not one. The sides when they lie apart.
    static std::optional<Sides> SidesApart(const std::vector<Cell>& cells, const std::uint8_t* origin,
                                           std::ptrdiff_t stride);

    std::array<std::vector<std::vector<Cell>>, kRunLengths> m_cells;
    std::array<std::vector<int>, kRunLengths> m_directions;
    std::array<std::vector<int>, kRunLengths> m_orientations;
    // Per orientation: its direction, and the cells next to the origin shared by all its patterns, ordered
    // as OrderedCells orders them.
    std::array<int, kOrientations> m_orientationDirections{};
    std::array<std::vector<Cell>, kOrientations> m_coreCells;
    std::array<std::vector<Chain>, kOrientations> m_chains;
    // The farthest any cell lies from its origin, either way: the chains are followed only this far from the
    // plane's border, so that every pattern along them fits.
    std::int32_t m_reach = 0;
};
