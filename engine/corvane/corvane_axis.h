// Where the target pixels of one axis sample the source: positions in units of 1 / phaseCount of a source
// pixel, so that position >> phaseShift is the source pixel (rounding down, also below 0) and the low bits
// are the phase. Everything is 64-bit: index times step passes 2^31 for wide targets and large enlargements.
#pragma once

#include <cstdint>

class CorvaneAxis {
public:
    // The step keeps this many bits below the phase, less the 4 that the phase shift always spares.
    static constexpr int kSpareShift = 4;

    // sourceSize source pixels from sourceStart resampled into targetSize (> 0) pixels.
    CorvaneAxis(float sourceStart, float sourceSize, std::int32_t targetSize, std::int32_t phaseShift);

    // The centre of the first target pixel.
    std::int64_t Origin() const { return m_origin; }
    // Per target pixel, with phaseShift - 4 extra fraction bits.
    std::int64_t Step() const { return m_step; }
    std::int64_t At(std::int64_t index) const { return m_origin + ((index * m_step) >> m_extraBits); }

private:
    std::int64_t m_origin;
    std::int64_t m_step;
    int m_extraBits;
};
