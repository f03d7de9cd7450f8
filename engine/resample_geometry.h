// Where the output samples of a kernel-method run lie in the source, and the fixed-point weights of their
// taps. Positions are 16.16 fixed point held in 64 bits, so sources of any size keep exact positions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "foundation/base/geometry.h"

// 16 fraction bits: a sample position is exact to 1/65536 of a source pixel, finer than any scale needs.
inline constexpr int kPositionBits = 16;
inline constexpr std::int64_t kPositionOne = std::int64_t{1} << kPositionBits;
inline constexpr std::uint32_t kPositionFractionMask = 0xFFFF;
// 13 fraction bits: a weight times a 16-bit sample, summed over up to 36 taps, stays within 32 bits.
inline constexpr int kWeightBits = 13;
inline constexpr double kWeightOne = 8192.0;
// Tap weights whose sum is below this are used as they are rather than normalised.
inline constexpr double kSmallestNormalisedSum = 0.0001;
inline constexpr std::int32_t kMaxTaps = 6;

// One axis of a run: sample i is centred at start + i * step (16.16, source pixel k centred at k).
struct SampleAxis {
    std::int64_t start;
    std::int64_t step;
    std::int32_t tapsBefore;  // taps left of (above) the source pixel at or before the centre

    std::int64_t Position(std::int64_t i) const { return start + i * step; }
    // The source pixel of sample i's first tap.
    std::int64_t FirstTap(std::int64_t i) const { return (Position(i) >> kPositionBits) - tapsBefore; }
    // How far sample i lies past the pixel at or before it, in 1/65536 pixels.
    std::uint32_t Fraction(std::int64_t i) const {
        return static_cast<std::uint32_t>(Position(i)) & kPositionFractionMask;
    }
};

struct ResampleGeometry {
    SampleAxis columns;
    SampleAxis rows;
    std::int32_t taps;
    std::int32_t targetWidth;
    std::int32_t targetHeight;
    // The source columns every row read covers: the first tap of the first sample onward.
    std::int32_t bandFirstColumn;
    std::uint32_t bandWidth;

    // Band column of the first tap of output column j.
    std::uint32_t BandColumn(std::int64_t j) const {
        return static_cast<std::uint32_t>(columns.FirstTap(j) - bandFirstColumn);
    }
};

// A source line number as the row source takes it. The source clamps rows to the image itself, so lines
// beyond 32 bits only need to stay on the same side.
inline std::int32_t SourceRowIndex(std::int64_t line) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(line, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The geometry of a run of a kernel with `taps` taps from the source rectangle to the target rectangle;
// nullopt when the target is empty or the source rectangle is not finite, negative or too far out to
// address.
std::optional<ResampleGeometry> MakeResampleGeometry(const FloatRect& source, const IntRect& target, std::int32_t taps);

// The weights of the taps of a sample `fraction`/65536 past its pixel: kernel((t - before) - f) for each
// tap t, normalised to sum 1 unless their sum is below kSmallestNormalisedSum.
template <class Kernel>
void ComputeTapWeights(const Kernel& kernel, std::int32_t taps, std::int32_t tapsBefore, std::uint32_t fraction,
                       double* weights) {
    const double f = static_cast<double>(fraction) / static_cast<double>(kPositionOne);
    double sum = 0.0;
    for (std::int32_t t = 0; t < taps; ++t) {
        weights[t] = kernel(static_cast<double>(t - tapsBefore) - f);
        sum += weights[t];
    }
    if (sum < kSmallestNormalisedSum)
        return;
    const double scale = 1.0 / sum;
    for (std::int32_t t = 0; t < taps; ++t)
        weights[t] *= scale;
}

// The fixed-point weight of one tap pair: (8192 * row weight) * column weight, truncated toward zero. The
// first factor is ScaleRowWeight's, so that a row's scaled weights are computed once.
inline double ScaleRowWeight(double rowWeight) { return kWeightOne * rowWeight; }
inline std::int32_t PairWeight(double scaledRowWeight, double columnWeight) {
    return static_cast<std::int32_t>(scaledRowWeight * columnWeight);
}

// A weighted sum of 16-bit samples back to a 16-bit sample.
inline std::uint16_t SampleFromSum(std::int32_t sum) {
    return static_cast<std::uint16_t>(std::clamp(sum >> kWeightBits, 0, 65535));
}
