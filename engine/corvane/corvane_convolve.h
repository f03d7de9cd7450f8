// The weighted two-dimensional tap sum that every sampler shares. The weight of tap (a, b) is
// (h[a] * v[b]) >> 14: the product is truncated before the samples are multiplied. The weights are made once
// per pair of phases (see CorvaneSpanCache), laid out so that one multiply-add instruction takes two taps of
// all four bytes of a pixel. The scalar loop is the reference of the SSE2 one and of the AVX2 one, which
// takes four taps of a row per instruction and serves processors that have it (ProcessorHasAvx2).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/corvane/corvane_fixed_point.h"
#include "foundation/base/vector_code.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The sums of four planes of one layout at the same place under the same weights.
inline constexpr std::size_t kCorvaneFusedPlanes = 4;
using CorvaneFusedTopLefts = std::array<const std::uint8_t*, kCorvaneFusedPlanes>;
using CorvaneFusedPixels = std::array<CorvanePixel, kCorvaneFusedPlanes>;

// Taps are taken in pairs; each pair's two weights alternate over the eight 16-bit slots of a vector.
inline constexpr int kCorvanePairSlots = 8;

template <int Taps>
struct alignas(16) CorvaneTapWeights {
    static_assert(Taps % 2 == 0);
    // [tap row b][tap pair p]: weights of taps 2p and 2p + 1, alternating four times.
    std::int16_t pairs[Taps][Taps / 2][kCorvanePairSlots];
};

// horizontalPairs: the Taps / 2 pairs of a phase's horizontal weights in the same alternating layout; v: the
// Taps vertical weights. Every weight and every product >> 14 lies within 16 bits.
// The reference loop of MakeTapWeights.
template <int Taps>
inline void MakeTapWeightsScalar(const std::int16_t* horizontalPairs, const std::int32_t* v,
                                 CorvaneTapWeights<Taps>& out) {
    for (int b = 0; b < Taps; ++b)
        for (int p = 0; p < Taps / 2; ++p)
            for (int slot = 0; slot < kCorvanePairSlots; ++slot)
                out.pairs[b][p][slot] = static_cast<std::int16_t>(
                    (std::int32_t{horizontalPairs[p * kCorvanePairSlots + slot]} * v[b]) >> kQ14Shift);
}

template <int Taps>
inline void MakeTapWeights(const std::int16_t* horizontalPairs, const std::int32_t* v, CorvaneTapWeights<Taps>& out) {
#if defined(__SSE2__)
    for (int b = 0; b < Taps; ++b) {
        const __m128i vertical = _mm_set1_epi16(static_cast<std::int16_t>(v[b]));
        for (int p = 0; p < Taps / 2; ++p) {
            const __m128i h =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(horizontalPairs + p * kCorvanePairSlots));
            // The high and low halves of the 32-bit products, joined again 14 bits down.
            const __m128i high = _mm_mulhi_epi16(h, vertical);
            const __m128i low = _mm_mullo_epi16(h, vertical);
            _mm_store_si128(reinterpret_cast<__m128i*>(out.pairs[b][p]),
                            _mm_or_si128(_mm_slli_epi16(high, 16 - kQ14Shift), _mm_srli_epi16(low, kQ14Shift)));
        }
    }
#else
    MakeTapWeightsScalar(horizontalPairs, v, out);
#endif
}

// The rounded, clamped sum of the Taps x Taps pixels from topLeft for all four bytes: the reference loop.
template <int Taps>
inline CorvanePixel ConvolveTapsScalar(const std::uint8_t* topLeft, std::ptrdiff_t stride,
                                       const CorvaneTapWeights<Taps>& weights) {
    std::int32_t sums[kCorvaneLanes] = {};
    for (int b = 0; b < Taps; ++b) {
        const std::uint8_t* pixel = topLeft + b * stride;
        for (int a = 0; a < Taps; ++a, pixel += kCorvaneLanes) {
            const std::int32_t weight = weights.pairs[b][a / 2][a % 2];
            for (int lane = 0; lane < kCorvaneLanes; ++lane)
                sums[lane] += pixel[lane] * weight;
        }
    }
    CorvanePixel out;
    for (int lane = 0; lane < kCorvaneLanes; ++lane)
        out[static_cast<std::size_t>(lane)] =
            static_cast<std::uint8_t>(std::clamp(sums[lane] + kQ14Half, 0, kQ14MaxSample) >> kQ14Shift);
    return out;
}

template <int Taps>
inline CorvanePixel ConvolveTaps(const std::uint8_t* topLeft, std::ptrdiff_t stride,
                                 const CorvaneTapWeights<Taps>& weights) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (int b = 0; b < Taps; ++b) {
        const std::uint8_t* row = topLeft + b * stride;
        int p = 0;
        for (; p + 2 <= Taps / 2; p += 2) {
            // Four pixels p0 p1 p2 p3 reordered p0 p2 p1 p3, then the halves interleaved byte by byte: the
            // bytes of p0 and p1 alternate (a0c0 a1c0 a0c1 ...), then those of p2 and p3.
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + p * 2 * kCorvaneLanes));
            const __m128i reordered = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 1, 2, 0));
            const __m128i interleaved = _mm_unpacklo_epi8(reordered, _mm_srli_si128(reordered, 8));
            const __m128i first = _mm_unpacklo_epi8(interleaved, zero);
            const __m128i second = _mm_unpackhi_epi8(interleaved, zero);
            sums = _mm_add_epi32(
                sums, _mm_madd_epi16(first, _mm_load_si128(reinterpret_cast<const __m128i*>(weights.pairs[b][p]))));
            sums = _mm_add_epi32(
                sums,
                _mm_madd_epi16(second, _mm_load_si128(reinterpret_cast<const __m128i*>(weights.pairs[b][p + 1]))));
        }
        for (; p < Taps / 2; ++p) {
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + p * 2 * kCorvaneLanes));
            const __m128i interleaved =
                _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, kCorvaneLanes)), zero);
            sums = _mm_add_epi32(
                sums,
                _mm_madd_epi16(interleaved, _mm_load_si128(reinterpret_cast<const __m128i*>(weights.pairs[b][p]))));
        }
    }
    // Rounded and shifted down; the two saturating packs clamp to 0 .. 255.
    const __m128i shifted = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kQ14Half)), kQ14Shift);
    const __m128i words = _mm_packs_epi32(shifted, shifted);
    const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    CorvanePixel out;
    std::memcpy(out.data(), &bytes, out.size());
    return out;
#else
    return ConvolveTapsScalar(topLeft, stride, weights);
#endif
}

template <int Taps>
inline CorvaneFusedPixels ConvolveFourPlanes(const CorvaneFusedTopLefts& topLefts, std::ptrdiff_t stride,
                                             const CorvaneTapWeights<Taps>& weights) {
    CorvaneFusedPixels out;
    for (std::size_t plane = 0; plane < kCorvaneFusedPlanes; ++plane)
        out[plane] = ConvolveTaps(topLefts[plane], stride, weights);
    return out;
}

#if defined(ORVALE_AVX2_CODE)
// Four pixels p0 p1 p2 p3 of a row, in both halves of a vector, to 16-bit words: the bytes of p0 and p1
// alternating in the low half (a0c0 a1c0 a0c1 ...), those of p2 and p3 in the high half; so one multiply-add
// with a row's first two weight pairs takes all four taps.
ORVALE_AVX2_TARGET inline __m256i CorvaneFourTapWords(const std::uint8_t* pixels) {
    const __m256i order = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                                           8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))),
                               order);
}

// The Taps x Taps sum from topLeft, unrounded: both halves together hold the four bytes' sums.
template <int Taps>
ORVALE_AVX2_TARGET inline __m256i CorvaneTapSumsAvx2(const std::uint8_t* topLeft, std::ptrdiff_t stride,
                                                     const CorvaneTapWeights<Taps>& weights) {
    static_assert(Taps == 4 || Taps == 6);
    __m256i sums = _mm256_setzero_si256();
#pragma GCC unroll 6
    for (int b = 0; b < Taps; ++b) {
        const std::uint8_t* row = topLeft + b * stride;
        const __m256i firstFour = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights.pairs[b][0]));
        sums = _mm256_add_epi32(sums, _mm256_madd_epi16(CorvaneFourTapWords(row), firstFour));
        if constexpr (Taps == 6) {
            // Taps 4 and 5 in the low half, with the high half's weights 0.
            const __m256i lastTwo =
                _mm256_zextsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(weights.pairs[b][2])));
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * kCorvaneLanes));
            const __m256i words =
                _mm256_shuffle_epi8(_mm256_castsi128_si256(two),
                                    _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
            sums = _mm256_add_epi32(sums, _mm256_madd_epi16(words, lastTwo));
        }
    }
    return sums;
}

// Rounded, shifted down and clamped to bytes as the reference does; the saturating packs clamp.
ORVALE_AVX2_TARGET inline __m256i CorvaneRoundSums(__m256i sums) {
    return _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kQ14Half)), kQ14Shift);
}

// ConvolveTapsAvx2's pixel in the low four bytes of a register, the other bytes 0, for callers that keep it there.
template <int Taps>
ORVALE_AVX2_TARGET inline __m128i ConvolveTapsBytesAvx2(const std::uint8_t* topLeft, std::ptrdiff_t stride,
                                                        const CorvaneTapWeights<Taps>& weights) {
    const __m256i sums = CorvaneTapSumsAvx2(topLeft, stride, weights);
    const __m128i shifted = _mm256_castsi256_si128(CorvaneRoundSums(
        _mm256_castsi128_si256(_mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)))));
    const __m128i words = _mm_packs_epi32(shifted, shifted);
    return _mm_cvtsi32_si128(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

template <int Taps>
ORVALE_AVX2_TARGET inline CorvanePixel ConvolveTapsAvx2(const std::uint8_t* topLeft, std::ptrdiff_t stride,
                                                        const CorvaneTapWeights<Taps>& weights) {
    const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(ConvolveTapsBytesAvx2(topLeft, stride, weights)));
    CorvanePixel out;
    std::memcpy(out.data(), &bytes, out.size());
    return out;
}

// Four pixels' unrounded sums (CorvaneTapSumsAvx2) rounded and clamped to bytes in one register, a's pixel in
// the low four bytes.
ORVALE_AVX2_TARGET inline __m128i CorvaneFourSumsToBytesAvx2(__m256i a, __m256i b, __m256i c, __m256i d) {
    // Each pixel's halves added: pixels a and b in the halves of one vector, c and d in the other.
    const __m256i ab = _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
    const __m256i cd = _mm256_add_epi32(_mm256_permute2x128_si256(c, d, 0x20), _mm256_permute2x128_si256(c, d, 0x31));
    // Words per half: a then c, b then d; bytes per half likewise, twice; then the pixels in order.
    const __m256i words = _mm256_packs_epi32(CorvaneRoundSums(ab), CorvaneRoundSums(cd));
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0)));
}

// ConvolveFourPlanesAvx2's pixels in one register, plane 0 in the low four bytes, for callers that keep them there.
template <int Taps>
ORVALE_AVX2_TARGET inline __m128i ConvolveFourPlanesBytesAvx2(const CorvaneFusedTopLefts& topLefts,
                                                              std::ptrdiff_t stride,
                                                              const CorvaneTapWeights<Taps>& weights) {
    return CorvaneFourSumsToBytesAvx2(
        CorvaneTapSumsAvx2(topLefts[0], stride, weights), CorvaneTapSumsAvx2(topLefts[1], stride, weights),
        CorvaneTapSumsAvx2(topLefts[2], stride, weights), CorvaneTapSumsAvx2(topLefts[3], stride, weights));
}

template <int Taps>
ORVALE_AVX2_TARGET inline CorvaneFusedPixels ConvolveFourPlanesAvx2(const CorvaneFusedTopLefts& topLefts,
                                                                    std::ptrdiff_t stride,
                                                                    const CorvaneTapWeights<Taps>& weights) {
    CorvaneFusedPixels out;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), ConvolveFourPlanesBytesAvx2(topLefts, stride, weights));
    return out;
}
#endif
