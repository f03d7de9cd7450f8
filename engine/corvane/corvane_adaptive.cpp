// The adaptive sampler: Lanczos-3 and the cubic B-spline blended by the edge strength, then held inside the
// weighted local range and steepened along the ramp, the more the stronger the edge.
#include <algorithm>
#include <array>

#include "engine/corvane/corvane_engine.h"

namespace {

// Blend weights are bytes: 256 is all of b.
constexpr int kBlendShift = 8;
// The ramp steps k = (e' + 2) (e' + 0.1) in Q14, with e' the edge strength scaled to Q14 (e * 64): about 0.2
// steps without an edge, 3.28 at the strongest.
constexpr int kEdgeToQ14Shift = 6;
constexpr std::int32_t kStepsBase = 2 * kQ14One;
constexpr std::int32_t kStepsOffset = 1638;

// The ramp steps of an edge strength: whole steps and the Q14 fraction of the last one.
struct RampSteps {
    std::int32_t whole;
    std::int32_t fraction;
};

constexpr std::array<RampSteps, 256> MakeRampSteps() {
    std::array<RampSteps, 256> table{};
    for (std::int32_t edge = 0; edge < 256; ++edge) {
        const std::int32_t scaled = edge << kEdgeToQ14Shift;
        const std::int32_t steps = ((scaled + kStepsBase) * (scaled + kStepsOffset)) >> kQ14Shift;
        const std::int32_t whole = steps > kQ14One ? (steps - 1) >> kQ14Shift : 0;
        table[static_cast<std::size_t>(edge)] = {whole, steps - whole * kQ14One};
    }
    return table;
}

constexpr std::array<RampSteps, 256> kRampSteps = MakeRampSteps();

// 2^32 / range rounded up: for numerators below 2^22 and ranges up to 255, the product shifted down 32 bits
// is the exact quotient, and a multiplication is far cheaper than a division.
constexpr int kReciprocalShift = 32;

constexpr std::array<std::uint64_t, 256> MakeRangeReciprocals() {
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t range = 1; range < 256; ++range)
        table[range] = ((std::uint64_t{1} << kReciprocalShift) + range - 1) / range;
    return table;
}

constexpr std::array<std::uint64_t, 256> kRangeReciprocals = MakeRangeReciprocals();

}  // namespace

std::int32_t CorvanePositionInRange(std::int32_t offset, std::int32_t range) {
    const auto numerator = static_cast<std::uint64_t>(offset) << kQ14Shift;
    return static_cast<std::int32_t>((numerator * kRangeReciprocals[static_cast<std::size_t>(range)]) >>
                                     kReciprocalShift);
}

CorvanePixel CorvaneEngine::SampleAdaptive(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    // One set of B-spline weights serves the four sums at the same place.
    const CorvaneTapWeights<CorvanePhaseTables::kCubicTaps>& smoothWeights = cache.bspline.At(at.phaseX);
    const CorvaneTapWeights<CorvanePhaseTables::kLanczosTaps>& sharpWeights = cache.lanczos.At(at.phaseX);
    const CorvanePixel hi = Convolve2D(planeMax_, at.column - 1, at.row - 1, smoothWeights);
    const CorvanePixel lo = Convolve2D(planeMin_, at.column - 1, at.row - 1, smoothWeights);
    const CorvanePixel edge = Convolve2D(planeEdge_, at.column - 1, at.row - 1, smoothWeights);
    const CorvanePixel sharp = Convolve2D(*samplePlane_, at.column - 2, at.row - 2, sharpWeights);
    const CorvanePixel smooth = Convolve2D(*samplePlane_, at.column - 1, at.row - 1, smoothWeights);
    return LimitOvershoot(BlendChannels(sharp, smooth, edge), lo, hi, edge);
}

CorvanePixel CorvaneEngine::BlendChannels(CorvanePixel a, CorvanePixel b, CorvanePixel t) const {
    CorvanePixel out{};
    for (std::int32_t c = 0; c < channels_; ++c) {
        const std::int32_t from = a[static_cast<std::size_t>(c)];
        const std::int32_t to = b[static_cast<std::size_t>(c)];
        out[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
            ((from << kBlendShift) + t[static_cast<std::size_t>(c)] * (to - from)) >> kBlendShift);
    }
    return out;
}

std::int32_t CorvaneEngine::LimitChannel(std::int32_t value, std::int32_t lo, std::int32_t hi,
                                         std::int32_t edge) const {
    if (lo > hi)
        lo = hi = (lo + hi) >> 1;
    if (value < lo || value > hi || lo == hi)
        return value;
    const std::int32_t range = hi - lo;
    std::int32_t position = CorvanePositionInRange(value - lo, range);
    const RampSteps& steps = kRampSteps[static_cast<std::size_t>(edge)];
    const int rampShift = kQ14Shift - PhaseShift();
    for (std::int32_t step = 0; step < steps.whole; ++step)
        position = phases_.Ramp(position >> rampShift);
    position += (steps.fraction * (phases_.Ramp(position >> rampShift) - position)) >> kQ14Shift;
    return std::clamp(((position * range) >> kQ14Shift) + lo, 0, 255);
}

CorvanePixel CorvaneEngine::LimitOvershoot(CorvanePixel v, CorvanePixel lo, CorvanePixel hi, CorvanePixel e) const {
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels_); ++c)
        v[c] = static_cast<std::uint8_t>(LimitChannel(v[c], lo[c], hi[c], e[c]));
    return v;
}
