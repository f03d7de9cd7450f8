/*
 * Draws the navigator's buffers and runs a background preview of the visible region. RenderView
 * paints the thumbnail over a checkerboard into the view buffer, DrawNavigationBox copies it to
 * the overlay and adds the box, and RenderZoomed fills the zoomed buffer from the source; each
 * hands its buffer to ShowBuffer or ShowZoomedBuffer. Each update requests a preview, and OnTimer
 * starts it once it has stayed stale for the quiet period. The main thread prepares the target
 * raster, region and resize job; a worker runs the job, and the finished rows are shown.
 * StopPreview sets the stop flag, joins the worker and resets the shared atomic flags; the preview
 * number ties a finish notice to its run.
 */
#include "app/core/navigator/navigator_preview.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/core/navigator/navigator_drawing.h"
#include "app/core/navigator/preview_suspension.h"
#include "documents/image_doc.h"
#include "documents/preview_resizer.h"
#include "foundation/base/raster.h"
#include "imagefiles/image_memory_limit.h"

namespace {

constexpr std::uint32_t kBoxOuterColour = 0xFF000000u;
constexpr std::uint32_t kBoxInnerColour = 0xFFFFFFFFu;
// The navigation box stays visible however small the visible part is.
constexpr std::int32_t kMinBoxSide = 5;
// The preview target is reused while the region fits and is not this many times smaller.
constexpr std::int64_t kTargetShrinkFactor = 8;

// The rectangles are compared exactly, with no tolerance.
bool SameRect(const FloatRect& a, const FloatRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SizeDiffers(const Raster& raster, NavigatorSize size) {
    return raster.Width() != static_cast<int>(size.width) || raster.Height() != static_cast<int>(size.height);
}

}  // namespace

NavigatorPreview::NavigatorPreview() = default;

NavigatorPreview::~NavigatorPreview() { StopPreview(); }

void NavigatorPreview::SetSource(const ImageHandle& source, std::int32_t outputWidth, std::int32_t outputHeight,
                                 bool resetView, bool render) {
    StopPreview();
    const Raster* raster = source.GetRaster();
    // -1 makes the output take the source raster's size, or 0 when there is no raster.
    if (outputWidth == -1)
        outputWidth = raster ? raster->Width() : 0;
    if (outputHeight == -1)
        outputHeight = raster ? raster->Height() : 0;
    // A different image marks the layout dirty, so the thumbnail is refitted even when the size is
    // the same.
    if (!source.SharesWith(m_source))
        MarkLayoutDirty();
    // A handle without a raster is not kept.
    m_source = raster ? source : ImageHandle();
    // A zero width makes the next prepared region differ from the last one, so that preview is
    // forced.
    m_lastPreviewRegion.width = 0;
    const NavigatorSize output{static_cast<std::uint32_t>(std::max(outputWidth, 0)),
                               static_cast<std::uint32_t>(std::max(outputHeight, 0))};
    // Without a raster, the output size stands as the source size.
    const NavigatorSize sourceSize = raster ? NavigatorSize{static_cast<std::uint32_t>(raster->Width()),
                                                            static_cast<std::uint32_t>(raster->Height())}
                                            : output;
    StoreImageSizes(sourceSize, output);
    // The view is reset before the final Update, which always runs.
    if (resetView)
        ResetView();
    Update(render);
}

void NavigatorPreview::Clear() {
    // The source is emptied with rendering on, then the view is centred.
    SetSource(ImageHandle(), 0, 0, false, true);
    CentreView();
}

void NavigatorPreview::ReleaseSource() {
    StopPreview();
    m_source = ImageHandle();
}

void NavigatorPreview::RenderView(const IntRect& thumbnail) {
    const NavigatorSize area = GetAreaSize();
    // Both buffers are recreated at the area size on each thumbnail refit.
    m_viewBuffer.Create(static_cast<int>(area.width), static_cast<int>(area.height), kPixelFormatRGB32);
    m_overlayBuffer.Create(static_cast<int>(area.width), static_cast<int>(area.height), kPixelFormatRGB32);
    FillChecker(m_viewBuffer, IntRect(0, 0, m_viewBuffer.Width(), m_viewBuffer.Height()));
    const Raster* source = m_source.GetRaster();
    // When there is nothing to draw, the checkerboard is left as it is.
    if (m_viewBuffer.IsEmpty() || thumbnail.width <= 0 || thumbnail.height <= 0 || !source || source->IsEmpty())
        return;
    // A 1:1 thumbnail is copied; any other size is scaled and alpha-blended over the checkerboard.
    if (thumbnail.width == source->Width() && thumbnail.height == source->Height())
        source->Blit(m_viewBuffer, thumbnail.x, thumbnail.y, kDrawCopy);
    else
        source->DrawScaled(m_viewBuffer, thumbnail.x, thumbnail.y, thumbnail.width, thumbnail.height, kDrawAlpha);
}

void NavigatorPreview::DrawNavigationBox(const IntRect& box) {
    // Without a source no box is drawn, and the plain view buffer is shown.
    if (!m_source.IsOk()) {
        ShowBuffer(m_viewBuffer);
        return;
    }
    // Each box is drawn on a fresh copy of the view, so the earlier box does not remain.
    m_viewBuffer.Blit(m_overlayBuffer, 0, 0, kDrawCopy);
    // Each side is at least 5 pixels; a black frame lies one pixel outside a white one.
    const std::int32_t width = std::max(box.width, kMinBoxSide), height = std::max(box.height, kMinBoxSide);
    m_overlayBuffer.DrawRect(box.x - 1, box.y - 1, width + 2, height + 2, kBoxOuterColour, kDrawCopy);
    m_overlayBuffer.DrawRect(box.x, box.y, width, height, kBoxInnerColour, kDrawCopy);
    ShowBuffer(m_overlayBuffer);
}

void NavigatorPreview::RenderZoomed(const FloatRect& sourceRegion, const IntRect& windowRect, bool render) {
    const NavigatorSize window = GetWindowSize();
    // A new buffer size clears the last preview region, so the next preview is forced.
    if (SizeDiffers(m_zoomedBuffer, window)) {
        m_zoomedBuffer.Create(static_cast<int>(window.width), static_cast<int>(window.height), kPixelFormatRGB32);
        m_lastPreviewRegion = FloatRect(0, 0, 0, 0);
    }
    const IntRect whole(0, 0, m_zoomedBuffer.Width(), m_zoomedBuffer.Height());
    const Raster* source = m_source.GetRaster();
    if (windowRect.width > 0 && windowRect.height > 0 && source) {
        // A source with alpha needs the checkerboard under the whole buffer; an opaque one only
        // around the rectangle, so without render the rectangle keeps its previous pixels.
        if (PixelFormatHasAlpha(source->Format()))
            FillChecker(m_zoomedBuffer, whole);
        else
            FillCheckerAround(m_zoomedBuffer, windowRect);
        if (render)
            DrawSourceRegion(*source, sourceRegion, m_zoomedBuffer, windowRect, true);
    } else {
        FillChecker(m_zoomedBuffer, whole);
    }
    if (!m_zoomedBuffer.IsEmpty())
        ShowZoomedBuffer(m_zoomedBuffer);
}

// ---- Preview ------------------------------------------------------------------------------------------------

void NavigatorPreview::RequestPreview() {
    if (!IsReady())
        return;
    // The preview is marked stale and its timing reset; OnTimer starts the quiet period on its
    // next tick.
    m_previewStale = true;
    m_timing = false;
}

void NavigatorPreview::OnTimer() {
    if (!IsReady())
        return;
    // A preview that finished before its notice was handled is shown here.
    if (m_previewReady.load()) {
        ShowFinishedPreview();
        return;
    }
    // While a save computes, a stale preview waits for the suspension's end.
    if (!GetAutoPreview() || IsPreviewSuspended())
        return;
    const std::uint32_t now = GetTimeMs();
    // Timing starts on the first tick after a request; with the default 750 ms, the preview starts
    // on the first tick more than 750 ms later. The unsigned subtraction stays right across a
    // clock wrap.
    if (m_previewStale && !m_timing) {
        m_firstTickMs = now;
        m_timing = true;
    }
    if (!m_timing)
        return;
    // When the preview is no longer stale, because a stop cleared it, the timing ends without a
    // start.
    if (!m_previewStale) {
        m_timing = false;
    } else if (now - m_firstTickMs > m_quietPeriodMs) {
        m_timing = false;
        m_previewStale = false;
        StopPreview();
        StartPreviewNow();
    }
}

void NavigatorPreview::StopPreview() {
    // A height of -1 makes ProgressLineRow report no line.
    m_lastRowsShown.height = -1;
    m_previewStale = false;
    if (m_worker) {
        // The job watches this flag (through SetStopRequest), and DrawPreview reads it after the
        // job.
        m_stopRequest.store(1);
        // Moved out first, so that nothing reached from the join finds a worker to stop again.
        const std::unique_ptr<PreviewWorker> worker = std::move(m_worker);
        // Join waits for the worker to end.
        worker->Join();
    }
    // After the join: a preview that ended just now cannot set it again.
    m_previewReady.store(false);
    m_previewState.store(kPreviewIdle);
    // The job is deleted only after the join, since the worker runs it.
    DeletePreviewJob();
}

void NavigatorPreview::StartPreview(const FloatRect&, const FloatRect&, const IntRect&) {
    if (!IsReady() || IsPreviewSuspended() || !m_source.IsOk())
        return;
    // A previous run is stopped before its buffers are changed.
    StopPreview();
    bool force = false;
    // This fails when the visible region is empty or the target cannot be created.
    if (!PreparePreviewRegion(force))
        return;
    // Without a document there is no job, and the worker only draws the source region when forced.
    if (ImageDoc* document = GetPreviewDocument())
        PreparePreviewJob(*document);
    // The flags are set before the worker is created, so the worker sees them from its start.
    m_stopRequest.store(0);
    m_previewState.store(kPreviewRunning);
    // Each run gets a new number; OnPreviewFinished drops notices from older runs.
    const std::uint32_t number = ++m_previewNumber;
    m_worker = CreatePreviewWorker([this, number, force] { RunPreview(number, force); });
    // A worker that fails to start has its job and state undone.
    if (!m_worker) {
        DeletePreviewJob();
        m_previewState.store(kPreviewIdle);
    }
}

bool NavigatorPreview::PreparePreviewRegion(bool& force) {
    const NavigatorSize window = GetWindowSize();
    if (SizeDiffers(m_zoomedBuffer, window)) {
        m_zoomedBuffer.Create(static_cast<int>(window.width), static_cast<int>(window.height), kPixelFormatRGB32);
        m_lastPreviewRegion = FloatRect(0, 0, 0, 0);
    }
    const FloatRect region = GetVisibleRect(kSpaceOutput);
    // The preview is forced when the visible region moved since the last prepared one.
    force = !SameRect(region, m_lastPreviewRegion);
    m_lastPreviewRegion = region;
    const NavigatorSize output = GetOutputSize();
    // The region is widened to whole pixels and cut to the output. For example, x 10.4 to 60.2 on
    // an output 50 wide gives columns 10 to 50, a width of 40.
    const auto x0 = static_cast<std::int64_t>(std::max(std::floor(double{region.x}), 0.0));
    const auto y0 = static_cast<std::int64_t>(std::max(std::floor(double{region.y}), 0.0));
    const auto x1 =
        static_cast<std::int64_t>(std::min(std::ceil(double{region.Right()}), static_cast<double>(output.width)));
    const auto y1 =
        static_cast<std::int64_t>(std::min(std::ceil(double{region.Bottom()}), static_cast<double>(output.height)));
    const std::int64_t width = x1 - x0, height = y1 - y0;
    if (width <= 0 || height <= 0)
        return false;
    const int targetWidth = m_previewTarget.Width(), targetHeight = m_previewTarget.Height();
    // The target is reused while it holds the region and is at most 8 times larger on a side. A
    // 100x100 target serves a 40x40 region, but not a 10x100 one, since 8 * 10 < 100.
    if (targetWidth < width || targetHeight < height || kTargetShrinkFactor * width < targetWidth ||
        kTargetShrinkFactor * height < targetHeight) {
        if (!m_previewTarget.Create(static_cast<int>(width), static_cast<int>(height), kPixelFormatRGB32))
            return false;
        force = true;
    }
    // A display whose size changes is redrawn in full.
    if (m_previewDisplay.Width() != width || m_previewDisplay.Height() != height)
        force = true;
    // The display is the top-left width by height corner of the target.
    m_previewDisplay.AttachSubRect(m_previewTarget, 0, 0, static_cast<int>(width), static_cast<int>(height));
    m_previewOrigin = IntPoint(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0));
    // The region in source pixels serves both the forced draw and the job.
    m_previewSourceRegion = MapRect(FloatRect(x0, y0, width, height), kSpaceOutput, kSpaceSource);
    return true;
}

void NavigatorPreview::PreparePreviewJob(ImageDoc& document) {
    m_job = CreatePreviewJob();
    m_job->BeginProgress();
    // The copy is made here, on the document's thread; the image shown is its transformed image already.
    auto copy = std::make_unique<ImageDoc>(document);
    // The copy takes the image shown as its transformed image.
    copy->AdoptTransformedImage(m_source);
    m_job->SetDocumentCopy(std::move(copy));
    m_job->SetTargetRows(static_cast<std::uint32_t>(m_previewDisplay.Height()));
    m_job->SetStopRequest(&m_stopRequest);
    // The job reads the source and writes into the display.
    m_job->SetImages(m_source, ImageHandle(&m_previewDisplay, false));
    m_job->SetRegion(m_previewSourceRegion, IntRect(0, 0, m_previewDisplay.Width(), m_previewDisplay.Height()));
}

ResizeJobPtr<PreviewResizer> NavigatorPreview::CreatePreviewJob() {
    return MakeResizeJob<PreviewResizer>(*this, nullptr);
}

std::unique_ptr<PreviewWorker> NavigatorPreview::CreatePreviewWorker(std::function<void()> body) {
    return NavigatorThread::Start(std::move(body));
}

void NavigatorPreview::RunPreview(std::uint32_t previewNumber, bool force) {
    try {
        // This runs on the worker thread.
        DrawPreview(previewNumber, force);
    } catch (const std::bad_alloc&) {
        // The preview stays undrawn and the program goes on: an exception would end it on this thread.
        m_previewState.store(kPreviewIdle);
        const Raster* source = m_source.GetRaster();
        // The source's size and format are logged; they are 0 and none when there is no raster.
        LogOutOfMemory(source ? static_cast<std::uint32_t>(source->Width()) : 0,
                       source ? static_cast<std::uint32_t>(source->Height()) : 0,
                       source ? source->Format() : PixelFormat{kPixelFormatNone});
    }
}

void NavigatorPreview::DrawPreview(std::uint32_t previewNumber, bool force) {
    // A forced run first fills the display with the source region, copied or nearest-neighbour
    // scaled without blending; without a job, that is the whole preview.
    if (force && m_source.IsOk()) {
        DrawSourceRegion(*m_source.GetRaster(), m_previewSourceRegion, m_previewDisplay,
                         IntRect(0, 0, m_previewDisplay.Width(), m_previewDisplay.Height()), false);
    }
    // RunInline runs the job on this worker thread.
    if (m_job)
        m_job->RunInline();
    // A run stopped meanwhile leaves the state idle and posts nothing.
    const bool stopped = m_stopRequest.load() != 0;
    m_previewState.store(stopped ? kPreviewIdle : kPreviewDone);
    if (stopped)
        return;
    // The ready flag is set before the notice is posted, so OnTimer can show the result even if
    // the notice is late.
    m_previewReady.store(true);
    PostPreviewFinished(previewNumber);
}

void NavigatorPreview::OnPreviewFinished(std::uint32_t previewNumber) {
    // A notice from an older run, or from a run whose ready flag a stop has reset, is dropped.
    if (previewNumber == m_previewNumber && m_previewReady.load())
        ShowFinishedPreview();
}

void NavigatorPreview::ShowFinishedPreview() {
    ShowPreviewRows(static_cast<std::uint32_t>(m_previewDisplay.Height()));
    // Showing the preview ends the run: StopPreview joins the finished worker and resets the ready
    // flag and the state.
    StopPreview();
}

void NavigatorPreview::ShowPreviewRows(std::uint32_t rows) {
    // Only the rows the job has finished: its progress runs ahead of the display.
    if (m_job)
        rows = std::min(rows, m_job->GetRowsWritten());
    // The rows are also capped at the display's height.
    rows = std::min(rows, static_cast<std::uint32_t>(m_previewDisplay.Height()));
    m_lastRowsShown = IntRect(0, 0, m_previewDisplay.Width(), static_cast<std::int32_t>(rows));
    if (m_stopRequest.load() != 0 || rows == 0 || !IsReady())
        return;
    // The visible region is made relative to the display's origin in output pixels.
    FloatRect visible = GetVisibleRect(kSpaceOutput);
    visible.x -= static_cast<float>(m_previewOrigin.x);
    visible.y -= static_cast<float>(m_previewOrigin.y);
    IntRect destination = RoundRect(GetVisibleRect(kSpaceWindow));
    if (visible.Bottom() > static_cast<float>(rows)) {
        // Below the finished rows the zoomed view keeps what it showed.
        const double finished = (static_cast<double>(rows) - visible.y) / visible.height;
        destination.height = static_cast<std::int32_t>(std::floor(destination.height * finished));
        if (destination.height <= 0)
            return;
        visible.SetBottom(static_cast<float>(rows));
    }
    Raster finishedRows;
    // Only the finished rows of the display are used as the source.
    if (!finishedRows.AttachSubRect(m_previewDisplay, 0, 0, m_previewDisplay.Width(), static_cast<int>(rows)))
        return;
    // The rows are copied without blending, replacing what the zoomed view showed there.
    DrawSourceRegion(finishedRows, visible, m_zoomedBuffer, destination, false);
    ShowZoomedBuffer(m_zoomedBuffer);
}

void NavigatorPreview::DeletePreviewJob() { m_job.reset(); }
