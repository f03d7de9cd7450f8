#include "engine/kernel_method_base.h"

#include <algorithm>
#include <new>

#include "engine/interpolation_planned.h"
#include "engine/interpolation_reduced.h"
#include "engine/interpolation_reference.h"
#include "engine/interpolation_source_cache.h"
#include "engine/method_job.h"
#include "engine/method_registry.h"
#include "engine/method_row_io.h"
#include "engine/preview_cache.h"
#include "engine/unsharp_mask.h"
#include "engine/working_memory.h"

namespace {

// The kernel methods sharpen with three quarters of the intensity and radius their settings show.
constexpr double kUnsharpMaskScale = 0.75;

}  // namespace

KernelMethodBase::KernelMethodBase() { SourceCache::Acquire(); }

KernelMethodBase::~KernelMethodBase() { SourceCache::Release(); }

double KernelMethodBase::GetProgress() const {
    return static_cast<float>(m_pixelsDone.load(std::memory_order_relaxed)) /
           static_cast<float>(m_pixelsTotal.load(std::memory_order_relaxed));
}

void KernelMethodBase::Process(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink,
                               const IntRect& targetRect, MethodJob& job, bool useCache, std::uint32_t key) {
    m_failed = false;
    m_outOfMemory = false;
    if (targetRect.width <= 0 || targetRect.height <= 0)
        return;
    const std::optional<ResampleGeometry> geometry = MakeResampleGeometry(sourceRect, targetRect, GetTaps());
    if (!geometry) {
        m_failed = true;
        return;
    }
    try {
        const std::unique_ptr<UnsharpMaskPostProcess> sharpen =
            MakeUnsharpMask(sink, targetRect, RunReduces(*geometry));
        InterpolatedRowOutput output(sink, targetRect, sharpen.get());
        PreviewCache* cache = useCache ? GetPreviewCache() : nullptr;
        const std::int64_t height = targetRect.height;
        const std::int64_t width = targetRect.width;
        const std::int64_t replayed =
            cache ? std::min<std::int64_t>(cache->Lookup(sink, IntPoint(targetRect.x, targetRect.y), key), height) : 0;
        m_pixelsTotal = static_cast<std::uint64_t>(width * height);
        m_pixelsDone = static_cast<std::uint64_t>(replayed * width);
        const InterpolationRun run{*this,    *geometry,   source, job, output, source.GetChannelCount(),
                                   replayed, m_pixelsDone};
        const InterpolationResult result = ComputeWeighted(run, sink);
        m_failed = result.outOfMemory;
        m_outOfMemory = result.outOfMemory;
        if (sharpen)
            sharpen->Release();
        // A sharpened result is kept only whole: the stage holds its last rows back until the end.
        const std::int64_t finished = result.rowsFinished;
        if (cache && !m_failed && finished > replayed && (finished == height || !sharpen)) {
            const IntRect kept(targetRect.x, targetRect.y, targetRect.width, static_cast<std::int32_t>(finished));
            cache->Store(sink, kept, key);
        }
    } catch (const std::bad_alloc&) {
        m_failed = true;
        m_outOfMemory = true;
    }
}

std::optional<std::uint64_t> KernelMethodBase::GetWorkingBytes(const FloatRect& sourceRect, const IntRect& targetRect,
                                                               std::uint32_t channels) const {
    // A batch keeps at least four copies of each row it computes (see interpolation_planned.cpp).
    constexpr std::uint64_t kRowCopies = 4;
    const std::uint64_t pixelBytes = 2 * std::uint64_t{channels};
    const auto targetWidth = static_cast<std::uint64_t>(std::max(targetRect.width, 0));
    const std::uint32_t sharpenRows =
        GetBoolValueByKey("nousm") ? UnsharpMaskPostProcess::WindowRowsFor(kUnsharpMaskScale * GetValueByKey("in"),
                                                                           kUnsharpMaskScale * GetValueByKey("ra"))
                                   : 0;
    const auto taps = static_cast<std::uint64_t>(GetTaps());
    return SumBytes({RowsBytes(kRowCopies + sharpenRows, targetWidth, pixelBytes),
                     RowsBytes(taps, SpanPixels(sourceRect.width, taps), pixelBytes)});
}

// The stage in front of the sink when the "nousm" switch is on; throws std::bad_alloc when it cannot be set up.
// Sharpened reductions into 8 bits are rounded to the sink's levels, as unsharpened ones are, so that they keep
// the picture's mean; enlargements and copies keep the results they always had.
std::unique_ptr<UnsharpMaskPostProcess> KernelMethodBase::MakeUnsharpMask(MethodRowIO& sink, const IntRect& targetRect,
                                                                          bool reduces) const {
    if (!GetBoolValueByKey("nousm"))
        return nullptr;
    auto sharpen = std::make_unique<UnsharpMaskPostProcess>(sink);
    sharpen->SetIntensity(kUnsharpMaskScale * GetValueByKey("in"));
    sharpen->SetRadius(kUnsharpMaskScale * GetValueByKey("ra"));
    sharpen->SetRoundsForEightBitSink(reduces);
    if (!sharpen->Prepare(targetRect, sink.GetWorkingPixelType()))
        throw std::bad_alloc();
    return sharpen;
}

// Rows replayed from the preview cache and those stored there afterwards are final: only the computation sees
// colour weighted by alpha. The point sample, the one kernel that reductions do not stretch, takes every pixel
// whole, colour and alpha together; every other kernel mixes pixels, and so does sharpening.
InterpolationResult KernelMethodBase::ComputeWeighted(const InterpolationRun& run, MethodRowIO& sink) {
    const bool mixesPixels = StretchesWhenReducing() || run.output.GetActiveSharpening();
    const bool weighted = mixesPixels && CanWeighColourByAlpha(run.source, sink);
    const AlphaWeighting weighSource(run.source, weighted);
    const AlphaWeighting weighSink(sink, weighted);
    return Compute(run);
}

InterpolationResult KernelMethodBase::Compute(const InterpolationRun& run) {
    if (StretchesWhenReducing() && RunReduces(run.geometry) && ReducedInterpolationHandles(run.channels))
        return RunReducedInterpolation(run, m_execution.reference ? 1 : ThreadsOf(run));
    if (m_execution.reference || !PlannedInterpolationHandles(run.channels))
        return RunReferenceInterpolation(run, *SourceCache::GetShared());
    return RunPlannedInterpolation(run, ThreadsOf(run));
}

unsigned KernelMethodBase::ThreadsOf(const InterpolationRun& run) const {
    return m_execution.threads > 0 ? m_execution.threads : run.job.GetThreads();
}
