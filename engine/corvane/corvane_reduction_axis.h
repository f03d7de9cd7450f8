// How the engine low-passes a direction that the target reduces: its Lanczos-3 kernel stretched by the
// reduction, its taps spread over that many times its reach and weighed at distance / reduction, on every
// source pixel. Only the pixels the source holds are weighed, each target pixel's weights normalised over
// them, so that nothing beyond an edge counts as if the edge pixel were repeated there.
//
// The taps lie on the source pixels themselves: averaging boxes of pixels first and filtering the boxes folds
// every pattern near a multiple of the box rate back as moire. A cubic leaves enough of the patterns just
// finer than the new pixels that 8-bit rounding moves the mean of fine stripes; Lanczos-3 leaves none.
#pragma once

#include <cstdint>
#include <vector>

class CorvaneReductionAxis {
public:
    // The weights of a target pixel add up to 2^weightShift: 2^kRowWeightShift for sums of filtered rows in 64
    // bits, 2^kColumnWeightShift for sums of 8-bit samples in 32 bits. The kernel's lobes add up to less than
    // 1.4 times its sum, and a target pixel keeps at least a quarter of its kernel, so that the magnitudes of
    // its weights add up to less than 6 * 2^20, and its sums stay below 6 * 255 * 2^20.
    static constexpr int kRowWeightShift = 30;
    static constexpr int kColumnWeightShift = 20;
    // TargetsInFlight() of a source region within the held pixels: the kernel reaches the centres of three
    // target pixels either side, and a pixel more.
    static constexpr std::int32_t kMostTargetsInFlight = 8;

    // sourceSize source pixels from sourceStart (both within 2^30) into targetCount (>= 1) pixels; sourceSize
    // is more than targetCount. Only pixels from firstHeld to endHeld - 1 (at least one) are weighed. Throws
    // std::bad_alloc when memory runs out.
    CorvaneReductionAxis(double sourceStart, double sourceSize, std::int32_t targetCount, std::int32_t firstHeld,
                         std::int32_t endHeld, int weightShift);

    std::int32_t TargetCount() const { return m_targetCount; }
    // The first source pixel any target pixel weighs, and how many from it on they weigh.
    std::int32_t FirstSourcePixel() const { return m_first.front(); }
    std::int32_t SourceCount() const { return m_sourceCount; }
    // The first source pixel that target pixel `target` weighs, and how many from it on.
    std::int32_t First(std::int32_t target) const { return m_first[static_cast<std::size_t>(target)]; }
    std::int32_t Count(std::int32_t target) const {
        const auto i = static_cast<std::size_t>(target);
        return static_cast<std::int32_t>(m_offset[i + 1] - m_offset[i]);
    }
    const std::int32_t* Weights(std::int32_t target) const {
        return m_weights.data() + m_offset[static_cast<std::size_t>(target)];
    }
    // The most target pixels from one on whose taps begin before that one's taps end: the target pixels
    // whose sums are under way at once when source pixels are taken in order.
    std::int32_t TargetsInFlight() const { return m_targetsInFlight; }
    // How far from a target pixel's centre its taps reach, in source pixels.
    static double ReachFor(double sourceSize, std::int32_t targetCount);
    // Bytes of the weights of a reduction of sourceSize pixels into targetCount, at most.
    static std::uint64_t WeightBytes(double sourceSize, std::int32_t targetCount);

private:
    void AddTarget(double centre, double reduction, std::int32_t firstHeld, std::int32_t endHeld, int weightShift);

    std::int32_t m_targetCount;
    std::int32_t m_sourceCount = 0;
    std::int32_t m_targetsInFlight = 1;
    std::vector<std::int32_t> m_first;
    std::vector<std::size_t> m_offset;
    std::vector<std::int32_t> m_weights;
};
