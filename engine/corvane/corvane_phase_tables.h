// The per-phase weight tables of a run: for each of the n sub-pixel phases, the Q14 tap weights of the cubic
// Lagrange, cubic B-spline and Lanczos-3 kernels, and the raised-cosine ramp of the overshoot limiter.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/corvane/corvane_convolve.h"

class CorvanePhaseTables {
public:
    static constexpr int kCubicTaps = 4;
    static constexpr int kLanczosTaps = 6;

    // n = 2^phaseShift phases; throws std::bad_alloc when memory runs out.
    explicit CorvanePhaseTables(std::int32_t phaseShift);

    std::int32_t PhaseShift() const { return m_phaseShift; }
    std::int32_t PhaseCount() const { return m_phaseCount; }
    std::int32_t PhaseMask() const { return m_phaseCount - 1; }

    // The tap weights of a phase (0 to n - 1), from the leftmost tap.
    const std::int32_t* Lagrange(std::int32_t phase) const { return &m_lagrangeTable[phase * kCubicTaps]; }
    const std::int32_t* BSpline(std::int32_t phase) const { return &m_bsplineTable[phase * kCubicTaps]; }
    const std::int32_t* Lanczos(std::int32_t phase) const { return &m_lanczosTable[phase * kLanczosTaps]; }
    // n + 1 entries rising from 0 at 0 to 16384 at n.
    std::int32_t Ramp(std::int32_t index) const { return m_rampTable[index]; }
    // The most times in a row that the overshoot limiter moves a position along the ramp.
    static constexpr int kRampRepeats = 4;
    // The ramp taken `times` times (1 to kRampRepeats) from index, each value a Q14 position whose index is
    // the next: Ramp(Ramp(index) >> (14 - PhaseShift())) for two.
    std::int32_t RepeatedRamp(int times, std::int32_t index) const {
        return m_rampTable[static_cast<std::size_t>(times - 1) * static_cast<std::size_t>(m_phaseCount + 1) +
                           static_cast<std::size_t>(index)];
    }

    // All of RepeatedRamp in one table: RepeatedRamp(times, index) is entry (times - 1) * (n + 1) + index.
    const std::int32_t* RepeatedRamps() const { return m_rampTable.data(); }

    // The weights of a two-dimensional tap sum at the phases, from the kernel's rows of both.
    void LagrangeWeights(std::int32_t phaseX, std::int32_t phaseY, CorvaneTapWeights<kCubicTaps>& out) const {
        Make(Pairs(m_lagrangePairs, phaseX, kCubicTaps), Lagrange(phaseY), out);
    }
    void BSplineWeights(std::int32_t phaseX, std::int32_t phaseY, CorvaneTapWeights<kCubicTaps>& out) const {
        Make(Pairs(m_bsplinePairs, phaseX, kCubicTaps), BSpline(phaseY), out);
    }
    void LanczosWeights(std::int32_t phaseX, std::int32_t phaseY, CorvaneTapWeights<kLanczosTaps>& out) const {
        Make(Pairs(m_lanczosPairs, phaseX, kLanczosTaps), Lanczos(phaseY), out);
    }
    // Weights made by the scalar loop, the reference of the vector one (CorvaneParams::scalarReference).
    void SetScalarReference(bool on) { m_scalarReference = on; }

private:
    template <int Taps>
    void Make(const std::int16_t* horizontalPairs, const std::int32_t* v, CorvaneTapWeights<Taps>& out) const {
        if (m_scalarReference)
            MakeTapWeightsScalar(horizontalPairs, v, out);
        else
            MakeTapWeights(horizontalPairs, v, out);
    }
    void AddLanczosPhase(float fraction);
    // The rows of a table (an even number of taps each) as 16-bit tap pairs, each pair's weights alternating
    // (see CorvaneTapWeights).
    static std::vector<std::int16_t> MakePairs(const std::vector<std::int32_t>& table);
    static const std::int16_t* Pairs(const std::vector<std::int16_t>& pairs, std::int32_t phase, int taps) {
        return &pairs[static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps / 2 * kCorvanePairSlots)];
    }

    std::int32_t m_phaseShift;
    std::int32_t m_phaseCount;
    bool m_scalarReference = false;
    std::vector<std::int32_t> m_lagrangeTable;
    std::vector<std::int32_t> m_bsplineTable;
    std::vector<std::int32_t> m_lanczosTable;
    std::vector<std::int32_t> m_rampTable;  // the ramp, then the ramp taken twice, and so on
    std::vector<std::int16_t> m_lagrangePairs;
    std::vector<std::int16_t> m_bsplinePairs;
    std::vector<std::int16_t> m_lanczosPairs;
};
