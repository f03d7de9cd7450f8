// The gradient noise of the artificial detail along one row. Along a row the noise's v coordinate is fixed,
// so what each lattice column contributes (its two gradients, the v terms already weighted) is made once per
// column, and a sample costs only its u terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // The noise at (u, v), u within the range given to Begin.
    std::int32_t At(std::int64_t u) const;

    // The lattice hash: which gradient a lattice point has (wrapping 32-bit arithmetic, as the noise always had).
    static std::int32_t LatticeHash(std::uint32_t x, std::uint32_t y);

private:
    struct Column {
        std::int32_t topX;     // gx of the gradient at (column, iv)
        std::int32_t topV;     // (fv * gy) >> 14 of it
        std::int32_t bottomX;  // gx at (column, iv + 1)
        std::int32_t bottomV;  // ((fv - 1) * gy) >> 14 of it
    };

    const CorvanePhaseTables* phases_ = nullptr;
    std::int64_t firstColumn_ = 0;
    std::int32_t towardsBottom_ = 0;  // gv = fv - 1 in Q14
    std::int32_t rampV_ = 0;          // the ramp at fv
    std::vector<Column> columns_;
};
