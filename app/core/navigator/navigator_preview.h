// The navigator's pictures and its preview, without a window. It draws the thumbnail with the navigation
// box and the zoomed view into off-screen rasters that the toolkit view shows, and it runs the preview: a
// change marks the preview stale, the timer starts one after a quiet period, and a PreviewResizer job
// computes the visible region of the output on a thread of its own, into a display raster whose finished
// rows the main thread copies into the zoomed view.
//
// Threads: everything here runs on the main thread except RunPreview. The main thread prepares each preview
// completely (the region, the target raster, a copy of the document and a counted handle on the image
// shown); the preview thread then touches only the display raster and the job, and never waits for the main
// thread. Every change stops the preview first: the stop request is set and the thread joined, which waits
// only for the method's next poll.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/navigator/navigator_geometry.h"
#include "app/core/navigator/navigator_thread.h"
#include "documents/preview_display.h"
#include "documents/resize_job.h"
#include "foundation/base/raster.h"
#include "imagefiles/image_handle.h"

class ImageDoc;
class PreviewResizer;

class NavigatorPreview : public NavigatorGeometry, public PreviewRowsView {
public:
    enum PreviewState : std::int32_t { kPreviewIdle = 0, kPreviewRunning = 1, kPreviewDone = 2 };

    NavigatorPreview();
    // A subclass whose preview operations may run stops the preview in its own destructor.
    ~NavigatorPreview() override;

    // Shows the image (-1 for a side of the output: the image's own) with the output size; the navigator
    // keeps its own handle on it.
    void SetSource(const ImageHandle& source, std::int32_t outputWidth, std::int32_t outputHeight, bool resetView,
                   bool render);
    // No image, no output, the view centred. The zoom stays the one chosen: the zoom choice goes on showing it,
    // and the next image is shown at it.
    void Clear();
    // Stops the preview and lets go of the image while what was drawn from it stays shown, so that an edit
    // does not make its new image beside the old one; SetSource shows the next.
    void ReleaseSource();
    const ImageHandle& GetSource() const { return m_source; }

    // ---- Preview (main thread) -----------------------------------------------------------------------------
    void RequestPreview() override;
    // Every 300 ms: joins a finished preview, or starts a stale one once the quiet period has passed.
    void OnTimer();
    void StopPreview() override;
    // The preview thread's word that a preview has ended; an older or stopped preview's word is dropped.
    void OnPreviewFinished(std::uint32_t previewNumber);
    bool IsPreviewRunning() const { return m_previewState.load() == kPreviewRunning; }
    PreviewState GetPreviewState() const { return static_cast<PreviewState>(m_previewState.load()); }
    bool IsPreviewReady() const { return m_previewReady.load(); }
    // The rows of the preview last copied into the zoomed view; height -1 when none since the last stop.
    const IntRect& GetLastRowsShown() const { return m_lastRowsShown; }
    // Copies the rows the job has finished of what is visible into the zoomed view and shows it.
    void ShowPreviewRows(std::uint32_t rows) override;

    // The buffers shown: the thumbnail with its box, and the zoom window's picture.
    const Raster& GetNavigationPicture() const { return m_overlayBuffer.IsEmpty() ? m_viewBuffer : m_overlayBuffer; }
    const Raster& GetZoomedBuffer() const { return m_zoomedBuffer; }
    // The preview's display: a sub-view of the preview target, which is kept while regions fit it.
    const Raster& GetPreviewDisplay() const { return m_previewDisplay; }

protected:
    void RenderView(const IntRect& thumbnail) override;
    void DrawNavigationBox(const IntRect& box) override;
    void RenderZoomed(const FloatRect& sourceRegion, const IntRect& windowRect, bool render) override;
    // Regions are read again from the navigator when the preview is prepared.
    void StartPreview(const FloatRect& source, const FloatRect& output, const IntRect& window) override;

    // ---- The toolkit side --------------------------------------------------------------------------------
    virtual void ShowBuffer(const Raster& /*buffer*/) {}
    virtual void ShowZoomedBuffer(const Raster& /*buffer*/) {}
    // The thread that runs the body; null when none can be made.
    virtual std::unique_ptr<PreviewWorker> CreatePreviewWorker(std::function<void()> body);
    // The document the preview resizes (the single selected one), or null: then only the quick rendering.
    virtual ImageDoc* GetPreviewDocument() { return nullptr; }
    // A new job reporting rows to this navigator.
    virtual ResizeJobPtr<PreviewResizer> CreatePreviewJob();
    // Preview thread: hands the end of preview number previewNumber to the main thread (OnPreviewFinished).
    // Without it the next tick finds the preview ready.
    virtual void PostPreviewFinished(std::uint32_t /*previewNumber*/) {}

    PreviewResizer* GetPreviewJob() const { return m_job.get(); }

private:
    // Main thread: the region, the target and display rasters; false when there is nothing to preview.
    bool PreparePreviewRegion(bool& force);
    void PreparePreviewJob(ImageDoc& document);
    // Preview thread: DrawPreview, memory that runs out told instead of ending the program.
    void RunPreview(std::uint32_t previewNumber, bool force);
    void DrawPreview(std::uint32_t previewNumber, bool force);
    void ShowFinishedPreview();
    void DeletePreviewJob();

    ImageHandle m_source;
    IntRect m_lastRowsShown{0, 0, 0, -1};
    Raster m_viewBuffer;
    Raster m_overlayBuffer;
    Raster m_previewTarget;
    Raster m_previewDisplay;  // a sub-view of the target
    FloatRect m_previewSourceRegion{0, 0, 0, 0};  // the display's region in source pixels
    IntPoint m_previewOrigin{0, 0};
    Raster m_zoomedBuffer;
    FloatRect m_lastPreviewRegion{0, 0, 0, 0};

    std::atomic<std::int32_t> m_previewState{kPreviewIdle};
    std::atomic<std::int32_t> m_stopRequest{0};
    std::atomic<bool> m_previewReady{false};
    std::uint32_t m_previewNumber = 0;
    std::unique_ptr<PreviewWorker> m_worker;
    ResizeJobPtr<PreviewResizer> m_job;
};
