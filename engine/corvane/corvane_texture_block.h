// The texture sum of one level of the detail pyramid: the 4 x 4 level pixels from a top-left tap under
// B-spline weights, rounded per channel as every tap sum is, then added over the run's channels. At the
// usual enlargements a target row crosses many phases before its position leaves a level pixel (eight to
// thirty-two at 4x), so the block keeps the 16 pixels it last read, already widened for the multiply-adds,
// and a new position on them costs only the weights.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/corvane/corvane_convolve.h"
#include "engine/corvane/corvane_pixel_plane.h"

class CorvaneTextureBlock {
public:
    static constexpr int kTaps = 4;

    // Drops the pixels kept: the plane may have changed since they were read.
    void Forget() { m_plane = nullptr; }

    // The sum over the bytes that channelMask keeps (a byte of 0xFF per channel) of the tap sum of the plane's
    // pixels from (column, row) under the weights.
    std::int32_t Sum(const CorvanePixelPlane& plane, std::int32_t column, std::int32_t row,
                     const CorvaneTapWeights<kTaps>& weights, std::uint32_t channelMask) {
        if (&plane != m_plane || column != m_column || row != m_row)
            Read(plane, column, row);
        if (m_scalarReference)
            return ScalarSum(weights, channelMask);
#if defined(__SSE2__)
        __m128i sums = _mm_setzero_si128();
#pragma GCC unroll 4
        for (int b = 0; b < kTaps; ++b) {
            for (int p = 0; p < kTaps / 2; ++p) {
                const __m128i pair = _mm_load_si128(reinterpret_cast<const __m128i*>(weights.pairs[b][p]));
                sums = _mm_add_epi32(sums, _mm_madd_epi16(m_pixels[b][p], pair));
            }
        }
        // Rounded, shifted and clamped as ConvolveTaps does it; the kept bytes then added up.
        const __m128i shifted = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kQ14Half)), kQ14Shift);
        const __m128i words = _mm_packs_epi32(shifted, shifted);
        const __m128i bytes =
            _mm_and_si128(_mm_packus_epi16(words, words), _mm_cvtsi32_si128(static_cast<std::int32_t>(channelMask)));
        return _mm_cvtsi128_si32(_mm_sad_epu8(bytes, _mm_setzero_si128()));
#else
        return ScalarSum(weights, channelMask);
#endif
    }

    // Sums in the scalar loop, the reference of the vector one (CorvaneParams::scalarReference).
    void SetScalarReference(bool on) { m_scalarReference = on; }

private:
    std::int32_t ScalarSum(const CorvaneTapWeights<kTaps>& weights, std::uint32_t channelMask) const {
        const CorvanePixel texture = ConvolveTapsScalar(m_plane->Pixel(m_column, m_row), m_plane->Stride(), weights);
        std::int32_t sum = 0;
        for (std::size_t lane = 0; lane < texture.size(); ++lane)
            sum += (channelMask >> (8 * lane) & 0xFF) != 0 ? texture[lane] : 0;
        return sum;
    }

    void Read(const CorvanePixelPlane& plane, std::int32_t column, std::int32_t row) {
        m_plane = &plane;
        m_column = column;
        m_row = row;
#if defined(__SSE2__)
        // The layout of ConvolveTaps: per tap row, taps 0 and 1 with their bytes alternating, then taps 2 and 3.
        const __m128i zero = _mm_setzero_si128();
        for (int b = 0; b < kTaps; ++b) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane.Pixel(column, row + b)));
            const __m128i reordered = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 1, 2, 0));
            const __m128i interleaved = _mm_unpacklo_epi8(reordered, _mm_srli_si128(reordered, 8));
            m_pixels[b][0] = _mm_unpacklo_epi8(interleaved, zero);
            m_pixels[b][1] = _mm_unpackhi_epi8(interleaved, zero);
        }
#endif
    }

    const CorvanePixelPlane* m_plane = nullptr;
    bool m_scalarReference = false;
    std::int32_t m_column = 0;
    std::int32_t m_row = 0;
#if defined(__SSE2__)
    __m128i m_pixels[kTaps][kTaps / 2];
#endif
};
