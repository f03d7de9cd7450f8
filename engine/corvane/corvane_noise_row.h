// The gradient noise of the artificial detail along one row. Along a row the noise's v coordinate is fixed,
// so what each lattice column contributes (its two gradients, the v terms already weighted) is made once per
// column, eight columns at a time where the processor has AVX2, and a sample costs only its u terms. The corner
// weights depend on the u fraction alone, and a row sees few fractions at the usual scales (one to four at 4x),
// so they are kept per fraction as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/corvane/corvane_gradient_table.h"
#include "foundation/base/vector_code.h"

class CorvanePhaseTables;

class CorvaneNoiseRow {
public:
    // Room for rows of up to `columns` lattice columns, so that Begin does not allocate.
    void Reserve(std::size_t columns) {
        m_top.reserve(columns);
        m_bottom.reserve(columns);
    }
    // Readies samples at v for u from firstU to lastU (Q14 lattice units; lastU not below firstU): the lattice
    // columns firstU >> 14 to (lastU >> 14) + 1.
    void Begin(const std::vector<CorvaneGradient>& gradients, const CorvanePhaseTables& phases, std::int64_t v,
               std::int64_t firstU, std::int64_t lastU);
    // The noise at (u, v), u within the range given to Begin.
    std::int32_t At(std::int64_t u) { return At(ColumnIndex(u), Fraction(u)); }
    // Where u lies: its lattice column counted from the row's first, and its fraction.
    std::int32_t ColumnIndex(std::int64_t u) const {
        return static_cast<std::int32_t>((u >> kQ14Shift) - m_firstColumn);
    }
    static std::int32_t Fraction(std::int64_t u) { return static_cast<std::int32_t>(u & kFractionMask); }
    // The noise in cell `index` (ColumnIndex) at u fraction fu. Corner (X, Y) of the cell contributes dXY, its
    // gradient's dot product with the offset from it, weighted: the near corner by the plain fractions
    // (1 - fu)(1 - fv), the other three by the ramp.
    std::int32_t At(std::int32_t index, std::int32_t fu) {
        const auto left = static_cast<std::size_t>(index);
        const std::size_t right = left + 1;
        const CornerWeights& w = WeightsAt(fu);
        const std::int32_t d00 = ((fu * m_top[left].x) >> kQ14Shift) + m_top[left].v;
        const std::int32_t d10 = ((w.gu * m_top[right].x) >> kQ14Shift) + m_top[right].v;
        const std::int32_t d01 = ((fu * m_bottom[left].x) >> kQ14Shift) + m_bottom[left].v;
        const std::int32_t d11 = ((w.gu * m_bottom[right].x) >> kQ14Shift) + m_bottom[right].v;
        return ((d00 * w.w00) >> kQ14Shift) + ((d10 * w.w10) >> kQ14Shift) + ((d01 * w.w01) >> kQ14Shift) +
               ((d11 * w.w11) >> kQ14Shift);
    }
#if defined(ORVALE_AVX2_CODE)
    // At for eight cells (left: their indexes) and fractions at once, the corner weights worked out as
    // MakeWeights does.
    ORVALE_AVX2_TARGET __m256i EightAt(__m256i left, __m256i fu) const {
        const __m256i right = _mm256_add_epi32(left, _mm256_set1_epi32(1));
        const __m256i gu = _mm256_sub_epi32(fu, _mm256_set1_epi32(kQ14One));
        const __m256i su = _mm256_i32gather_epi32(RampValues(), _mm256_srai_epi32(fu, RampShift()), 4);
        const __m256i w00 = Q14Product(_mm256_set1_epi32(m_towardsBottom), gu);
        const __m256i w10 = Q14Product(_mm256_set1_epi32(-m_towardsBottom), su);
        const __m256i w01 = Q14Product(_mm256_set1_epi32(m_rampV), _mm256_sub_epi32(_mm256_setzero_si256(), gu));
        const __m256i w11 = Q14Product(_mm256_set1_epi32(m_rampV), su);
        const __m256i d00 = CornerTerm(fu, Gather(m_top, left));
        const __m256i d10 = CornerTerm(gu, Gather(m_top, right));
        const __m256i d01 = CornerTerm(fu, Gather(m_bottom, left));
        const __m256i d11 = CornerTerm(gu, Gather(m_bottom, right));
        return _mm256_add_epi32(_mm256_add_epi32(Q14Product(d00, w00), Q14Product(d10, w10)),
                                _mm256_add_epi32(Q14Product(d01, w01), Q14Product(d11, w11)));
    }
#endif

    // The lattice hash: which gradient a lattice point has (wrapping 32-bit arithmetic, as the noise always had).
    static std::int32_t LatticeHash(std::uint32_t x, std::uint32_t y);

private:
    // What a gradient gives every sample of the row: its gx, and its gy weighted by the v offset from it, >> 14.
    // Both lie within +-2^14, so the two share the 32 bits that vector code reads in one go.
    struct GradientTerms {
        std::int16_t x;
        std::int16_t v;
    };
    // The corner weights at one u fraction (the four of the cell, and gu = fu - 1 in Q14).
    struct CornerWeights {
        std::int32_t fu = -1;  // none yet
        std::int32_t gu = 0;
        std::int32_t w00 = 0;
        std::int32_t w10 = 0;
        std::int32_t w01 = 0;
        std::int32_t w11 = 0;
    };
    static constexpr std::int64_t kFractionMask = kQ14One - 1;
    // Fractions are kept by their top bits, so that fractions a fixed step apart fall into different slots; a
    // row takes as many fractions as phases at the finest level (all 256 at 3.33x), twice and four times as
    // many at the coarser ones.
    static constexpr int kFractionSlotBits = 10;

    const CornerWeights& WeightsAt(std::int32_t fu) {
        CornerWeights& w = m_corners[static_cast<std::size_t>(fu >> (kQ14Shift - kFractionSlotBits))];
        if (w.fu != fu)
            MakeWeights(fu, w);
        return w;
    }
    void MakeWeights(std::int32_t fu, CornerWeights& w) const;
    // The ramp's values, and the shift that takes a Q14 fraction to their index.
    const std::int32_t* RampValues() const;
    int RampShift() const;
#if defined(ORVALE_AVX2_CODE)
    ORVALE_AVX2_TARGET static __m256i Q14Product(__m256i a, __m256i b) {
        return _mm256_srai_epi32(_mm256_mullo_epi32(a, b), kQ14Shift);
    }
    ORVALE_AVX2_TARGET static __m256i Gather(const std::vector<GradientTerms>& terms, __m256i indexes) {
        static_assert(sizeof(GradientTerms) == 4);
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(terms.data()), indexes, 4);
    }
    // ((f * x) >> 14) + v of eight gradients' terms, each a 32-bit lane with x in its low half.
    ORVALE_AVX2_TARGET static __m256i CornerTerm(__m256i f, __m256i terms) {
        const __m256i x = _mm256_srai_epi32(_mm256_slli_epi32(terms, 16), 16);
        return _mm256_add_epi32(Q14Product(f, x), _mm256_srai_epi32(terms, 16));
    }
#endif
    // Column i of the row from the gradients at lattice row latticeV and the next; the AVX2 version makes
    // the first columns in whole vectors and returns how many it made.
    void MakeColumn(const std::vector<CorvaneGradient>& gradients, std::uint32_t latticeV, std::int32_t fv,
                    std::size_t i);
#if defined(ORVALE_AVX2_CODE)
    // Eight columns' terms from their gx and weighted gy in 32-bit lanes.
    ORVALE_AVX2_TARGET static void Store(std::vector<GradientTerms>& terms, std::size_t at, __m256i x, __m256i v);
#endif
    ORVALE_AVX2_TARGET std::size_t MakeColumnsAvx2(const std::vector<CorvaneGradient>& gradients,
                                                   std::uint32_t latticeV, std::int32_t fv, std::size_t count);

    const CorvanePhaseTables* m_phases = nullptr;
    std::int64_t m_firstColumn = 0;
    std::int32_t m_towardsBottom = 0;  // gv = fv - 1 in Q14
    std::int32_t m_rampV = 0;  // the ramp at fv
    // Per lattice column of the row: the terms of the gradient at (column, iv) and at (column, iv + 1).
    std::vector<GradientTerms> m_top;
    std::vector<GradientTerms> m_bottom;
    std::array<CornerWeights, std::size_t{1} << kFractionSlotBits> m_corners;
};
