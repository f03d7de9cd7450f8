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

    std::int32_t PhaseShift() const { return phaseShift_; }
    std::int32_t PhaseCount() const { return phaseCount_; }
    std::int32_t PhaseMask() const { return phaseCount_ - 1; }

    // The tap weights of a phase (0 to n - 1), from the leftmost tap.
    const std::int32_t* Lagrange(std::int32_t phase) const { return &lagrangeTable_[phase * kCubicTaps]; }
    const std::int32_t* BSpline(std::int32_t phase) const { return &bsplineTable_[phase * kCubicTaps]; }
    const std::int32_t* Lanczos(std::int32_t phase) const { return &lanczosTable_[phase * kLanczosTaps]; }
    // n + 1 entries rising from 0 at 0 to 16384 at n.
    std::int32_t Ramp(std::int32_t index) const { return rampTable_[index]; }
    // The most times in a row that the overshoot limiter moves a position along the ramp.
    static constexpr int kRampRepeats = 4;
    // The ramp taken `times` times (1 to kRampRepeats) from index, each value a Q14 position whose index is
    // the next: Ramp(Ramp(index) >> (14 - PhaseShift())) for two.
    std::int32_t RepeatedRamp(int times, std::int32_t index) const {
        return rampTable_[static_cast<std::size_t>(times - 1) * static_cast<std::size_t>(phaseCount_ + 1) +
                          static_cast<std::size_t>(index)];
    }

    // All of RepeatedRamp in one table: RepeatedRamp(times, index) is entry (times - 1) * (n + 1) + index.
    const std::int32_t* RepeatedRamps() const { return rampTable_.data(); }

    // The weights of a two-dimensional tap sum at the phases, from the kernel's rows of both.
    void LagrangeWeights(std::int32_t phaseX, std::int32_t phaseY, CorvaneTapWeights<kCubicTaps>& out) const {
        Make(Pairs(lagrangePairs_, phaseX, kCubicTaps), Lagrange(phaseY), out);
    }
    void BSplineWeights(std::int32_t phaseX, std::int32_t phaseY, CorvaneTapWeights<kCubicTaps>& out) const {
        Make(Pairs(bsplinePairs_, phaseX, kCubicTaps), BSpline(phaseY), out);
    }
    void LanczosWeights(std::int32_t phaseX, std::int32_t phaseY, CorvaneTapWeights<kLanczosTaps>& out) const {
        Make(Pairs(lanczosPairs_, phaseX, kLanczosTaps), Lanczos(phaseY), out);
    }
    // Weights made by the scalar loop, the reference of the vector one (CorvaneParams::scalarReference).
    void SetScalarReference(bool on) { scalarReference_ = on; }

private:
    template <int Taps>
    void Make(const std::int16_t* horizontalPairs, const std::int32_t* v, CorvaneTapWeights<Taps>& out) const {
        if (scalarReference_)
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

    std::int32_t phaseShift_;
    std::int32_t phaseCount_;
    bool scalarReference_ = false;
    std::vector<std::int32_t> lagrangeTable_;
    std::vector<std::int32_t> bsplineTable_;
    std::vector<std::int32_t> lanczosTable_;
    std::vector<std::int32_t> rampTable_;  // the ramp, then the ramp taken twice, and so on
    std::vector<std::int16_t> lagrangePairs_;
    std::vector<std::int16_t> bsplinePairs_;
    std::vector<std::int16_t> lanczosPairs_;
};
