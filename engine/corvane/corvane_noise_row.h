// The gradient noise of the artificial detail along one row. Along a row the noise's v coordinate is fixed,
// so what each lattice column contributes (its two gradients, the v terms already weighted) is made once per
// column, eight columns at a time where the processor has AVX2, and a sample costs only its u terms. The corner weights
// depend on the u fraction alone, and a row sees few fractions at the usual scales (one to four at 4x), so they are
// kept per fraction as well.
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
        for (std::vector<std::int32_t>* values : {&topX_, &topV_, &bottomX_, &bottomV_})
            values->reserve(columns);
    }
    // Readies samples at v for u from firstU to lastU (Q14 lattice units; lastU not below firstU): the lattice
    // columns firstU >> 14 to (lastU >> 14) + 1.
    void Begin(const std::vector<CorvaneGradient>& gradients, const CorvanePhaseTables& phases, std::int64_t v,
               std::int64_t firstU, std::int64_t lastU);
    // The noise at (u, v), u within the range given to Begin.
    std::int32_t At(std::int64_t u) { return At(ColumnIndex(u), Fraction(u)); }
    // Where u lies: its lattice column counted from the row's first, and its fraction.
    std::int32_t ColumnIndex(std::int64_t u) const {
        return static_cast<std::int32_t>((u >> kQ14Shift) - firstColumn_);
    }
    static std::int32_t Fraction(std::int64_t u) { return static_cast<std::int32_t>(u & kFractionMask); }
    // The noise in cell `index` (ColumnIndex) at u fraction fu. Corner (X, Y) of the cell contributes dXY, its
    // gradient's dot product with the offset from it, weighted: the near corner by the plain fractions
    // (1 - fu)(1 - fv), the other three by the ramp.
    std::int32_t At(std::int32_t index, std::int32_t fu) {
        const auto left = static_cast<std::size_t>(index);
        const std::size_t right = left + 1;
        const CornerWeights& w = WeightsAt(fu);
        const std::int32_t d00 = ((fu * topX_[left]) >> kQ14Shift) + topV_[left];
        const std::int32_t d10 = ((w.gu * topX_[right]) >> kQ14Shift) + topV_[right];
        const std::int32_t d01 = ((fu * bottomX_[left]) >> kQ14Shift) + bottomV_[left];
        const std::int32_t d11 = ((w.gu * bottomX_[right]) >> kQ14Shift) + bottomV_[right];
        return ((d00 * w.w00) >> kQ14Shift) + ((d10 * w.w10) >> kQ14Shift) + ((d01 * w.w01) >> kQ14Shift) +
               ((d11 * w.w11) >> kQ14Shift);
    }
#if defined(ORVALE_AVX2_CODE)
    // At for eight cells and fractions at once, the corner weights worked out as MakeWeights does.
    ORVALE_AVX2_TARGET __m256i EightAt(__m256i indexes, __m256i fu) const {
        const __m256i left = indexes;
        const __m256i right = _mm256_add_epi32(left, _mm256_set1_epi32(1));
        const __m256i gu = _mm256_sub_epi32(fu, _mm256_set1_epi32(kQ14One));
        const __m256i su = _mm256_i32gather_epi32(RampValues(), _mm256_srai_epi32(fu, RampShift()), 4);
        const __m256i w00 = Q14Product(_mm256_set1_epi32(towardsBottom_), gu);
        const __m256i w10 = Q14Product(_mm256_set1_epi32(-towardsBottom_), su);
        const __m256i w01 = Q14Product(_mm256_set1_epi32(rampV_), _mm256_sub_epi32(_mm256_setzero_si256(), gu));
        const __m256i w11 = Q14Product(_mm256_set1_epi32(rampV_), su);
        const __m256i d00 = _mm256_add_epi32(Q14Product(fu, Gather(topX_, left)), Gather(topV_, left));
        const __m256i d10 = _mm256_add_epi32(Q14Product(gu, Gather(topX_, right)), Gather(topV_, right));
        const __m256i d01 = _mm256_add_epi32(Q14Product(fu, Gather(bottomX_, left)), Gather(bottomV_, left));
        const __m256i d11 = _mm256_add_epi32(Q14Product(gu, Gather(bottomX_, right)), Gather(bottomV_, right));
        return _mm256_add_epi32(_mm256_add_epi32(Q14Product(d00, w00), Q14Product(d10, w10)),
                                _mm256_add_epi32(Q14Product(d01, w01), Q14Product(d11, w11)));
    }
#endif

    // The lattice hash: which gradient a lattice point has (wrapping 32-bit arithmetic, as the noise always had).
    static std::int32_t LatticeHash(std::uint32_t x, std::uint32_t y);

private:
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
        CornerWeights& w = corners_[static_cast<std::size_t>(fu >> (kQ14Shift - kFractionSlotBits))];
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
    ORVALE_AVX2_TARGET static __m256i Gather(const std::vector<std::int32_t>& values, __m256i indexes) {
        return _mm256_i32gather_epi32(values.data(), indexes, 4);
    }
#endif
    // Column i of the row from the gradients at lattice row latticeV and the next; the AVX2 version makes
    // the first columns in whole vectors and returns how many it made.
    void MakeColumn(const std::vector<CorvaneGradient>& gradients, std::uint32_t latticeV, std::int32_t fv,
                    std::size_t i);
    ORVALE_AVX2_TARGET std::size_t MakeColumnsAvx2(const std::vector<CorvaneGradient>& gradients,
                                                   std::uint32_t latticeV, std::int32_t fv, std::size_t count);

    const CorvanePhaseTables* phases_ = nullptr;
    std::int64_t firstColumn_ = 0;
    std::int32_t towardsBottom_ = 0;  // gv = fv - 1 in Q14
    std::int32_t rampV_ = 0;  // the ramp at fv
    // Per lattice column of the row, each in an array of its own so that vector code reads eight columns in
    // one go: gx of the gradient at (column, iv) and (fv * gy) >> 14 of it; gx at (column, iv + 1) and
    // ((fv - 1) * gy) >> 14 of it.
    std::vector<std::int32_t> topX_;
    std::vector<std::int32_t> topV_;
    std::vector<std::int32_t> bottomX_;
    std::vector<std::int32_t> bottomV_;
    std::array<CornerWeights, std::size_t{1} << kFractionSlotBits> corners_;
};
