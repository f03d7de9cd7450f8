// Corvane, the program's own resize method and its default: an adaptive sampler that blends Lanczos-3 and a
// cubic B-spline by the local edge strength, keeps edges within the local range, and can add artificial
// detail and smooth staircases. The method turns its eight settings into engine parameters, connects the
// engine to the row source, the unsharp-mask stage in front of the sink and the job, and replays and stores
// preview results.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/resize_method.h"

class UnsharpMaskPostProcess;

class CorvaneMethod final : public ResizeMethod {
public:
    // The engine parameters of a running Process, with the line hand-over to the row source and sink.
    class RunParams;

    // The eight settings and the nine built-in presets (engine/corvane/corvane_settings.h).
    void DefineSettings(SettingInfoList& infos, PresetList& presets) override;
    // "corv".
    std::uint32_t GetMethodId() const override;
    // Target pixels done over the target's pixels; with anti-aliasing the first 8 % stand for its pass.
    double GetProgress() const override;
    // The row just written over the target height.
    double GetPassProgress() const override;
    std::unique_ptr<ResizeMethod> Create() const override;
    void Process(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
                 MethodJob& job, bool useCache, std::uint32_t key) override;
    // "Corvane" in every language.
    wxString GetDisplayName() const override;
    wxString GetKey() const override;

    // Whether the last run could not go on because memory ran out; its rows written before stay in the
    // sink, and nothing of it is kept in the preview cache.
    bool LastRunFailed() const override { return m_failed; }
    bool LastRunOutOfMemory() const override { return m_outOfMemory; }
    // Runs compute every sum in the scalar loops (CorvaneParams::scalarReference): the reference for tests.
    void SetScalarReference(bool on) { m_scalarReference = on; }
    // The engine's source strip, the rows its reduction holds when the target reduces, a row of each of its
    // two batches of output rows, the row handed on and the unsharp window when on.
    std::optional<std::uint64_t> GetWorkingBytes(const FloatRect& sourceRect, const IntRect& targetRect,
                                                 std::uint32_t channels) const override;

private:
    void RunWithTables(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
                       MethodJob& job, bool useCache, std::uint32_t key);
    bool PrepareUnsharpMask(UnsharpMaskPostProcess& unsharpMask, const MethodRowIO& sink,
                            const IntRect& targetRect) const;
    // RunPublished with colour weighted by alpha when both rows carry it.
    bool RunWeighted(RunParams& params, const MethodRowIO& source, MethodRowIO& sink, unsigned threads);
    // Runs the engine on threads (0: the engine's choice) with the params visible to the progress queries;
    // false when memory ran out.
    bool RunPublished(RunParams& params, unsigned threads);

    // The progress queries of other threads read the params only under this lock, so a run never frees
    // them under a query.
    mutable std::mutex m_paramsLock;
    RunParams* m_params = nullptr;  // owned by the running Process
    bool m_failed = false;
    bool m_outOfMemory = false;
    bool m_scalarReference = false;
};
