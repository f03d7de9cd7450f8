// The resize job behind the navigator's zoomed preview. It runs inline on the navigator's preview thread,
// over the visible region only, and writes straight into the navigator's display raster through the writer
// of the hidden in-memory format. It is the one job that uses the preview cache and that can be stopped from
// outside, through the navigator's stop request.
#pragma once

#include <atomic>
#include <cstdint>

#include "documents/preview_display.h"
#include "documents/resize_job.h"

class PreviewResizer : public ResizeJob {
public:
    // gauge may be null (no status bar). clock and tickTimer as ResizeJob.
    PreviewResizer(PreviewRowsView& navigator, PreviewProgressGauge* gauge, std::shared_ptr<JobClock> clock = nullptr,
                   bool tickTimer = true);

    // ---- Set by the navigator before each run, on the preview thread --------------------------------------
    void SetTargetRows(std::uint32_t rows) { m_targetRows = rows; }
    // The navigator's stop request (not owned; written by the main thread): non-zero stops the job.
    void SetStopRequest(const std::atomic<std::int32_t>* stopRequest) { m_stopRequest = stopRequest; }
    // Each replaced only when it differs.
    void SetImages(const ImageHandle& source, const ImageHandle& target);
    // Kept when already set: the source region in source pixels, the target as (0, 0, display size).
    void SetRegion(const FloatRect& source, const IntRect& target);

    // Rows at the top of the display that hold their finished pixels; read on any thread. The method's
    // progress runs ahead of this (a sharpening stage holds rows back), so the display is read only this far.
    std::uint32_t GetRowsWritten() const { return m_rowsWritten.load(std::memory_order_acquire); }

    // Whether a progress change is worth showing: always the first time, then more than 24 display rows.
    bool IsProgressDue(double change) const;

    // The display raster's row, which the sink writes into.
    ImageLine* GetOutputLine(std::int32_t row) override;
    bool UsePreviewCache() override { return true; }

protected:
    ~PreviewResizer() override = default;

    bool IsCancelled() override;
    bool Begin() override;
    void End() override;
    ImageHandle GetSourceImage() override { return m_sourceImage; }
    void OnStarted() override;
    bool OnProgress(double progress, double passProgress) override;
    void OnFinished() override;
    void OnCompleted() override {}

private:
    // Display rows whose progress is worth a redraw.
    static constexpr double kRowsPerUpdate = 24.0;
    // Ticks without a due change after which the display is updated anyway.
    static constexpr std::uint32_t kMaxSkippedTicks = 2;

    ImageHandle m_sourceImage;
    ImageHandle m_targetImage;
    PreviewRowsView& m_navigator;
    PreviewProgressGauge* m_gauge;
    const std::atomic<std::int32_t>* m_stopRequest = nullptr;
    std::uint32_t m_targetRows = 0;
    float m_lastProgress = 0.0f;
    float m_lastPassProgress = 0.0f;
    std::uint32_t m_skippedTicks = 0;
    std::atomic<std::uint32_t> m_rowsWritten{0};
};
