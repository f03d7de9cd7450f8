// How the engine low-passes a direction that the target reduces: the engine's cubic stretched by the
// reduction, its taps spread over that many times its support and weighed at distance / reduction. A large
// reduction first averages boxes of a whole number of source pixels, so that the stretched cubic never spans
// more than about a dozen of them: the cost stays near one pass over the source.
#pragma once

#include <cstdint>
#include <vector>

class CorvaneReductionAxis {
public:
    // The weights are scaled so that a sum of box sums under them carries this many fraction bits.
    static constexpr int kWeightShift = 30;

    // sourceSize source pixels from sourceStart (both within 2^30) into targetCount (>= 1) pixels; sourceSize
    // is more than targetCount. Throws std::bad_alloc when memory runs out.
    CorvaneReductionAxis(double sourceStart, double sourceSize, std::int32_t targetCount);

    std::int32_t TargetCount() const { return m_targetCount; }
    // Source pixels summed into one box.
    std::int32_t BoxSize() const { return m_boxSize; }
    // The source pixel that box 0 starts at.
    std::int32_t FirstSourcePixel() const { return m_firstSourcePixel; }
    // Boxes the taps of every target pixel reach, from box 0.
    std::int32_t BoxCount() const { return m_boxCount; }
    // Boxes each target pixel sums.
    std::int32_t Taps() const { return m_taps; }
    // The first box target pixel `target` sums.
    std::int32_t FirstTap(std::int32_t target) const { return m_firstTaps[static_cast<std::size_t>(target)]; }
    // Taps() weights of target pixel `target` for box sums: they add up to 2^kWeightShift / BoxSize(), about,
    // so that a flat source gives its own value.
    const std::int32_t* Weights(std::int32_t target) const {
        return &m_weights[static_cast<std::size_t>(target) * static_cast<std::size_t>(m_taps)];
    }

private:
    std::int32_t m_targetCount;
    std::int32_t m_boxSize;
    std::int32_t m_firstSourcePixel;
    std::int32_t m_boxCount;
    std::int32_t m_taps;
    std::vector<std::int32_t> m_firstTaps;
    std::vector<std::int32_t> m_weights;
};
