// What the pixels of one span of a target row share. Every pixel of a row has the same vertical phase, and a
// row sees few distinct horizontal phases at the usual scales (four at 4x), so each kernel's tap weights are
// made once per horizontal phase and kept for the span; the noise of the artificial detail is readied per
// lattice column. Each detail level keeps the level pixels it last read.
#pragma once

#include <array>
#include <cstdint>

#include "engine/corvane/corvane_convolve.h"
#include "engine/corvane/corvane_noise_row.h"
#include "engine/corvane/corvane_phase_tables.h"
#include "engine/corvane/corvane_texture_block.h"

template <int Taps>
class CorvaneWeightCache {
public:
    using MakeWeights = void (CorvanePhaseTables::*)(std::int32_t, std::int32_t, CorvaneTapWeights<Taps>&) const;

    // Drops the weights kept so far; later ones are made by the tables' `make` at vertical phase phaseY.
    void Begin(const CorvanePhaseTables& tables, MakeWeights make, std::int32_t phaseY) {
        m_tables = &tables;
        m_make = make;
        m_phaseY = phaseY;
        // The slots take the phase's top bits, so that phases a fixed step apart fall into different slots;
        // there are as many as the phases up to 3.33x (256), whose row drifts through all of them.
        m_slotShift = tables.PhaseShift() > kSlotBits ? tables.PhaseShift() - kSlotBits : 0;
        m_phases.fill(-1);
    }

    const CorvaneTapWeights<Taps>& At(std::int32_t phaseX) {
        const auto slot = static_cast<std::size_t>(phaseX >> m_slotShift);
        if (m_phases[slot] != phaseX) {
            (m_tables->*m_make)(phaseX, m_phaseY, m_weights[slot]);
            m_phases[slot] = phaseX;
        }
        return m_weights[slot];
    }

private:
    static constexpr int kSlotBits = 8;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

    const CorvanePhaseTables* m_tables = nullptr;
    MakeWeights m_make = nullptr;
    std::int32_t m_phaseY = 0;
    int m_slotShift = 0;
    std::array<std::int32_t, kSlots> m_phases{};
    std::array<CorvaneTapWeights<Taps>, kSlots> m_weights;
};

// A level of the detail pyramid along a span: its weights, and the level pixels it last summed.
class CorvaneDetailCache {
public:
    using Weights = CorvaneWeightCache<CorvanePhaseTables::kCubicTaps>;

    // As CorvaneWeightCache::Begin; the pixels are read anew, as the strip may have moved since the last span.
    void Begin(const CorvanePhaseTables& tables, Weights::MakeWeights make, std::int32_t phaseY) {
        m_weights.Begin(tables, make, phaseY);
        m_block.Forget();
    }
    // The texture sum of the plane from (column, row) at horizontal phase phaseX (CorvaneTextureBlock::Sum).
    std::int32_t TextureSum(const CorvanePixelPlane& plane, std::int32_t column, std::int32_t row, std::int32_t phaseX,
                            std::uint32_t channelMask) {
        return m_block.Sum(plane, column, row, m_weights.At(phaseX), channelMask);
    }
    void SetScalarReference(bool on) { m_block.SetScalarReference(on); }
    // The weights at horizontal phase phaseX, for sums that do without the block.
    const CorvaneTapWeights<CorvanePhaseTables::kCubicTaps>& WeightsAt(std::int32_t phaseX) {
        return m_weights.At(phaseX);
    }

private:
    Weights m_weights;
    CorvaneTextureBlock m_block;
};

// The weights of every kernel a span may use (the samplers' and one for each level of the detail pyramid),
// and the noise of each level.
struct CorvaneSpanCache {
    static constexpr int kDetailLevels = 3;

    CorvaneWeightCache<CorvanePhaseTables::kCubicTaps> lagrange;
    CorvaneWeightCache<CorvanePhaseTables::kCubicTaps> bspline;
    CorvaneWeightCache<CorvanePhaseTables::kLanczosTaps> lanczos;
    std::array<CorvaneDetailCache, kDetailLevels> detail;
    std::array<CorvaneNoiseRow, kDetailLevels> noise;
};
