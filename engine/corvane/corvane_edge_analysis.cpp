// The edge strength and the weighted local minimum and maximum of strip rows.
#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/corvane/corvane_engine.h"

namespace {

// The diagonal terms weigh 0.7 of the straight ones (about 1 / sqrt 2).
constexpr float kDiagonalShare = 0.7f;

// One neighbour of the LocalMinMax window: its byte offset from the centre in the sample plane and
// its radial weight, fixed for the whole row.
struct WindowTap {
    std::ptrdiff_t offset;  // bytes from the centre pixel
    std::int32_t weight;
};

}  // namespace

// Fills one edge-plane row from source rows row - 1 to row + 1 with the larger of a gradient and a
// Laplacian response, both in Q14 weights; a flat patch gives 0 for both, so 0 out.
void CorvaneEngine::AnalyseEdges(std::int32_t row) {
    const std::int32_t gradient = m_weights.gradientWeightQ14;
    const std::int32_t laplace = m_weights.laplaceWeightQ14;
    // Truncated, so a gradient weight of 16384 gives 11468 on the diagonals.
    const auto diagonalGradient = static_cast<std::int32_t>(static_cast<float>(gradient) * kDiagonalShare);
    const auto diagonalLaplace = static_cast<std::int32_t>(static_cast<float>(laplace) * kDiagonalShare);
    // The centre weight balances the four straight and four diagonal terms, so the Laplacian is 0
    // wherever all nine samples are equal.
    const std::int32_t centreLaplace = 4 * (laplace + diagonalLaplace);
    const std::uint8_t* above = m_planeSource.Row(row - 1);
    const std::uint8_t* here = m_planeSource.Row(row);
    const std::uint8_t* below = m_planeSource.Row(row + 1);
    std::uint8_t* out = m_planeEdge.Row(row);
    constexpr int left = -kCorvaneLanes;
    constexpr int right = kCorvaneLanes;
    // The first and last columns are left unwritten, since each pixel needs a neighbour one pixel
    // (kCorvaneLanes bytes) away on either side.
    for (std::int32_t column = 1; column < m_stripWidth - 1; ++column) {
        // With one channel only lane 0 of each pixel is computed.
        for (int lane = 0; lane < m_lanes; ++lane) {
            const std::ptrdiff_t i = std::ptrdiff_t{column} * kCorvaneLanes + lane;
            const std::int32_t n = above[i], s = below[i], w = here[i + left], e = here[i + right];
            const std::int32_t nw = above[i + left], ne = above[i + right], sw = below[i + left], se = below[i + right];
            const std::int32_t g = gradient * (std::abs(n - s) + std::abs(w - e)) +
                                   diagonalGradient * (std::abs(nw - se) + std::abs(ne - sw));
            const std::int32_t l =
                std::abs(diagonalLaplace * (nw + ne + sw + se) + laplace * (n + s + w + e) - centreLaplace * here[i]);
            // Clamped to kQ14MaxSample before the shift back to a byte sample.
            out[i] = static_cast<std::uint8_t>(std::min(std::max(g, l), kQ14MaxSample) >> kQ14Shift);
        }
    }
}

// The sample z plus the smallest and largest (w * (neighbour - z)) >> 14 over the window, 0 included: the
// same as (z * 16384 + each weighted difference) >> 14, since z * 16384 has no fraction bits.
void CorvaneEngine::LocalMinMax(std::int32_t row) {
    // The centre and zero-weight places are skipped, so at most side * side - 1 entries are
    // filled.
    WindowTap taps[kWindowSide * kWindowSide];
    int tapCount = 0;
    for (int dy = -kWindowRadius; dy <= kWindowRadius; ++dy) {
        for (int dx = -kWindowRadius; dx <= kWindowRadius; ++dx) {
            const std::int32_t weight = m_weights.Radial(dx, dy);
            if (weight != 0 && (dx != 0 || dy != 0))
                taps[tapCount++] = {dy * m_samplePlane->Stride() + dx * kCorvaneLanes, weight};
        }
    }
    std::uint8_t* low = m_planeMin.Row(row);
    std::uint8_t* high = m_planeMax.Row(row);
    const std::uint8_t* centre = m_samplePlane->Row(row);
    // Only columns with kWindowRadius columns on either side are computed.
    std::int32_t column = kWindowRadius;
#if defined(__SSE2__)
    // Two pixels (eight bytes) at a time in 16-bit lanes: every weighted difference >> 14 lies in -255 .. 255.
    const __m128i zero = _mm_setzero_si128();
    // The scalar-reference setting sends every column through the scalar loop below, which also
    // takes any column left over after the pairs.
    for (; !m_scalarReference && column + 2 <= m_stripWidth - kWindowRadius; column += 2) {
        const std::ptrdiff_t i = std::ptrdiff_t{column} * kCorvaneLanes;
        const __m128i z = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(centre + i)), zero);
        __m128i lo = zero;
        __m128i hi = zero;
        for (int t = 0; t < tapCount; ++t) {
            const __m128i neighbour =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(centre + i + taps[t].offset)), zero);
            const __m128i difference = _mm_sub_epi16(neighbour, z);
            const __m128i weight = _mm_set1_epi16(static_cast<std::int16_t>(taps[t].weight));
            // The high half of the 32-bit product shifted left by 16 - kQ14Shift, ORed with the
            // low half shifted right by kQ14Shift, gives the product's arithmetic shift by
            // kQ14Shift in 16 bits; this is exact because the value lies in -255 .. 255, so the
            // bytes match the scalar loop.
            const __m128i weighted = _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epi16(difference, weight), 16 - kQ14Shift),
                                                  _mm_srli_epi16(_mm_mullo_epi16(difference, weight), kQ14Shift));
            lo = _mm_min_epi16(lo, weighted);
            hi = _mm_max_epi16(hi, weighted);
        }
        // The add does not saturate; packus then clamps each sum to 0 .. 255 into the eight low
        // bytes, the two pixels stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(low + i), _mm_packus_epi16(_mm_add_epi16(z, lo), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(high + i), _mm_packus_epi16(_mm_add_epi16(z, hi), zero));
    }
#endif
    for (; column < m_stripWidth - kWindowRadius; ++column) {
        for (int lane = 0; lane < kCorvaneLanes; ++lane) {
            const std::ptrdiff_t i = std::ptrdiff_t{column} * kCorvaneLanes + lane;
            const std::int32_t z = centre[i];
            // Starting at 0 counts the centre itself, so z + lo never exceeds z and z + hi never
            // falls below it.
            std::int32_t lo = 0;
            std::int32_t hi = 0;
            for (int t = 0; t < tapCount; ++t) {
                const std::int32_t weighted = (taps[t].weight * (centre[i + taps[t].offset] - z)) >> kQ14Shift;
                lo = std::min(lo, weighted);
                hi = std::max(hi, weighted);
            }
            low[i] = static_cast<std::uint8_t>(z + lo);
            high[i] = static_cast<std::uint8_t>(z + hi);
        }
    }
}
