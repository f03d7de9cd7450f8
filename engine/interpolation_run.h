// What one run of a kernel method works with. Its rows are computed either by the scalar reference, which
// follows the arithmetic step by step on the job's thread, or by the planned computation on several threads;
// both hand the same rows, in order, to the same output.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/resample_geometry.h"
#include "foundation/base/geometry.h"

class KernelMethodBase;
class MethodJob;
class MethodRowIO;
class UnsharpMaskPostProcess;

// Where finished rows go: the sink, or the unsharp-mask stage in front of it.
class InterpolatedRowOutput {
public:
    InterpolatedRowOutput(MethodRowIO& sink, const IntRect& target, UnsharpMaskPostProcess* sharpen)
        : m_sink(sink), m_target(target), m_sharpen(sharpen) {}

    // Row `row` of the target rectangle (counted from its top), targetWidth pixels of samples; through the
    // unsharp-mask stage when there is one.
    void Write(std::int64_t row, const std::uint16_t* samples);
    // The same row sharpened already, with the stage's kernel, by a caller that keeps its own window: straight
    // to the sink, where the stage would have put it.
    void WriteSharpened(std::int64_t row, const std::uint16_t* samples);
    // The unsharp-mask stage when it sharpens, else null.
    const UnsharpMaskPostProcess* GetActiveSharpening() const;
    // Whether the sink stores the rows' samples, unsharpened, in 8 bits: it keeps their top 8 bits.
    bool StoresEightBits() const;

private:
    MethodRowIO& m_sink;
    IntRect m_target;
    UnsharpMaskPostProcess* m_sharpen;
};

struct InterpolationRun {
    const KernelMethodBase& method;  // its Kernel gives the tap weights
    const ResampleGeometry& geometry;
    MethodRowIO& source;
    MethodJob& job;
    InterpolatedRowOutput& output;
    std::uint32_t channels;
    std::int64_t firstRow;  // rows before it came from the preview cache
    // Output pixels finished, read by the progress display on another thread.
    std::atomic<std::uint64_t>& pixelsDone;

    // The normalised tap weights of sample `sample` along an axis of the geometry.
    void ComputeWeights(const SampleAxis& axis, std::int64_t sample, double* weights) const;
    void ComputeRowWeights(std::int64_t row, double* weights) const { ComputeWeights(geometry.rows, row, weights); }
    void ComputeColumnWeights(std::int64_t column, double* weights) const {
        ComputeWeights(geometry.columns, column, weights);
    }
    void AddDonePixels(std::uint64_t pixels) const { pixelsDone.fetch_add(pixels, std::memory_order_relaxed); }
    // Samples of one output row; throws std::bad_alloc when that is beyond memory.
    std::size_t RowSamples() const;
};

// How a run ended: the rows finished (counted from the target's top, replayed rows included), and whether it
// stopped because memory ran out.
struct InterpolationResult {
    std::int64_t rowsFinished;
    bool outOfMemory;
};
