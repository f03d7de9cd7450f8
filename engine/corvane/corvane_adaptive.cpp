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
    const std::uint8_t* sharp;  // the sample plane
    std::ptrdiff_t stride;  // the same in every plane
    // One set of B-spline weights serves the four sums at the same place.
    const CorvaneTapWeights<CorvanePhaseTables::kCubicTaps>& smoothWeights;
    const CorvaneTapWeights<CorvanePhaseTables::kLanczosTaps>& sharpWeights;
};

CorvaneEngine::AdaptivePlace CorvaneEngine::AdaptivePlaceAt(std::int64_t x, std::int64_t y,
                                                            CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    const std::int32_t column = at.column - 1;
    const std::int32_t row = at.row - 1;
    return {{m_planeMax.Pixel(column, row), m_planeMin.Pixel(column, row), m_planeEdge.Pixel(column, row),
             m_samplePlane->Pixel(column, row)},
            m_samplePlane->Pixel(column - 1, row - 1),
            m_samplePlane->Stride(),
            cache.bspline.At(at.phaseX),
            cache.lanczos.At(at.phaseX)};
}

CorvanePixel CorvaneEngine::SampleAdaptive(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const AdaptivePlace place = AdaptivePlaceAt(x, y, cache);
    if (m_scalarReference) {
        CorvaneFusedPixels smooth;
        for (std::size_t plane = 0; plane < kCorvaneFusedPlanes; ++plane)
            smooth[plane] = ConvolveTapsScalar(place.smooth[plane], place.stride, place.smoothWeights);
        return Adapt(smooth, ConvolveTapsScalar(place.sharp, place.stride, place.sharpWeights));
    }
    return Adapt(ConvolveFourPlanes(place.smooth, place.stride, place.smoothWeights),
                 ConvolveTaps(place.sharp, place.stride, place.sharpWeights));
}

#if defined(ORVALE_AVX2_CODE)
namespace {

// floor(numerator / denominator) in each lane, for numerators from 0 to below 2^22 and denominators from 1 to
// 255: the double quotient is exact when the true one is whole, and otherwise lies at least 1 / 255 below the
// next whole number, far more than its rounding error, so truncating it gives the exact quotient.
ORVALE_AVX2_TARGET __m256i DivideLanes(__m256i numerator, __m256i denominator) {
    const __m128i low = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(numerator)),
                                                          _mm256_cvtepi32_pd(_mm256_castsi256_si128(denominator))));
    const __m128i high =
        _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(numerator, 1)),
                                          _mm256_cvtepi32_pd(_mm256_extracti128_si256(denominator, 1))));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Byte `Plane` of each of the four bytes of a fused pixel, in both halves (one pixel per half), widened to
// 32-bit lanes.
template <int Plane>
ORVALE_AVX2_TARGET __m256i PlaneLanes(__m256i fused) {
    constexpr char k = Plane * kCorvaneLanes;
    return _mm256_shuffle_epi8(
        fused, _mm256_setr_epi8(k, -1, -1, -1, k + 1, -1, -1, -1, k + 2, -1, -1, -1, k + 3, -1, -1, -1, k, -1, -1, -1,
                                k + 1, -1, -1, -1, k + 2, -1, -1, -1, k + 3, -1, -1, -1));
}

// Adapt on two pixels. fused: each pixel's maximum, minimum, edge and sample bytes, pixel 0 in the low half;
// sharp: the two Lanczos pixels in the low eight bytes. The lanes hold byte c of pixel 0 in lane c and of
// pixel 1 in lane 4 + c; every step is LimitChannel's on all lanes, the lanes that LimitChannel returns early
// from given a range of 1 and an offset of 0 so that their look-ups stay inside the tables, and their blend
// chosen at the end. The two results come back in the low eight bytes, each byte that
// channelMask does not keep 0.
ORVALE_AVX2_TARGET __m128i AdaptLanesAvx2(__m256i fused, __m128i sharp, const CorvanePhaseTables& phases,
                                          std::uint32_t channelMask) {
    __m256i hi = PlaneLanes<0>(fused);
    __m256i lo = PlaneLanes<1>(fused);
    const __m256i edge = PlaneLanes<2>(fused);
    const __m256i sample = PlaneLanes<3>(fused);
    const __m256i from = _mm256_cvtepu8_epi32(sharp);
    const __m256i value = _mm256_srai_epi32(_mm256_add_epi32(_mm256_slli_epi32(from, kBlendShift),
                                                             _mm256_mullo_epi32(edge, _mm256_sub_epi32(sample, from))),
                                            kBlendShift);

    const __m256i crossed = _mm256_cmpgt_epi32(lo, hi);
    const __m256i middle = _mm256_srai_epi32(_mm256_add_epi32(lo, hi), 1);
    lo = _mm256_blendv_epi8(lo, middle, crossed);
    hi = _mm256_blendv_epi8(hi, middle, crossed);
    const __m256i outside = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(lo, value), _mm256_cmpgt_epi32(value, hi)), _mm256_cmpeq_epi32(lo, hi));
    const __m256i range = _mm256_blendv_epi8(_mm256_sub_epi32(hi, lo), _mm256_set1_epi32(1), outside);
    const __m256i offset = _mm256_andnot_si256(outside, _mm256_sub_epi32(value, lo));
    const __m256i position = DivideLanes(_mm256_slli_epi32(offset, kQ14Shift), range);

    // The ramp steps of the edge strengths worked out as MakeRampSteps does: cheaper than two look-ups.
    const __m256i scaled = _mm256_slli_epi32(edge, kEdgeToQ14Shift);
    const __m256i steps =
        _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_add_epi32(scaled, _mm256_set1_epi32(kStepsBase)),
                                             _mm256_add_epi32(scaled, _mm256_set1_epi32(kStepsOffset))),
                          kQ14Shift);
    const __m256i whole = _mm256_and_si256(_mm256_cmpgt_epi32(steps, _mm256_set1_epi32(kQ14One)),
                                           _mm256_srai_epi32(_mm256_sub_epi32(steps, _mm256_set1_epi32(1)), kQ14Shift));
    const __m256i fraction = _mm256_sub_epi32(steps, _mm256_slli_epi32(whole, kQ14Shift));
    const __m256i index = _mm256_srl_epi32(position, _mm_cvtsi32_si128(kQ14Shift - phases.PhaseShift()));
    const __m256i rampLength = _mm256_set1_epi32(phases.PhaseCount() + 1);
    const int* ramps = phases.RepeatedRamps();
    const __m256i wholeRamps = _mm256_i32gather_epi32(
        ramps,
        _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_max_epi32(_mm256_sub_epi32(whole, _mm256_set1_epi32(1)), _mm256_setzero_si256()),
                               rampLength),
            index),
        sizeof(int));
    const __m256i start = _mm256_blendv_epi8(wholeRamps, position, _mm256_cmpeq_epi32(whole, _mm256_setzero_si256()));
    const __m256i next =
        _mm256_i32gather_epi32(ramps, _mm256_add_epi32(_mm256_mullo_epi32(whole, rampLength), index), sizeof(int));
    const __m256i moved = _mm256_add_epi32(
        start, _mm256_srai_epi32(_mm256_mullo_epi32(fraction, _mm256_sub_epi32(next, start)), kQ14Shift));
    const __m256i limited = _mm256_max_epi32(
        _mm256_min_epi32(_mm256_add_epi32(_mm256_srai_epi32(_mm256_mullo_epi32(moved, range), kQ14Shift), lo),
                         _mm256_set1_epi32(255)),
        _mm256_setzero_si256());

    const __m256i result = _mm256_blendv_epi8(limited, value, outside);
    const __m256i words = _mm256_packus_epi32(result, result);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm_and_si128(_mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)),
                         _mm_set1_epi32(static_cast<std::int32_t>(channelMask)));
}

}  // namespace

ORVALE_AVX2_TARGET std::array<CorvanePixel, 2> CorvaneEngine::AdaptPairAvx2(
    const std::array<CorvaneFusedPixels, 2>& smooth, const std::array<CorvanePixel, 2>& sharp) const {
    static_assert(sizeof(smooth) == 32 && sizeof(sharp) == 8);
    const __m128i pair =
        AdaptLanesAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(smooth.data())),
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sharp.data())), m_phases, m_channelMask);
    std::array<CorvanePixel, 2> out;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.data()), pair);
    return out;
}

// Pixels whose sums are taken before any of them is blended: the blend is one long chain of latencies (a
// division, then a look-up at its result), and run back to back the blends of neighbouring pixels overlap.
constexpr std::int32_t kAdaptChunk = 64;

template <bool WithDetail>
ORVALE_AVX2_TARGET bool CorvaneEngine::SampleAdaptiveSpanAvx2(std::int64_t y, std::int32_t first, std::int32_t end,
                                                              std::uint8_t* out, unsigned worker) {
    CorvaneSpanCache& cache = *m_spanCaches[worker];
    BeginSpan(y, first, end, WithDetail, cache);
    // Per pixel its four smooth sums and its sharp one; a chunk's odd last pixel is blended beside itself.
    alignas(32) std::array<CorvaneFusedPixels, kAdaptChunk> smooth;
    alignas(32) std::array<CorvanePixel, kAdaptChunk> sharp;
    for (std::int32_t chunk = first; chunk < end; chunk += kAdaptChunk) {
        const std::int32_t count = std::min(end - chunk, kAdaptChunk);
        for (std::int32_t i = 0; i < count; ++i) {
            if (ShouldStop(worker))
                return false;
            const AdaptivePlace place = AdaptivePlaceAt(m_xAxis->At(chunk + i), y, cache);
            const auto at = static_cast<std::size_t>(i);
            _mm_store_si128(reinterpret_cast<__m128i*>(&smooth[at]),
                            ConvolveFourPlanesBytesAvx2(place.smooth, place.stride, place.smoothWeights));
            _mm_storeu_si32(&sharp[at], ConvolveTapsBytesAvx2(place.sharp, place.stride, place.sharpWeights));
        }
        if (count % 2 != 0) {
            smooth[static_cast<std::size_t>(count)] = smooth[static_cast<std::size_t>(count) - 1];
            sharp[static_cast<std::size_t>(count)] = sharp[static_cast<std::size_t>(count) - 1];
        }
        std::uint8_t* pixels = out + std::ptrdiff_t{chunk} * kCorvaneLanes;
        for (std::int32_t i = 0; i < count; i += 2, pixels += 2 * kCorvaneLanes) {
            const auto at = static_cast<std::size_t>(i);
            const __m128i pair =
                AdaptLanesAvx2(_mm256_load_si256(reinterpret_cast<const __m256i*>(&smooth[at])),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&sharp[at])), m_phases, m_channelMask);
            if (count - i >= 2)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), pair);
            else
                _mm_storeu_si32(pixels, pair);
        }
    }
    if constexpr (WithDetail)
        AddDetailToSpan(y, first, end, out, cache);
    return true;
}

template bool CorvaneEngine::SampleAdaptiveSpanAvx2<false>(std::int64_t, std::int32_t, std::int32_t, std::uint8_t*,
                                                           unsigned);
template bool CorvaneEngine::SampleAdaptiveSpanAvx2<true>(std::int64_t, std::int32_t, std::int32_t, std::uint8_t*,
                                                          unsigned);
#endif

// LimitOvershoot(BlendChannels(sharp, sample, edge), lo, hi, edge), each channel carried through in a
// register and the pixel put together once. Bytes from the channel count on play no part: the blend and the
// limiter read channels only, and the result has 0 there.
CorvanePixel CorvaneEngine::Adapt(const CorvaneFusedPixels& smooth, CorvanePixel sharp) const {
    const auto& [hi, lo, edge, sample] = smooth;
    std::uint32_t bits = 0;
    for (std::size_t c = 0; c < static_cast<std::size_t>(m_channels); ++c) {
        const std::uint8_t blended = BlendChannel(sharp[c], sample[c], edge[c]);
        bits |= static_cast<std::uint32_t>(LimitChannel(blended, lo[c], hi[c], edge[c])) << ByteShift(c);
    }
    CorvanePixel out;
    std::memcpy(out.data(), &bits, sizeof bits);
    return out;
}

CorvanePixel CorvaneEngine::BlendChannels(CorvanePixel a, CorvanePixel b, CorvanePixel t) const {
    CorvanePixel out{};
    for (std::size_t c = 0; c < static_cast<std::size_t>(m_channels); ++c)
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
    const std::int32_t from = steps.whole == 0 ? position : m_phases.RepeatedRamp(steps.whole, index);
    const std::int32_t to = m_phases.RepeatedRamp(steps.whole + 1, index);
    position = from + ((steps.fraction * (to - from)) >> kQ14Shift);
    return std::clamp(((position * range) >> kQ14Shift) + lo, 0, 255);
}

CorvanePixel CorvaneEngine::LimitOvershoot(CorvanePixel v, CorvanePixel lo, CorvanePixel hi, CorvanePixel e) const {
    for (std::size_t c = 0; c < static_cast<std::size_t>(m_channels); ++c)
        v[c] = static_cast<std::uint8_t>(LimitChannel(v[c], lo[c], hi[c], e[c]));
    return v;
}
