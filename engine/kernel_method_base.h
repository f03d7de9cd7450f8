// The common base of the nine kernel methods: resamples a source rectangle given in fractional source pixels
// to a target rectangle with a separable kernel whose taps and shape the subclass supplies. Positions are
// 16.16 fixed point, weights 13-bit fixed point applied to 16-bit samples; rows reach the sink in order,
// directly or through the unsharp-mask stage when the method's "nousm" switch is on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/interpolation_run.h"
#include "engine/resize_method.h"

// How a run computes its rows. The planned computation is the normal one; the reference follows the
// arithmetic step by step on the job's thread (per-pixel weights, the shared band of source lines) and is
// what the planned one is checked against. Both give the same bytes. A run that reduces along either axis has
// one computation of its own (interpolation_reduced.h), which the reference runs on one thread.
struct InterpolationExecution {
    bool reference = false;
    // Threads of the planned computation, the job's thread included (never more than the run has rows); 0
    // takes the job's count (MethodJob::GetThreads), and when that is 0 too chooses: one per processor, fewer
    // for runs too small to share.
    unsigned threads = 0;
};

class KernelMethodBase : public ResizeMethod {
public:
    class SourceCache;

    // Takes a reference on the process-wide band of source lines, creating it when none exists.
    KernelMethodBase();
    // Releases that reference; the last one destroys the band.
    ~KernelMethodBase() override;

    // Output pixels finished over the run's output pixels.
    double GetProgress() const override;
    void Process(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
                 MethodJob& job, bool useCache, std::uint32_t key) override;

    // The kernel weight for a signed distance in source pixels (tap minus sample position).
    virtual double Kernel(double x) const = 0;
    // Taps per sample along each axis: 2, 4 or 6.
    virtual std::int32_t GetTaps() const = 0;
    // Whether the kernel is stretched along an axis that is reduced, so that it filters what the new pixels
    // cannot hold; a point sample is not.
    virtual bool StretchesWhenReducing() const { return true; }

    void SetExecution(const InterpolationExecution& execution) { m_execution = execution; }
    // Whether the last run could not go on: memory ran out, or its rectangles cannot be addressed. The rows
    // written before that stay in the sink; nothing of such a run is kept in the preview cache.
    bool LastRunFailed() const override { return m_failed; }
    bool LastRunOutOfMemory() const override { return m_outOfMemory; }
    // The output rows of a batch and the source lines of the kernel's taps, and the unsharp window when on.
    std::optional<std::uint64_t> GetWorkingBytes(const FloatRect& sourceRect, const IntRect& targetRect,
                                                 std::uint32_t channels) const override;

private:
    std::unique_ptr<UnsharpMaskPostProcess> MakeUnsharpMask(MethodRowIO& sink, const IntRect& targetRect,
                                                            bool reduces) const;
    InterpolationResult ComputeWeighted(const InterpolationRun& run, MethodRowIO& sink);
    InterpolationResult Compute(const InterpolationRun& run);
    // The threads asked for by the execution, else by the job (0: the computation chooses).
    unsigned ThreadsOf(const InterpolationRun& run) const;

    std::atomic<std::uint64_t> m_pixelsDone{0};
    std::atomic<std::uint64_t> m_pixelsTotal{1};
    InterpolationExecution m_execution;
    bool m_failed = false;
    bool m_outOfMemory = false;
};
