// The adaptive sampler: Lanczos-3 and the cubic B-spline blended by the edge strength, then held inside the
// weighted local range and steepened along the ramp, the more the stronger the edge.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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
static_assert(std::ranges::max(kRampSteps, {}, &RampSteps::whole).whole < CorvanePhaseTables::kRampRepeats,
              "the ramp tables end before the strongest edge's steps");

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

std::uint8_t BlendChannel(std::int32_t from, std::int32_t to, std::int32_t t) {
    return static_cast<std::uint8_t>(((from << kBlendShift) + t * (to - from)) >> kBlendShift);
}

// The bit of a pixel's 32-bit value where its byte c starts.
constexpr int ByteShift(std::size_t c) {
    const auto bits = static_cast<int>(8 * c);
    return std::endian::native == std::endian::little ? bits : 24 - bits;
}

}  // namespace

std::int32_t CorvanePositionInRange(std::int32_t offset, std::int32_t range) {
    const auto numerator = static_cast<std::uint64_t>(offset) << kQ14Shift;
    return static_cast<std::int32_t>((numerator * kRangeReciprocals[static_cast<std::size_t>(range)]) >>
                                     kReciprocalShift);
}

// Where the adaptive sampler's sums start in each plane, and their weights.
struct CorvaneEngine::AdaptivePlace {
    CorvaneFusedTopLefts smooth;  // the maximum, minimum, edge and sample planes
    const std::uint8_t* sharp;    // the sample plane
    std::ptrdiff_t stride;        // the same in every plane
    // One set of B-spline weights serves the four sums at the same place.
    const CorvaneTapWeights<CorvanePhaseTables::kCubicTaps>& smoothWeights;
    const CorvaneTapWeights<CorvanePhaseTables::kLanczosTaps>& sharpWeights;
};

CorvaneEngine::AdaptivePlace CorvaneEngine::AdaptivePlaceAt(std::int64_t x, std::int64_t y,
                                                            CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    const std::int32_t column = at.column - 1;
    const std::int32_t row = at.row - 1;
    return {{planeMax_.Pixel(column, row), planeMin_.Pixel(column, row), planeEdge_.Pixel(column, row),
             samplePlane_->Pixel(column, row)},
            samplePlane_->Pixel(column - 1, row - 1),
            samplePlane_->Stride(),
            cache.bspline.At(at.phaseX),
            cache.lanczos.At(at.phaseX)};
}

CorvanePixel CorvaneEngine::SampleAdaptive(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const AdaptivePlace place = AdaptivePlaceAt(x, y, cache);
    if (scalarReference_) {
        CorvaneFusedPixels smooth;
        for (std::size_t plane = 0; plane < kCorvaneFusedPlanes; ++plane)
            smooth[plane] = ConvolveTapsScalar(place.smooth[plane], place.stride, place.smoothWeights);
        return Adapt(smooth, ConvolveTapsScalar(place.sharp, place.stride, place.sharpWeights));
    }
    return Adapt(ConvolveFourPlanes(place.smooth, place.stride, place.smoothWeights),
                 ConvolveTaps(place.sharp, place.stride, place.sharpWeights));
}

ORVALE_AVX2_TARGET CorvanePixel CorvaneEngine::SampleAdaptiveAvx2(std::int64_t x, std::int64_t y,
                                                                   CorvaneSpanCache& cache) const {
#if defined(ORVALE_AVX2_CODE)
    const AdaptivePlace place = AdaptivePlaceAt(x, y, cache);
    return Adapt(ConvolveFourPlanesAvx2(place.smooth, place.stride, place.smoothWeights),
                 ConvolveTapsAvx2(place.sharp, place.stride, place.sharpWeights));
#else
    return SampleAdaptive(x, y, cache);
#endif
}

// LimitOvershoot(BlendChannels(sharp, sample, edge), lo, hi, edge), each channel carried through in a
// register and the pixel put together once. Bytes from the channel count on play no part: the blend and the
// limiter read channels only, and the result has 0 there.
CorvanePixel CorvaneEngine::Adapt(const CorvaneFusedPixels& smooth, CorvanePixel sharp) const {
    const auto& [hi, lo, edge, sample] = smooth;
    std::uint32_t bits = 0;
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels_); ++c) {
        const std::uint8_t blended = BlendChannel(sharp[c], sample[c], edge[c]);
        bits |= static_cast<std::uint32_t>(LimitChannel(blended, lo[c], hi[c], edge[c])) << ByteShift(c);
    }
    CorvanePixel out;
    std::memcpy(out.data(), &bits, sizeof bits);
    return out;
}

CorvanePixel CorvaneEngine::BlendChannels(CorvanePixel a, CorvanePixel b, CorvanePixel t) const {
    CorvanePixel out{};
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels_); ++c)
        out[c] = BlendChannel(a[c], b[c], t[c]);
    return out;
}

// Inline, as Adapt runs it for every channel of every pixel.
inline std::int32_t CorvaneEngine::LimitChannel(std::int32_t value, std::int32_t lo, std::int32_t hi,
                                         std::int32_t edge) const {
    if (lo > hi)
        lo = hi = (lo + hi) >> 1;
    if (value < lo || value > hi || lo == hi)
        return value;
    const std::int32_t range = hi - lo;
    std::int32_t position = CorvanePositionInRange(value - lo, range);
    const RampSteps& steps = kRampSteps[static_cast<std::size_t>(edge)];
    // The whole steps and the one after them in a look-up each: past the first, a step depends only on the
    // index of the position it starts from.
    const std::int32_t index = position >> (kQ14Shift - PhaseShift());
    const std::int32_t from = steps.whole == 0 ? position : phases_.RepeatedRamp(steps.whole, index);
    const std::int32_t to = phases_.RepeatedRamp(steps.whole + 1, index);
    position = from + ((steps.fraction * (to - from)) >> kQ14Shift);
    return std::clamp(((position * range) >> kQ14Shift) + lo, 0, 255);
}

CorvanePixel CorvaneEngine::LimitOvershoot(CorvanePixel v, CorvanePixel lo, CorvanePixel hi, CorvanePixel e) const {
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels_); ++c)
        v[c] = static_cast<std::uint8_t>(LimitChannel(v[c], lo[c], hi[c], e[c]));
    return v;
}
