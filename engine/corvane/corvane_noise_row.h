// The gradient noise of the artificial detail along one row. Along a row the noise's v coordinate is fixed,
// so what each lattice column contributes (its two gradients, the v terms already weighted) is made once per
// column, and a sample costs only its u terms. The corner weights depend on the u fraction alone, and a row
// sees few fractions at the usual scales (one to four at 4x), so they are kept per fraction as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/corvane/corvane_gradient_table.h"

class CorvanePhaseTables;

class CorvaneNoiseRow {
public:
    // Room for rows of up to `columns` lattice columns, so that Begin does not allocate.
    void Reserve(std::size_t columns) { columns_.reserve(columns); }
    // Readies samples at v for u from firstU to lastU (Q14 lattice units; lastU not below firstU): the lattice
    // columns firstU >> 14 to (lastU >> 14) + 1.
    void Begin(const std::vector<CorvaneGradient>& gradients, const CorvanePhaseTables& phases, std::int64_t v,
               std::int64_t firstU, std::int64_t lastU);
    // The noise at (u, v), u within the range given to Begin. Corner (X, Y) of the cell contributes dXY, its
    // gradient's dot product with the offset from it, weighted: the near corner by the plain fractions
    // (1 - fu)(1 - fv), the other three by the ramp.
    std::int32_t At(std::int64_t u) {
        const auto index = static_cast<std::size_t>((u >> kQ14Shift) - firstColumn_);
        const Column& left = columns_[index];
        const Column& right = columns_[index + 1];
        const auto fu = static_cast<std::int32_t>(u & kFractionMask);
        const CornerWeights& w = WeightsAt(fu);
        const std::int32_t d00 = ((fu * left.topX) >> kQ14Shift) + left.topV;
        const std::int32_t d10 = ((w.gu * right.topX) >> kQ14Shift) + right.topV;
        const std::int32_t d01 = ((fu * left.bottomX) >> kQ14Shift) + left.bottomV;
        const std::int32_t d11 = ((w.gu * right.bottomX) >> kQ14Shift) + right.bottomV;
        return ((d00 * w.w00) >> kQ14Shift) + ((d10 * w.w10) >> kQ14Shift) + ((d01 * w.w01) >> kQ14Shift) +
               ((d11 * w.w11) >> kQ14Shift);
    }

    // The lattice hash: which gradient a lattice point has (wrapping 32-bit arithmetic, as the noise always had).
    static std::int32_t LatticeHash(std::uint32_t x, std::uint32_t y);

private:
    struct Column {
        std::int32_t topX;  // gx of the gradient at (column, iv)
        std::int32_t topV;  // (fv * gy) >> 14 of it
        std::int32_t bottomX;  // gx at (column, iv + 1)
        std::int32_t bottomV;  // ((fv - 1) * gy) >> 14 of it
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
        CornerWeights& w = corners_[static_cast<std::size_t>(fu >> (kQ14Shift - kFractionSlotBits))];
        if (w.fu != fu)
            MakeWeights(fu, w);
        return w;
    }
    void MakeWeights(std::int32_t fu, CornerWeights& w) const;

    const CorvanePhaseTables* phases_ = nullptr;
    std::int64_t firstColumn_ = 0;
    std::int32_t towardsBottom_ = 0;  // gv = fv - 1 in Q14
    std::int32_t rampV_ = 0;  // the ramp at fv
    std::vector<Column> columns_;
    std::array<CornerWeights, std::size_t{1} << kFractionSlotBits> corners_;
};
