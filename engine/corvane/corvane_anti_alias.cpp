// The anti-aliasing pass: staircases of the source, found by their patterns where the edge is strong
// enough, are smoothed by the pattern's filter.
#include <bit>
#include <cstdlib>
#include <optional>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_shared_tables.h"

namespace {

// Only channels whose edge strength is above this are searched for staircases.
constexpr std::uint8_t kStaircaseEdge = 16;
// A smoothed pixel counts as a strong edge for the samplers.
constexpr std::uint8_t kSmoothedEdge = 255;
// A match must correlate with the source above 1/16 of a clean black-and-white staircase.
constexpr int kContrastShift = 4;

struct Staircase {
    int runIndex;
    std::int32_t pattern;
    std::int32_t strength;  // the pattern's correlation with the source, absolute
};

// The best pattern of the longest run that matches at (x, y), if any.
std::optional<Staircase> FindStaircase(const CorvaneKernelMatrices& matrices, int channel, std::int32_t x,
                                       std::int32_t y, const CorvanePixelPlane& source) {
    // No pattern fits on the border.
    if (x < 1 || y < 1 || x >= source.Width() - 1 || y >= source.Height() - 1)
        return std::nullopt;
    // Only the patterns that pass the quick test are tried, in their order.
    const CorvaneKernelMatrices::PatternSet apart = matrices.ApartPatterns(channel, x, y, source);
    for (int runIndex = CorvaneKernelMatrices::kRunLengths - 1; runIndex >= 0; --runIndex) {
        std::optional<Staircase> best;
        for (std::uint32_t left = apart[static_cast<std::size_t>(runIndex)]; left != 0; left &= left - 1) {
            const auto pattern = static_cast<std::int32_t>(std::countr_zero(left));
            if (!matrices.WindowMatches(runIndex, pattern, channel, x, y, source))
                continue;
            const std::int32_t strength = std::abs(
                matrices.patterns[runIndex][static_cast<std::size_t>(pattern)].Correlate(channel, x, y, source));
            if (!best || strength > best->strength)
                best = Staircase{runIndex, pattern, strength};
        }
        if (best)
            return best;
    }
    return std::nullopt;
}

}  // namespace

bool CorvaneEngine::AntiAliasPass(std::int32_t row, unsigned worker) {
    const CorvaneKernelMatrices& matrices = m_tables->kernelMatrices;
    for (std::int32_t column = 0; column < m_stripWidth; ++column) {
        if (ShouldStop(worker))
            return false;
        std::uint8_t* out = m_planeAntiAliased.Pixel(column, row);
        std::uint8_t* edge = m_planeEdge.Pixel(column, row);
        const std::uint8_t* source = m_planeSource.Pixel(column, row);
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int channel = 0; channel < m_channels; ++channel) {
            const std::optional<Staircase> found = edge[channel] > kStaircaseEdge
                                                       ? FindStaircase(matrices, channel, column, row, m_planeSource)
                                                       : std::nullopt;
            if (!found || found->strength <= matrices.threshold[found->runIndex] >> kContrastShift) {
                out[channel] = source[channel];
                continue;
            }
            const KernelMatrix& filter = matrices.filters[found->runIndex][static_cast<std::size_t>(found->pattern)];
            out[channel] = static_cast<std::uint8_t>(filter.Correlate(channel, column, row, m_planeSource) /
                                                     CorvaneKernelMatrices::kFilterScale);
            edge[channel] = kSmoothedEdge;
        }
    }
    return true;
}
