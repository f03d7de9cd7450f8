#include "engine/reduction_taps.h"

#include <cmath>

namespace {

constexpr double kLeastKernelReduction = 3.0;

double StretchOf(const SampleAxis& axis) { return static_cast<double>(axis.step) / static_cast<double>(kPositionOne); }

// Divides the weights by their sum, unless it is too small to divide by; false then.
bool Normalise(std::vector<double>& weights) {
    double sum = 0.0;
    for (const double w : weights)
        sum += w;
    if (sum < kSmallestNormalisedSum)
        return false;
    for (double& w : weights)
        w /= sum;
    return true;
}

// The normalised weights of a sample centred at `centre` with the kernel stretched by `stretch`, and the
// source pixel of the first.
std::int64_t StretchedWeights(const std::function<double(double)>& kernel, double reach, double centre, double stretch,
                              std::vector<double>& weights) {
    const auto first = static_cast<std::int64_t>(std::ceil(centre - reach));
    const auto last = static_cast<std::int64_t>(std::floor(centre + reach));
    weights.clear();
    for (std::int64_t k = first; k <= last; ++k)
        weights.push_back(kernel((static_cast<double>(k) - centre) / stretch));
    Normalise(weights);
    return first;
}

// The same over boxes of `shrink` source pixels, `boxes` of them, the last holding `lastPixels`: each box
// weighed as the pixels it holds, at their centre, and boxes beyond the source not at all. Falls back to
// StretchedWeights, whose taps beyond the source stand for its edge, where the source's own boxes weigh
// too little to normalise.
std::int64_t BoxWeights(const std::function<double(double)>& kernel, double reach, double centre, double stretch,
                        std::int64_t boxes, std::int64_t shrink, std::int64_t lastPixels,
                        std::vector<double>& weights) {
    const auto first = static_cast<std::int64_t>(std::ceil(centre - reach));
    const auto last = static_cast<std::int64_t>(std::floor(centre + reach));
    weights.clear();
    for (std::int64_t k = first; k <= last; ++k) {
        if (k < 0 || k >= boxes) {
            weights.push_back(0.0);
        } else if (k == boxes - 1 && lastPixels < shrink) {
            // Its pixels' centre lies short of the full box's by half the pixels it lacks.
            const auto held = static_cast<double>(lastPixels) / static_cast<double>(shrink);
            const double offset = 0.5 * (held - 1.0);
            weights.push_back(held * kernel((static_cast<double>(k) + offset - centre) / stretch));
        } else {
            weights.push_back(kernel((static_cast<double>(k) - centre) / stretch));
        }
    }
    if (Normalise(weights))
        return first;
    return StretchedWeights(kernel, reach, centre, stretch, weights);
}

}  // namespace

std::int64_t AxisTaps::ShrinkFor(const SampleAxis& axis) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(StretchOf(axis) / kLeastKernelReduction), 1, kMostShrink);
}

AxisTaps::AxisTaps(const SampleAxis& axis, std::int64_t count, std::int32_t taps,
                   const std::function<double(double)>& kernel, std::int64_t size, std::int64_t shrink) {
    m_first.reserve(static_cast<std::size_t>(count));
    m_offset.reserve(static_cast<std::size_t>(count) + 1);
    m_offset.push_back(0);
    const auto factor = static_cast<double>(shrink);
    const double stretch = StretchOf(axis) / factor;
    const double reach = 0.5 * taps * stretch;
    const std::int64_t boxes = (size + shrink - 1) / shrink;
    const std::int64_t lastPixels = PixelsOfBox(boxes - 1, shrink, size);
    std::vector<double> weights;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t first = 0;
        if (Reduces(axis)) {
            // A shrunk pixel's centre lies amid the source pixels it averages.
            const double centre =
                (static_cast<double>(axis.Position(i)) / static_cast<double>(kPositionOne) - 0.5 * (factor - 1.0)) /
                factor;
            first = shrink > 1 ? BoxWeights(kernel, reach, centre, stretch, boxes, shrink, lastPixels, weights)
                               : StretchedWeights(kernel, reach, centre, stretch, weights);
        } else {
            weights.resize(static_cast<std::size_t>(taps));
            ComputeTapWeights(kernel, taps, axis.tapsBefore, axis.Fraction(i), weights.data());
            first = axis.FirstTap(i);
        }
        Add(first, weights, boxes);
    }
}

// Appends a sample's taps, those beyond the source added to its edge pixel.
void AxisTaps::Add(std::int64_t first, const std::vector<double>& weights, std::int64_t size) {
    const auto n = static_cast<std::int64_t>(weights.size());
    const std::int64_t from = std::clamp<std::int64_t>(first, 0, size - 1);
    const std::int64_t to = std::clamp<std::int64_t>(first + n - 1, 0, size - 1);
    std::vector<double> folded(static_cast<std::size_t>(to - from + 1), 0.0);
    for (std::int64_t k = 0; k < n; ++k)
        folded[static_cast<std::size_t>(std::clamp<std::int64_t>(first + k, from, to) - from)] +=
            weights[static_cast<std::size_t>(k)];
    m_first.push_back(from);
    for (const double w : folded)
        m_weights.push_back(static_cast<float>(w));
    m_offset.push_back(m_weights.size());
    m_maxCount = std::max(m_maxCount, static_cast<std::int32_t>(folded.size()));
}
