#include "engine/corvane/corvane_method.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/alpha_weighting.h"
#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_method_params.h"
#include "engine/corvane/corvane_params.h"
#include "engine/corvane/corvane_reduced_source.h"
#include "engine/corvane/corvane_settings.h"
#include "engine/corvane/corvane_strip_geometry.h"
#include "engine/method_job.h"
#include "engine/method_registry.h"
#include "engine/method_row_io.h"
#include "engine/preview_cache.h"
#include "engine/unsharp_mask.h"
#include "engine/working_memory.h"

namespace {

// Share of the progress that stands for the anti-aliasing pass, which runs before the first target pixel.
constexpr float kAntiAliasProgressShare = 0.08f;

// Keeps every position the engine derives from the rectangle (margins, rounding, strip sizes) inside 32 bits.
constexpr float kLargestSourceCoordinate = 1 << 30;

bool IsUsableSourceRect(const FloatRect& rect) {
    const auto inRange = [](float value) { return std::isfinite(value) && std::abs(value) < kLargestSourceCoordinate; };
    return inRange(rect.x) && inRange(rect.y) && inRange(rect.width) && inRange(rect.height) && rect.width > 0 &&
           rect.height > 0;
}

// The process-wide engine tables for the length of one run.
class CorvaneTablesScope {
public:
    CorvaneTablesScope() : m_made(CreateCorvaneTables()) {}
    ~CorvaneTablesScope() { DestroyCorvaneTables(); }
    CorvaneTablesScope(const CorvaneTablesScope&) = delete;
    CorvaneTablesScope& operator=(const CorvaneTablesScope&) = delete;
    bool Made() const { return m_made; }

private:
    bool m_made;
};

}  // namespace

std::optional<std::uint64_t> CorvaneMethod::GetWorkingBytes(const FloatRect& sourceRect, const IntRect& targetRect,
                                                            std::uint32_t channels) const {
    // A rectangle the engine cannot address fails the run at once, before anything is held.
    if (!IsUsableSourceRect(sourceRect))
        return ResizeMethod::GetWorkingBytes(sourceRect, targetRect, channels);
    const FloatRect sampled = CorvaneReducedSource::SampledRect(sourceRect, targetRect);
    const CorvaneStripSize strip = CorvaneStripSizeFor(sampled.width, sampled.height);
    const auto targetWidth = static_cast<std::uint64_t>(std::max(targetRect.width, 0));
    const std::uint32_t sharpenRows =
        GetBoolValueByKey("nousm") ? UnsharpMaskPostProcess::WindowRowsFor(GetValueByKey("in"), GetValueByKey("ra"))
                                   : 0;
    const std::optional<std::uint64_t> reduction =
        CorvaneReducedSource::IsNeededFor(sourceRect, targetRect)
            ? CorvaneReducedSource::WorkingBytes(sourceRect, targetRect, strip.width)
            : 0;
    return SumBytes({RowsBytes(static_cast<std::uint64_t>(strip.height), static_cast<std::uint64_t>(strip.width),
                               kCorvanePixelBytes),
                     RowsBytes(2, targetWidth, kCorvanePixelBytes),
                     RowsBytes(1 + sharpenRows, targetWidth, 2 * std::uint64_t{channels}), reduction});
}

void CorvaneMethod::DefineSettings(SettingInfoList& infos, PresetList& presets) {
    DefineCorvaneSettings(*this, infos, presets);
}

std::uint32_t CorvaneMethod::GetMethodId() const { return MakeMethodId("corv"); }

double CorvaneMethod::GetProgress() const {
    const std::lock_guard lock(m_paramsLock);
    if (!m_params)
        return 0.0;
    const float head = m_params->antiAlias ? kAntiAliasProgressShare : 0.0f;
    const float done = static_cast<float>(m_params->pixelsDone.load(std::memory_order_relaxed)) /
                       static_cast<float>(m_params->pixelsTotal.load(std::memory_order_relaxed));
    return (1.0f - head) * done + head;
}

double CorvaneMethod::GetPassProgress() const {
    const std::lock_guard lock(m_paramsLock);
    return m_params ? m_params->passProgress.load(std::memory_order_relaxed) : 0.0f;
}

std::unique_ptr<ResizeMethod> CorvaneMethod::Create() const { return std::make_unique<CorvaneMethod>(); }

wxString CorvaneMethod::GetDisplayName() const { return "Corvane"; }

wxString CorvaneMethod::GetKey() const { return "corvane"; }

void CorvaneMethod::Process(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink,
                            const IntRect& targetRect, MethodJob& job, bool useCache, std::uint32_t key) {
    m_failed = false;
    m_outOfMemory = false;
    if (targetRect.width <= 0 || targetRect.height <= 0)
        return;
    if (!IsUsableSourceRect(sourceRect)) {
        m_failed = true;
        return;
    }
    try {
        const CorvaneTablesScope tables;
        // Tables not made are tables that did not fit in memory.
        if (tables.Made())
            RunWithTables(source, sourceRect, sink, targetRect, job, useCache, key);
        else
            m_failed = m_outOfMemory = true;
    } catch (const std::bad_alloc&) {
        m_failed = m_outOfMemory = true;
    }
}

void CorvaneMethod::RunWithTables(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink,
                                  const IntRect& targetRect, MethodJob& job, bool useCache, std::uint32_t key) {
    UnsharpMaskPostProcess unsharpMask(sink);
    RunParams params(source, sourceRect, unsharpMask, sink, targetRect, job);
    const bool sharpen = PrepareUnsharpMask(unsharpMask, sink, targetRect);
    ApplyCorvaneSettings(*this, params);
    params.scalarReference = m_scalarReference;

    PreviewCache* cache = useCache ? GetPreviewCache() : nullptr;
    const std::int32_t height = targetRect.height;
    const std::int32_t replayed =
        cache ? static_cast<std::int32_t>(std::min<std::uint32_t>(
                    cache->Lookup(sink, IntPoint(targetRect.x, targetRect.y), key), static_cast<std::uint32_t>(height)))
              : 0;
    params.firstRow = replayed;
    const bool ran = RunWeighted(params, source, sink, job.GetThreads());
    m_outOfMemory = params.OutOfMemory();
    m_failed = !ran || m_outOfMemory;

    // A sharpened result is kept only whole: the stage holds its last rows back until the end.
    const std::int32_t finished = params.firstRow;
    if (cache && !m_failed && finished > replayed && (finished == height || !sharpen))
        cache->Store(sink, IntRect(targetRect.x, targetRect.y, targetRect.width, finished), key);
    if (sharpen)
        unsharpMask.Release();
}

// Sets the stage up from the "nousm" switch and its intensity and radius; true when the switch is on. Throws
// std::bad_alloc when the stage cannot get its window: a run that was asked to sharpen fails rather than
// deliver an unsharpened result, as the kernel methods' runs do.
bool CorvaneMethod::PrepareUnsharpMask(UnsharpMaskPostProcess& unsharpMask, const MethodRowIO& sink,
                                       const IntRect& targetRect) const {
    const bool on = GetBoolValueByKey("nousm");
    unsharpMask.SetIntensity(on ? GetValueByKey("in") : 0.0);
    unsharpMask.SetRadius(on ? GetValueByKey("ra") : 0.0);
    if (!unsharpMask.Prepare(targetRect, sink.GetWorkingPixelType()))
        throw std::bad_alloc();
    return on;
}

// Colour weighted by alpha while the engine runs, in its own 8-bit lines; rows replayed from the preview cache
// and those stored there afterwards are final.
bool CorvaneMethod::RunWeighted(RunParams& params, const MethodRowIO& source, MethodRowIO& sink, unsigned threads) {
    const bool weighted = CanWeighColourByAlpha(source, sink);
    const AlphaWeighting weighSink(sink, weighted);
    if (weighted)
        params.PremultiplyLines(*AlphaSampleIndex(source.GetPixelType()));
    return RunPublished(params, threads);
}

bool CorvaneMethod::RunPublished(RunParams& params, unsigned threads) {
    // Unpublishes on every way out, so a query never reads params that are gone.
    struct Publication {
        CorvaneMethod& method;
        Publication(CorvaneMethod& published, RunParams& params) : method(published) {
            const std::lock_guard lock(method.m_paramsLock);
            method.m_params = &params;
        }
        ~Publication() {
            const std::lock_guard lock(method.m_paramsLock);
            method.m_params = nullptr;
        }
    } publication(*this, params);
    return RunCorvaneEngine(params, CorvaneMode::kAdaptive, threads > 0 ? threads : DefaultCorvaneThreads(params));
}
