/*
 * Fills the Q14 tap weights of three kernels for n = 2^phaseShift phases, plus a raised-sine ramp.
 * Phase p samples at fraction p / n past the centre tap. The kernel rows are also rearranged as
 * 16-bit pairs for the two-dimensional tap sums, and the ramp is stored followed by its repeated
 * applications.
 */
#include "engine/corvane/corvane_phase_tables.h"

#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include "engine/corvane/corvane_fixed_point.h"

namespace {

// The Lanczos weights of a phase are scaled so that they add up to one: 2^30 / sum is the scale in Q16.
constexpr std::int64_t kNormaliseNumerator = std::int64_t{1} << 30;
constexpr int kNormaliseShift = 16;
// Below this the sinc is taken as 1.
constexpr double kSincZero = 0.0001;

// The distance from a tap to the sample point: with centre 1, cubic taps 0 to 3 lie at 1 + f, f, 1
// - f and 2 - f.
float TapDistance(int tap, int centreTap, float fraction) {
    return std::fabs(static_cast<float>(tap - centreTap) - fraction);
}

// This is 1 at x = 0 and 0 at 1 and 2, so fraction 0 gives the weights 0, 1, 0, 0.
float LagrangeWeight(float x) {
    if (x < 1.0f)
        return 0.5f * x * x * x - x * x - 0.5f * x + 1.0f;
    if (x < 2.0f) {
        const float u = 2.0f - x;
        return (u * u * u - u) / 6.0f;
    }
    return 0.0f;
}

// At 0 this is 2/3 and at 1 both pieces give 1/6, so fraction 0 yields 1/6, 2/3, 1/6, 0.
double BSplineWeight(float distance) {
    const double x = distance;
    if (x < 1.0)
        return 0.5 * x * x * x - x * x + static_cast<double>(2.0f / 3.0f);
    if (x < 2.0)
        return (2.0 - x) * (2.0 - x) * (2.0 - x) / 6.0;
    return 0.0;
}

// Small t returns 1, the limit, which keeps t = 0 from dividing by zero.
double Sinc(double t) {
    if (t < kSincZero)
        return 1.0;
    return std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
}

float LanczosWeight(float distance) {
    const double x = distance;
    if (x < 3.0)
        return static_cast<float>(Sinc(x) * Sinc(x / 3.0));
    return 0.0f;
}

// Rises from 0 at k = 0 through 1/2 at k = n/2 to 1 at k = n.
double RampValue(std::int32_t k, std::int32_t n) {
    return (1.0 + std::sin(std::numbers::pi * static_cast<double>(k - n / 2) / static_cast<double>(n))) / 2.0;
}

}  // namespace

CorvanePhaseTables::CorvanePhaseTables(std::int32_t phaseShift)
    : m_phaseShift(phaseShift), m_phaseCount(std::int32_t{1} << phaseShift) {
    const auto n = static_cast<std::size_t>(m_phaseCount);
    m_lagrangeTable.reserve(n * kCubicTaps);
    m_bsplineTable.reserve(n * kCubicTaps);
    m_lanczosTable.reserve(n * kLanczosTaps);
    // Room for exactly the ramp and its kRampRepeats - 1 repeats, so the push_back below never
    // reallocates while its argument refers into the table.
    m_rampTable.reserve((n + 1) * kRampRepeats);
    for (std::int32_t phase = 0; phase < m_phaseCount; ++phase) {
        const float fraction = static_cast<float>(phase) / static_cast<float>(m_phaseCount);
        for (int tap = 0; tap < kCubicTaps; ++tap) {
            const float x = TapDistance(tap, 1, fraction);
            m_lagrangeTable.push_back(RoundToQ14(LagrangeWeight(x)));
            m_bsplineTable.push_back(RoundToQ14(BSplineWeight(x)));
        }
        AddLanczosPhase(fraction);
    }
    for (std::int32_t k = 0; k <= m_phaseCount; ++k)
        m_rampTable.push_back(RoundToQ14(RampValue(k, m_phaseCount)));
    const int indexShift = kQ14Shift - m_phaseShift;
    // Entry (n + 1) + previous takes the base ramp at the index of entry previous, so each layer
    // of n + 1 is the layer before taken once more. Ramp values 0 to 16384 shift to indexes 0 to
    // n, which stay inside the base ramp.
    for (std::size_t previous = 0; previous < (n + 1) * (kRampRepeats - 1); ++previous)
        m_rampTable.push_back(m_rampTable[static_cast<std::size_t>(m_rampTable[previous] >> indexShift)]);
    m_lagrangePairs = MakePairs(m_lagrangeTable);
    m_bsplinePairs = MakePairs(m_bsplineTable);
    m_lanczosPairs = MakePairs(m_lanczosTable);
}

std::vector<std::int16_t> CorvanePhaseTables::MakePairs(const std::vector<std::int32_t>& table) {
    std::vector<std::int16_t> pairs;
    pairs.reserve(table.size() / 2 * kCorvanePairSlots);
    // Each tap pair fills kCorvanePairSlots entries, slot s from tap first + s % 2; rows hold 4 or
    // 6 taps, so first + 1 stays in the row.
    for (std::size_t first = 0; first < table.size(); first += 2)
        for (int slot = 0; slot < kCorvanePairSlots; ++slot)
            pairs.push_back(static_cast<std::int16_t>(table[first + static_cast<std::size_t>(slot % 2)]));
    return pairs;
}

void CorvanePhaseTables::AddLanczosPhase(float fraction) {
    std::array<std::int32_t, kLanczosTaps> weights{};
    for (int tap = 0; tap < kLanczosTaps; ++tap)
        weights[tap] = RoundToQ14(LanczosWeight(TapDistance(tap, 2, fraction)));
    const std::int64_t sum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    // For example, a sum of 16000 gives scale 67108, and a weight of 16000 becomes 1073728000 >>
    // 16 = 16383; truncation can leave the normalised sum slightly off 16384.
    const std::int64_t scale = kNormaliseNumerator / sum;
    for (const std::int32_t weight : weights)
        m_lanczosTable.push_back(static_cast<std::int32_t>((scale * weight) >> kNormaliseShift));
}
