#include "engine/corvane/corvane_reduction_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr double kLobes = 3.0;
// A target pixel whose held pixels carry less than this share of its kernel (one centred beyond the source's
// edge) takes the nearest held pixel instead of dividing by next to nothing.
constexpr double kLeastHeldShare = 0.25;
constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// The engine's Lanczos-3 kernel at distance x.
double Lanczos3(double x) {
    x = std::abs(x);
    return x < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0.0;
}

std::int32_t ToInt32(double value) {
    if (!(std::abs(value) < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        throw std::bad_alloc();
    return static_cast<std::int32_t>(value);
}

}  // namespace

CorvaneReductionAxis::CorvaneReductionAxis(double sourceStart, double sourceSize, std::int32_t targetCount,
                                           std::int32_t firstHeld, std::int32_t endHeld, int weightShift)
    : m_targetCount(targetCount) {
    const double reduction = sourceSize / targetCount;
    m_first.reserve(static_cast<std::size_t>(targetCount));
    m_offset.reserve(static_cast<std::size_t>(targetCount) + 1);
    m_offset.push_back(0);
    // Target pixel j is centred on source position sourceStart + (j + 0.5) * reduction - 0.5, as the engine
    // centres its samples.
    for (std::int32_t target = 0; target < targetCount; ++target)
        AddTarget(sourceStart + (target + 0.5) * reduction - 0.5, reduction, firstHeld, endHeld, weightShift);
    std::int32_t end = 0;
    for (std::int32_t target = 0; target < targetCount; ++target) {
        end = std::max(end, First(target) + Count(target));
        std::int32_t later = target + 1;
        while (later < targetCount && First(later) < First(target) + Count(target))
            ++later;
        m_targetsInFlight = std::max(m_targetsInFlight, later - target);
    }
    m_sourceCount = end - FirstSourcePixel();
}

double CorvaneReductionAxis::ReachFor(double sourceSize, std::int32_t targetCount) {
    return kLobes * sourceSize / targetCount;
}

std::uint64_t CorvaneReductionAxis::WeightBytes(double sourceSize, std::int32_t targetCount) {
    const double taps = (2.0 * ReachFor(sourceSize, targetCount) + 2.0) * targetCount;
    return static_cast<std::uint64_t>(taps) * sizeof(std::int32_t) +
           static_cast<std::uint64_t>(targetCount) * (sizeof(std::int32_t) + sizeof(std::size_t));
}

void CorvaneReductionAxis::AddTarget(double centre, double reduction, std::int32_t firstHeld, std::int32_t endHeld,
                                     int weightShift) {
    const double reach = kLobes * reduction;
    const std::int32_t from = std::max(ToInt32(std::floor(centre - reach) + 1.0), firstHeld);
    const std::int32_t to = std::min(ToInt32(std::ceil(centre + reach) - 1.0), endHeld - 1);
    std::vector<double> real;
    double total = 0.0;
    for (std::int32_t pixel = from; pixel <= to; ++pixel) {
        real.push_back(Lanczos3((pixel - centre) / reduction));
        total += real.back();
    }
    std::int32_t first = from;
    if (total < kLeastHeldShare * reduction) {
        first = std::clamp(ToInt32(std::round(centre)), firstHeld, endHeld - 1);
        real.assign(1, 1.0);
        total = 1.0;
    }
    const double one = std::ldexp(1.0, weightShift);
    const std::size_t begin = m_weights.size();
    std::int64_t sum = 0;
    for (const double weight : real) {
        m_weights.push_back(static_cast<std::int32_t>(std::lround(weight / total * one)));
        sum += m_weights.back();
    }
    // What rounding left over goes to the heaviest tap, so that a flat source stays flat.
    *std::max_element(m_weights.begin() + static_cast<std::ptrdiff_t>(begin), m_weights.end()) +=
        static_cast<std::int32_t>((std::int64_t{1} << weightShift) - sum);
    m_first.push_back(first);
    m_offset.push_back(m_weights.size());
}
