// The taps of every output sample along one axis of a reducing run, with weights in single precision. An
// axis reduced by s > 1 stretches the kernel by s: its taps cover s times the kernel's reach and are
// weighed at their distance divided by s, so that everything finer than the new pixels is filtered out
// instead of folding back as moire. An axis that is not reduced keeps the kernel's own taps and weights.
// Taps beyond the source are added to its edge pixel, which is what reading repeated edge pixels gives; on an
// axis shrunk by boxes first, the taps weigh the source pixels each box holds, so boxes beyond the source
// weigh nothing and a last box that holds fewer pixels weighs that much less, at its own centre.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/resample_geometry.h"

class AxisTaps {
public:
    // `count` samples of `axis` through a kernel of `taps` taps (its reach is taps / 2 pixels each side),
    // over a source of `size` pixels (at least 1). With `shrink` above 1 the taps are those of the source
    // shrunk first by that whole factor, each of its pixels the mean of the `shrink` source pixels of its box;
    // the last box holds the rest of the source when the size is not a whole number of boxes.
    AxisTaps(const SampleAxis& axis, std::int64_t count, std::int32_t taps, const std::function<double(double)>& kernel,
             std::int64_t size, std::int64_t shrink);

    // Whether an axis with this step reduces: more than one source pixel per sample.
    static bool Reduces(const SampleAxis& axis) { return axis.step > kPositionOne; }
    // The whole factor by which the axis is shrunk with a box before the kernel: large reductions leave the
    // kernel a reduction by at least kLeastKernelReduction, close enough to the kernel alone, at a cost near
    // one addition per source sample. At most kMostShrink, so that a box's lines add up within 32 bits.
    static std::int64_t ShrinkFor(const SampleAxis& axis);
    // The most source pixels a box holds along one axis: the 16-bit samples of that many lines add up to less
    // than 2^32.
    static constexpr std::int64_t kMostShrink = 65536;
    // The source pixels that box `box` holds along an axis of `size` pixels shrunk by `shrink`: all but the
    // last hold `shrink`.
    static std::int64_t PixelsOfBox(std::int64_t box, std::int64_t shrink, std::int64_t size) {
        return std::min(shrink, size - box * shrink);
    }

    std::int64_t First(std::int64_t sample) const { return m_first[static_cast<std::size_t>(sample)]; }
    std::int32_t Count(std::int64_t sample) const {
        const auto i = static_cast<std::size_t>(sample);
        return static_cast<std::int32_t>(m_offset[i + 1] - m_offset[i]);
    }
    // The source pixel after the last tap of the sample.
    std::int64_t End(std::int64_t sample) const { return First(sample) + Count(sample); }
    const float* Weights(std::int64_t sample) const {
        return m_weights.data() + m_offset[static_cast<std::size_t>(sample)];
    }
    // The most taps of any sample.
    std::int32_t GetMaxCount() const { return m_maxCount; }

private:
    void Add(std::int64_t first, const std::vector<double>& weights, std::int64_t size);

    std::vector<std::int64_t> m_first;
    std::vector<std::size_t> m_offset;
    std::vector<float> m_weights;
    std::int32_t m_maxCount = 0;
};
