#include "engine/corvane/corvane_reduction_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The stretched cubic spans four times the reduction left in it after the boxes: 2 to 4 once boxes are
// worth it, so no target pixel sums more than 17 boxes.
constexpr double kBoxedReduction = 2.0;
// Box sums of 8-bit samples, and boxes of rows of the horizontal pass, stay within 32 bits.
constexpr std::int32_t kLargestBox = 1 << 15;
constexpr double kCubicRadius = 2.0;

// The engine's cubic (Lagrange through four samples) at distance x.
double Cubic(double x) {
    x = std::abs(x);
    if (x < 1.0)
        return 0.5 * x * x * x - x * x - 0.5 * x + 1.0;
    if (x < kCubicRadius) {
        const double u = kCubicRadius - x;
        return (u * u * u - u) / 6.0;
    }
    return 0.0;
}

std::int32_t ToInt32(double value) {
    if (!(std::abs(value) < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw std::bad_alloc();
    return static_cast<std::int32_t>(value);
}

}  // namespace

CorvaneReductionAxis::CorvaneReductionAxis(double sourceStart, double sourceSize, std::int32_t targetCount)
    : m_targetCount(targetCount) {
    const double reduction = sourceSize / targetCount;
    m_boxSize = static_cast<std::int32_t>(
        std::clamp(std::floor(reduction / kBoxedReduction), 1.0, static_cast<double>(kLargestBox)));
    const double boxedReduction = reduction / m_boxSize;
    const double radius = kCubicRadius * boxedReduction;
    m_taps = ToInt32(std::floor(2.0 * radius) + 1.0);
    // Target pixel j is centred on source position sourceStart + (j + 0.5) * reduction - 0.5, as the engine
    // centres its samples; box b on FirstSourcePixel() + b * BoxSize() + (BoxSize() - 1) / 2.
    const auto centre = [&](std::int32_t target) { return sourceStart + (target + 0.5) * reduction - 0.5; };
    const double boxHalf = (m_boxSize - 1) * 0.5;
    m_firstSourcePixel = ToInt32(std::floor(centre(0) - kCubicRadius * reduction - boxHalf));
    const double oneSum = std::ldexp(1.0, kWeightShift) / m_boxSize;
    m_firstTaps.resize(static_cast<std::size_t>(targetCount));
    m_weights.resize(static_cast<std::size_t>(targetCount) * static_cast<std::size_t>(m_taps));
    std::vector<double> real(static_cast<std::size_t>(m_taps));
    for (std::int32_t target = 0; target < targetCount; ++target) {
        const double at = (centre(target) - m_firstSourcePixel - boxHalf) / m_boxSize;
        const std::int32_t first = ToInt32(std::floor(at - radius) + 1.0);
        m_firstTaps[static_cast<std::size_t>(target)] = first;
        double total = 0.0;
        for (std::int32_t tap = 0; tap < m_taps; ++tap) {
            real[static_cast<std::size_t>(tap)] = Cubic((first + tap - at) / boxedReduction);
            total += real[static_cast<std::size_t>(tap)];
        }
        std::int32_t* weights = &m_weights[static_cast<std::size_t>(target) * static_cast<std::size_t>(m_taps)];
        std::int64_t sum = 0;
        for (std::int32_t tap = 0; tap < m_taps; ++tap) {
            weights[tap] = static_cast<std::int32_t>(std::lround(real[static_cast<std::size_t>(tap)] / total * oneSum));
            sum += weights[tap];
        }
        // What rounding left over goes to the heaviest tap, so that a flat source stays flat.
        *std::max_element(weights, weights + m_taps) += static_cast<std::int32_t>(std::llround(oneSum) - sum);
    }
    m_boxCount = ToInt32(static_cast<double>(m_firstTaps.back()) + m_taps);
}
