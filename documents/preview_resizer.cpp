/*
 * Drives a resize into the navigator's display raster. The navigator sets the rows, the stop
 * request, the images and the region, then runs the job. Begin picks the source rows: the
 * navigator's transformed image when there is one, otherwise the document. It then opens the named
 * writer on a memory stream laid over the raster and sets the sink. GetOutputLine points each row
 * at the raster and publishes how many rows are finished. OnProgress thins the ticks into gauge
 * and navigator updates, and End publishes the final row count and finishes the writer.
 */
#include "documents/preview_resizer.h"

#include "documents/doc_row_io.h"
#include "documents/image_doc.h"
#include "foundation/base/memory_stream.h"
#include "imagefiles/image_format_registry.h"

namespace {

// The resolution the preview's header carries; nothing reads it.
constexpr double kPreviewResolution = 99.0;
// The pixel type in which documents are loaded for display.
constexpr PixelFormat kDisplayLoadType = kPixelFormatRGB32;

}  // namespace

PreviewResizer::PreviewResizer(PreviewRowsView& navigator, PreviewProgressGauge* gauge, std::shared_ptr<JobClock> clock,
                               bool tickTimer)
    : ResizeJob(std::move(clock), tickTimer), m_navigator(navigator), m_gauge(gauge) {}

void PreviewResizer::SetImages(const ImageHandle& source, const ImageHandle& target) {
    if (!m_sourceImage.SharesWith(source))
        m_sourceImage = source;
    if (!m_targetImage.SharesWith(target))
        m_targetImage = target;
}

void PreviewResizer::SetRegion(const FloatRect& source, const IntRect& target) {
    // Cleanup clears the rects after every run, so the first call after a run sets them and later
    // calls keep them.
    if (!HasSourceRect())
        SetRects(source, target);
}

bool PreviewResizer::IsProgressDue(double change) const {
    // With 480 target rows the threshold is 24/480 = 0.05, so a change of 0.06 is due and 0.04 is
    // not. With 0 rows the threshold is infinite, and only the first change is due.
    return m_lastProgress == 0.0f || change > kRowsPerUpdate / static_cast<double>(m_targetRows);
}

ImageLine* PreviewResizer::GetOutputLine(std::int32_t row) {
    ImageLine* line = ResizeJob::GetOutputLine(row);
    // Null for rows outside the raster, or when Begin made no output line.
    if (!line || !m_targetImage.IsOk() || row < 0 || row >= m_targetImage.GetHeight())
        return nullptr;
    // The sink writes the rows in order, each into its line before asking for the next one: every row above
    // this one is finished.
    m_rowsWritten.store(static_cast<std::uint32_t>(row), std::memory_order_release);
    // The line writes straight into the raster row, with no copy.
    line->SetData(m_targetImage.GetRow(row));
    return line;
}

// Without a stop request the job is never cancelled from outside.
bool PreviewResizer::IsCancelled() { return m_stopRequest && m_stopRequest->load() != 0; }

bool PreviewResizer::Begin() {
    if (!m_targetImage.IsOk() || m_targetImage.GetWidth() <= 0 || m_targetImage.GetHeight() <= 0)
        return false;
    m_rowsWritten.store(0, std::memory_order_release);
    // The image the navigator shows is the document's transformed image already: reading it spares the
    // job's copy from cropping and turning the whole input again.
    std::unique_ptr<DocRowIO> source;
    if (m_sourceImage.IsOk())
        source = std::make_unique<ImageRowIO>(*this, m_sourceImage);
    else
        source = std::make_unique<DocRowIO>(*this);
    if (!source->HasImage())
        return false;
    SetSource(std::move(source));
    // The display raster's own memory, from its lowest-addressed row, so that bottom-up rasters fit too.
    const std::ptrdiff_t stride = m_targetImage.GetStride();
    const int height = m_targetImage.GetHeight();
    // Example: height 100 and stride -400 give row 99 as the lowest address and 40000 bytes.
    std::uint8_t* lowest = stride < 0 ? m_targetImage.GetRow(height - 1) : m_targetImage.GetBits();
    const std::size_t bytes =
        static_cast<std::size_t>(stride < 0 ? -stride : stride) * static_cast<std::size_t>(height);
    SetWriter(ImageFormatRegistry::CreateWriterFor("qorimage"));
    if (!GetWriter())
        return false;
    // The same type goes into the header below, so the document loads its pixels in the type the
    // writer stores.
    const PixelFormat storedType = ChooseBestPixelType(GetWriter()->GetPixelTypes(), kDisplayLoadType);
    GetDocument()->SetLoadPixelType(storedType);
    // 0 writer bytes are counted: the output lands in the raster that already exists, so only the
    // method's working memory is checked.
    if (!HasSourceRect() || !WorkingMemoryFits(0))
        return false;
    const auto width = static_cast<std::uint32_t>(m_targetImage.GetWidth());
    ImageHeader header;
    header.Set(width, static_cast<std::uint32_t>(height), storedType, kPreviewResolution, kPreviewResolution);
    GetWriter()->Begin(StreamPtr(NewMemoryStreamOn(lowest, bytes)), header);
    // Starts at the raster's bits; GetOutputLine moves it to each row's own memory.
    OutputLine() = std::make_unique<ImageLine>(width, m_targetImage.GetPixelType(), m_targetImage.GetBits());
    SetSink(std::make_unique<ImageRowIO>(*this, m_targetImage));
    return HasSourceRect();
}

void PreviewResizer::End() {
    if (Writer()) {
        // The writer's row count covers the last row too, which GetOutputLine had not yet counted
        // as finished.
        m_rowsWritten.store(Writer()->GetRow(), std::memory_order_release);
        Writer()->Finish();
        DeleteImageWriter(Writer());
    }
    OutputLine().reset();
}

void PreviewResizer::OnStarted() {
    if (m_gauge)
        m_gauge->ShowProgress();
}

bool PreviewResizer::OnProgress(double progress, double passProgress) {
    // Returning true makes Tick abort the job.
    if (IsCancelled())
        return true;
    // A tick that is not due is skipped only while fewer than two have passed in a row, so the
    // display updates at least every second tick.
    if (!IsProgressDue(static_cast<float>(progress) - m_lastProgress) && ++m_skippedTicks < kMaxSkippedTicks)
        return false;
    m_skippedTicks = 0;
    if (IsProgressDue(static_cast<float>(passProgress) - m_lastPassProgress)) {
        // Example: pass progress 0.5 over 480 rows shows 240 rows.
        m_navigator.ShowPreviewRows(static_cast<std::uint32_t>(passProgress * m_targetRows));
        m_lastPassProgress = static_cast<float>(passProgress);
    }
    if (m_gauge)
        m_gauge->SetProgress(progress);
    m_lastProgress = static_cast<float>(progress);
    return false;
}

void PreviewResizer::OnFinished() {
    if (m_gauge)
        m_gauge->HideProgress();
    // Cleared, so a second OnFinished through Stop cannot hide the gauge again.
    m_gauge = nullptr;
}
