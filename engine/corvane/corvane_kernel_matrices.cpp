#include "engine/corvane/corvane_kernel_matrices.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/corvane/corvane_pixel_plane.h"

namespace {

constexpr int kQuarterTurns = 4;
// The offsets of "up" in the four directions.
constexpr std::int32_t kUpX[kQuarterTurns] = {0, -1, 0, 1};
constexpr std::int32_t kUpY[kQuarterTurns] = {-1, 0, 1, 0};
// The three levels of a thresholded window value.
constexpr std::int32_t kLevelLow = 0;
constexpr std::int32_t kLevelMiddle = 128;
constexpr std::int32_t kLevelHigh = 255;
// How strongly a filter pulls the pixel towards its neighbours, at most the whole 256.
constexpr double kFilterStrength = 0.9;
constexpr double kFilterUnit = 256.0;
// The shared cells of an orientation are taken from the 3 x 3 pixels around the origin, which lie inside the
// plane wherever a pattern is tried.
constexpr std::int32_t kCoreReach = 1;

// The direction in which the origin has a negative neighbour and, opposite, a positive one.
int UpDirection(const KernelMatrix& pattern) {
    for (int direction = 0; direction < kQuarterTurns; ++direction) {
        const std::int32_t x = pattern.OriginX(), y = pattern.OriginY();
        if (pattern.Value(x + kUpX[direction], y + kUpY[direction]) < 0 &&
            pattern.Value(x - kUpX[direction], y - kUpY[direction]) > 0)
            return direction;
    }
    return 0;  // every pattern has one (the run's row lies between the other colour and its own)
}

// The staircase of run length `run` in phase `phase`: the run's row with the other colour in the row above,
// and at its end the step down into the run's colour.
KernelMatrix MakePattern(std::int32_t run, std::int32_t phase) {
    KernelMatrix pattern(run + 1, 3);
    for (std::int32_t x = 0; x < run; ++x) {
        pattern.Set(x, 0, -2);
        pattern.Set(x, 1, 1);
        pattern.Set(x, 2, 1);
    }
    pattern.Set(run, 1, -1);
    pattern.Set(run, 2, 1);
    pattern.SetOrigin(run - 1 - phase, 1);
    return pattern;
}

// Mixes the pixel with the one above, the more the nearer the pixel lies to the middle of the run.
KernelMatrix MakeFilter(std::int32_t run, std::int32_t phase) {
    double d2 = 0.5 - static_cast<double>(phase + 1) / run;
    double d1 = 0.5 - static_cast<double>(phase) / run;
    if (d2 < 0.0) {
        d1 *= 0.5;
        d2 = 0.0;
    }
    const double keep = std::min((1.0 - (d1 + d2) * 0.5) * kFilterStrength * kFilterUnit, kFilterUnit);
    KernelMatrix filter(3, 3);
    filter.Set(1, 0, static_cast<std::int32_t>((kFilterUnit - keep) * 2.0));
    filter.Set(1, 1, static_cast<std::int32_t>(keep));
    filter.Set(1, 2, static_cast<std::int32_t>(keep));
    filter.SetOrigin(1, 1);
    return filter;
}

// -1, 0 or 1: the sign of the pattern's value at (dx, dy) from its origin, 0 outside the pattern.
std::int32_t SignAround(const KernelMatrix& pattern, std::int32_t dx, std::int32_t dy) {
    const std::int32_t x = pattern.OriginX() + dx;
    const std::int32_t y = pattern.OriginY() + dy;
    if (x < 0 || y < 0 || x >= pattern.Width() || y >= pattern.Height())
        return 0;
    const std::int32_t value = pattern.Value(x, y);
    return (value > 0) - (value < 0);
}

// The values under the pattern (which fits at (x, y)) reduced to 0, 128 and 255 around their mean.
void ThresholdedWindow(const KernelMatrix& pattern, int channel, std::int32_t x, std::int32_t y,
                       const CorvanePixelPlane& plane, std::int32_t* values) {
    const std::int32_t width = pattern.Width();
    const std::int32_t height = pattern.Height();
    std::int32_t sum = 0;
    std::int32_t smallest = kLevelHigh;
    std::int32_t largest = 0;
    std::int32_t* out = values;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* pixel = plane.Pixel(x - pattern.OriginX(), y - pattern.OriginY() + row) + channel;
        for (std::int32_t column = 0; column < width; ++column, pixel += kCorvaneLanes) {
            const std::int32_t value = *pixel;
            *out++ = value;
            sum += value;
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
    }
    const std::int32_t mean = sum / (width * height);
    const std::int32_t low = (mean + smallest) >> 1;
    const std::int32_t high = (mean + largest) >> 1;
    for (std::int32_t* value = values; value != out; ++value)
        *value = *value < low ? kLevelLow : (*value > high ? kLevelHigh : kLevelMiddle);
}

}  // namespace

CorvaneKernelMatrices::CorvaneKernelMatrices() {
    for (int runIndex = 0; runIndex < kRunLengths; ++runIndex)
        AddRunLength(runIndex);
    AddOrientationCores();
    AddChains();
}

void CorvaneKernelMatrices::AddRunLength(int runIndex) {
    const std::int32_t run = runIndex + kShortestRun;
    const std::int32_t phases = (run + 1) / 2;
    count[runIndex] = 2 * phases * kQuarterTurns;
    threshold[runIndex] = (2 * run + 1) * kLevelHigh;
    std::vector<KernelMatrix>& runPatterns = patterns[runIndex];
    std::vector<KernelMatrix>& runFilters = filters[runIndex];
    runPatterns.reserve(static_cast<std::size_t>(count[runIndex]));
    runFilters.reserve(static_cast<std::size_t>(count[runIndex]));
    for (std::int32_t phase = 0; phase < phases; ++phase) {
        runPatterns.push_back(MakePattern(run, phase));
        runFilters.push_back(MakeFilter(run, phase));
    }
    for (std::int32_t phase = 0; phase < phases; ++phase) {
        runPatterns.push_back(runPatterns[static_cast<std::size_t>(phase)].Mirror());
        runFilters.push_back(runFilters[static_cast<std::size_t>(phase)].Mirror());
    }
    // Each quarter turn of the 2 * phases patterns before it.
    for (std::int32_t i = 2 * phases; i < count[runIndex]; ++i) {
        runPatterns.push_back(runPatterns[static_cast<std::size_t>(i - 2 * phases)].Rotate());
        runFilters.push_back(runFilters[static_cast<std::size_t>(i - 2 * phases)].Rotate());
    }
    for (std::int32_t i = 0; i < count[runIndex]; ++i) {
        const KernelMatrix& pattern = runPatterns[static_cast<std::size_t>(i)];
        m_cells[static_cast<std::size_t>(runIndex)].push_back(OrderedCells(pattern));
        m_directions[static_cast<std::size_t>(runIndex)].push_back(UpDirection(pattern));
        const bool mirrored = i % (2 * phases) >= phases;
        const int orientation = 2 * (i / (2 * phases)) + (mirrored ? 1 : 0);
        m_orientations[static_cast<std::size_t>(runIndex)].push_back(orientation);
        m_orientationDirections[static_cast<std::size_t>(orientation)] = UpDirection(pattern);
    }
}

// A cell around the origin belongs to the core of an orientation when every pattern of the orientation has
// it with the same sign: where the core's cells do not lie apart, no pattern of the orientation does.
void CorvaneKernelMatrices::AddOrientationCores() {
    for (int orientation = 0; orientation < kOrientations; ++orientation) {
        KernelMatrix core(2 * kCoreReach + 1, 2 * kCoreReach + 1);
        core.SetOrigin(kCoreReach, kCoreReach);
        for (std::int32_t dy = -kCoreReach; dy <= kCoreReach; ++dy)
            for (std::int32_t dx = -kCoreReach; dx <= kCoreReach; ++dx)
                core.Set(dx + kCoreReach, dy + kCoreReach, SharedSign(orientation, dx, dy));
        m_coreCells[static_cast<std::size_t>(orientation)] = OrderedCells(core);
    }
}

std::int32_t CorvaneKernelMatrices::SharedSign(int orientation, std::int32_t dx, std::int32_t dy) const {
    std::optional<std::int32_t> shared;
    for (int runIndex = 0; runIndex < kRunLengths; ++runIndex) {
        for (std::int32_t pattern = 0; pattern < count[runIndex]; ++pattern) {
            if (Orientation(runIndex, pattern) != orientation)
                continue;
            const std::int32_t sign = SignAround(patterns[runIndex][static_cast<std::size_t>(pattern)], dx, dy);
            if (shared && *shared != sign)
                return 0;
            shared = sign;
        }
    }
    return shared.value_or(0);
}

// A pattern's place in its block of quarter turns gives its phase (mirrored patterns follow the plain
// ones); patterns of one orientation and phase form a chain, from the shortest run up.
void CorvaneKernelMatrices::AddChains() {
    for (int runIndex = 0; runIndex < kRunLengths; ++runIndex) {
        const std::int32_t phases = count[runIndex] / (2 * kQuarterTurns);
        for (std::int32_t pattern = 0; pattern < count[runIndex]; ++pattern) {
            const auto orientation = static_cast<std::size_t>(Orientation(runIndex, pattern));
            const auto phase = static_cast<std::size_t>(pattern % phases);
            std::vector<Chain>& chains = m_chains[orientation];
            if (chains.size() <= phase)
                chains.resize(phase + 1);
            Chain& chain = chains[phase];
            const std::vector<Cell>& before =
                chain.empty() ? m_coreCells[orientation] : CellsOf(chain.back().runIndex, chain.back().pattern);
            ChainStep step{runIndex, pattern, {}, {}};
            for (const Cell& cell : CellsOf(runIndex, pattern)) {
                if (std::find(before.begin(), before.end(), cell) == before.end())
                    (cell.positive ? step.positives : step.negatives).push_back(cell);
                m_reach = std::max({m_reach, std::abs(cell.dx), std::abs(cell.dy)});
            }
            chain.push_back(std::move(step));
        }
    }
}

std::vector<CorvaneKernelMatrices::Cell> CorvaneKernelMatrices::OrderedCells(const KernelMatrix& pattern) {
    std::vector<Cell> cells;
    std::vector<Cell> rest;
    for (std::int32_t y = 0; y < pattern.Height(); ++y) {
        for (std::int32_t x = 0; x < pattern.Width(); ++x) {
            const std::int32_t value = pattern.Value(x, y);
            const Cell cell{x - pattern.OriginX(), y - pattern.OriginY(), value > 0};
            const bool isOrigin = cell.dx == 0 && cell.dy == 0;
            const bool besideOrigin = !cell.positive && std::abs(cell.dx) + std::abs(cell.dy) == 1;
            if (value == 0)
                continue;
            if (isOrigin)
                cells.insert(cells.begin(), cell);
            else if (besideOrigin && cells.size() < 2)
                cells.push_back(cell);
            else
                rest.push_back(cell);
        }
    }
    cells.insert(cells.end(), rest.begin(), rest.end());
    return cells;
}

// Exact thresholding gives every positive cell one extreme level and every negative cell the other: then
// all values of one sign lie below all values of the other.
std::optional<CorvaneKernelMatrices::Sides> CorvaneKernelMatrices::SidesApart(const std::vector<Cell>& cells,
                                                                              const std::uint8_t* origin,
                                                                              std::ptrdiff_t stride) {
    const auto valueAt = [&](const Cell& cell) {
        return std::int32_t{origin[cell.dy * stride + cell.dx * kCorvaneLanes]};
    };
    const std::int32_t centre = valueAt(cells[0]);
    const std::int32_t beside = valueAt(cells[1]);
    if (centre == beside)
        return std::nullopt;
    // Orient so that the positive cells must be the high side.
    const bool positiveHigh = centre > beside;
    std::int32_t lowestHigh = positiveHigh ? centre : beside;
    std::int32_t highestLow = positiveHigh ? beside : centre;
    for (auto cell = cells.begin() + 2; cell != cells.end(); ++cell) {
        const std::int32_t value = valueAt(*cell);
        if (cell->positive == positiveHigh)
            lowestHigh = std::min(lowestHigh, value);
        else
            highestLow = std::max(highestLow, value);
        if (highestLow >= lowestHigh)
            return std::nullopt;
    }
    return Sides{positiveHigh, lowestHigh, highestLow};
}

std::uint32_t CorvaneKernelMatrices::OpenDirections(int channel, std::int32_t x, std::int32_t y,
                                                    const CorvanePixelPlane& plane) {
    const std::uint8_t* origin = plane.Pixel(x, y) + channel;
    const std::ptrdiff_t stride = plane.Stride();
    const std::int32_t centre = *origin;
    std::uint32_t open = 0;
    for (int direction = 0; direction < kQuarterTurns; ++direction) {
        const std::ptrdiff_t offset = kUpY[direction] * stride + kUpX[direction] * kCorvaneLanes;
        const std::int32_t up = origin[offset];
        const std::int32_t down = origin[-offset];
        if ((centre > up && down > up) || (centre < up && down < up))
            open |= 1u << direction;
    }
    return open;
}

void CorvaneKernelMatrices::MarkApartAlong(const Chain& chain, Sides sides, const std::uint8_t* origin,
                                           std::ptrdiff_t stride, PatternSet& apart) {
    const auto valueAt = [&](const Cell& cell) {
        return std::int32_t{origin[cell.dy * stride + cell.dx * kCorvaneLanes]};
    };
    for (const ChainStep& step : chain) {
        for (const Cell& cell : sides.positiveHigh ? step.positives : step.negatives)
            sides.lowestHigh = std::min(sides.lowestHigh, valueAt(cell));
        for (const Cell& cell : sides.positiveHigh ? step.negatives : step.positives)
            sides.highestLow = std::max(sides.highestLow, valueAt(cell));
        if (sides.highestLow >= sides.lowestHigh)
            return;
        apart[static_cast<std::size_t>(step.runIndex)] |= 1u << step.pattern;
    }
}

// Only orientations whose direction passes and whose core lies apart can have patterns that pass.
CorvaneKernelMatrices::PatternSet CorvaneKernelMatrices::ApartPatterns(int channel, std::int32_t x, std::int32_t y,
                                                                       const CorvanePixelPlane& plane) const {
    PatternSet apart{};
    const std::uint32_t directions = OpenDirections(channel, x, y, plane);
    if (directions == 0)
        return apart;
    const std::uint8_t* origin = plane.Pixel(x, y) + channel;
    const bool inside = x >= m_reach && y >= m_reach && plane.Width() - x > m_reach && plane.Height() - y > m_reach;
    for (int orientation = 0; orientation < kOrientations; ++orientation) {
        const auto o = static_cast<std::size_t>(orientation);
        if (!(directions >> m_orientationDirections[o] & 1u))
            continue;
        const std::optional<Sides> core = SidesApart(m_coreCells[o], origin, plane.Stride());
        if (!core)
            continue;
        for (const Chain& chain : m_chains[o]) {
            if (inside) {
                MarkApartAlong(chain, *core, origin, plane.Stride(), apart);
                continue;
            }
            for (const ChainStep& step : chain) {
                if (Apart(step.runIndex, step.pattern, channel, x, y, plane))
                    apart[static_cast<std::size_t>(step.runIndex)] |= 1u << step.pattern;
            }
        }
    }
    return apart;
}

bool CorvaneKernelMatrices::Matches(int runIndex, std::int32_t pattern, int channel, std::int32_t x, std::int32_t y,
                                    const CorvanePixelPlane& plane) const {
    return Apart(runIndex, pattern, channel, x, y, plane) && WindowMatches(runIndex, pattern, channel, x, y, plane);
}

bool CorvaneKernelMatrices::Apart(int runIndex, std::int32_t pattern, int channel, std::int32_t x, std::int32_t y,
                                  const CorvanePixelPlane& plane) const {
    return patterns[runIndex][static_cast<std::size_t>(pattern)].Fits(x, y, plane.Width(), plane.Height()) &&
           SidesApart(CellsOf(runIndex, pattern), plane.Pixel(x, y) + channel, plane.Stride()).has_value();
}

bool CorvaneKernelMatrices::WindowMatches(int runIndex, std::int32_t pattern, int channel, std::int32_t x,
                                          std::int32_t y, const CorvanePixelPlane& plane) const {
    const KernelMatrix& matrix = patterns[runIndex][static_cast<std::size_t>(pattern)];
    std::int32_t values[kMaxPatternValues];
    ThresholdedWindow(matrix, channel, x, y, plane, values);
    return std::abs(matrix.Dot(values)) == threshold[runIndex];
}
