/*
 * Adapts a resize job's input and output to the method's row interface. DocRowIO reads rows of the
 * job document's transformed image, waiting on a read-ahead load for each row when one is set, and
 * reverses the row order for a bottom-up writer. It writes each computed row into the job's output
 * line and through the job's writer, and any refusal marks the job failed. ImageRowIO reuses the
 * same job binding and write path over a fixed image, reading rows unflipped and clamped to its
 * raster.
 */
#include "documents/doc_row_io.h"

#include <algorithm>

#include "documents/image_doc.h"
#include "documents/resize_job.h"
#include "imagefiles/image_read_ahead.h"
#include "imagefiles/image_writer.h"

namespace {

// An invalid handle counts as zero rows, so an adapter over it binds no rows.
std::uint32_t RasterHeight(const ImageHandle& image) {
    return image.IsOk() ? static_cast<std::uint32_t>(image.GetHeight()) : 0;
}

}  // namespace

// The delegated constructor stores the transformed image first (which may load the input), so
// HasImage and the other readers see it before Bind runs with the cropped height.
DocRowIO::DocRowIO(ResizeJob& job, PixelFormat rowsType) : DocRowIO(job, job.GetDocument()->GetTransformedImage()) {
    m_rowsType = rowsType;
    Bind(&job, GetHeight());
}

DocRowIO::DocRowIO(ResizeJob& job, ImageHandle image)
    : m_job(job), m_document(job.GetDocument()), m_image(std::move(image)) {}

bool DocRowIO::WriteRow(std::int32_t, std::uint32_t count, std::int32_t y, const std::uint16_t* in) {
    // A failed job writes nothing more: its file is dropped anyway.
    if (!m_job.Succeeded())
        return false;
    // A missing line, line buffer or writer fails the job instead of leaving a gap in the written
    // file.
    ImageLine* line = m_job.GetOutputLine(y);
    if (!line || !line->GetData() || !m_job.GetWriter()) {
        m_job.MarkFailed();
        return false;
    }
    // The run is capped at the line's width: a count of 1200 on a 1000-pixel line converts 1000
    // samples.
    FromSamples16(std::min(count, line->GetWidth()), in, line->GetData());
    if (m_job.WriteOutputLine(*line))
        return true;
    m_job.MarkFailed();
    return false;
}

PixelFormat DocRowIO::GetPixelType() const {
    return m_rowsType != kPixelFormatNone ? m_rowsType : m_document->GetLoadPixelType();
}

std::uint32_t DocRowIO::GetWidth() const { return m_document->GetCroppedImageInfo().GetWidth(); }

std::uint32_t DocRowIO::GetHeight() const { return m_document->GetCroppedImageInfo().GetHeight(); }

// An empty image leaves out untouched; a row that never decodes fills count times the channel
// count samples with zero; otherwise m_convertedRow is handed along as scratch for a type
// conversion.
void DocRowIO::ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) {
    const ImageHandle image = m_document->GetTransformedImage();
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const SourceRowPixels pixels = PixelsOfRow(y);
    if (!pixels.data) {
        std::fill_n(out, std::size_t{count} * GetChannelCount(), std::uint16_t{0});
        return;
    }
    SamplesOfRowPixels(pixels, x, count, out, m_convertedRow);
}

SourceRowPixels DocRowIO::PixelsOfRow(std::int32_t y) {
    const ImageHandle image = m_document->GetTransformedImage();
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return {};
    // The rows are counted within the image actually loaded, so that a bottom-up flip never leaves it.
    const int lastRow = image.GetHeight() - 1;
    const ImageWriter* writer = m_job.GetWriter();
    // Clamped before the flip: for a 100-row image and a bottom-up writer, y 0 reads row 99, y -3
    // clamps to 0 and reads 99, y 120 clamps to 99 and reads 0.
    int row = std::clamp(y, 0, lastRow);
    if (writer && writer->IsBottomUp())
        row = lastRow - row;
    if (!AwaitRow(row))
        return {};
    // Rows decoded after rows were given back lie outside the image.
    const std::uint8_t* pixels = m_readAhead ? m_readAhead->Row(row) : image.GetRow(row);
    return {pixels, image.GetPixelType(), static_cast<std::uint32_t>(image.GetWidth())};
}

void DocRowIO::DoneWithRowsBefore(std::int32_t y) {
    const ImageWriter* writer = m_job.GetWriter();
    // With a bottom-up writer the rows are read from the bottom, so rows above y are still to come
    // and nothing is released.
    if (m_readAhead && !(writer && writer->IsBottomUp()))
        m_readAhead->ReleaseRowsBefore(std::clamp(y, 0, static_cast<std::int32_t>(GetSourceHeight())));
}

bool DocRowIO::AwaitRow(int row) {
    // The wait also ends when the job is done; only a load that reports failure marks the job
    // failed, otherwise the job's state is left alone.
    if (!m_readAhead || m_readAhead->WaitForRow(row, [this] { return m_job.IsDone(); }))
        return true;
    if (m_readAhead->Failed())
        m_job.MarkFailed();
    return false;
}

ImageRowIO::ImageRowIO(ResizeJob& job, ImageHandle image) : DocRowIO(job, std::move(image)) {
    Bind(&job, RasterHeight(Image()));
}

PixelFormat ImageRowIO::GetPixelType() const {
    return Image().IsOk() ? Image().GetPixelType() : PixelFormat{kPixelFormatNone};
}

std::uint32_t ImageRowIO::GetWidth() const {
    return Image().IsOk() ? static_cast<std::uint32_t>(Image().GetWidth()) : 0;
}

std::uint32_t ImageRowIO::GetHeight() const { return RasterHeight(Image()); }

void ImageRowIO::ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) {
    if (!HasImage())
        return;
    // HasImage guarantees at least one row, so the clamp's upper bound is never below zero.
    const int row = std::clamp(y, 0, Image().GetHeight() - 1);
    ReadPixels(x, count, Image().GetRow(row), static_cast<std::uint32_t>(Image().GetWidth()), out);
}

SourceRowPixels ImageRowIO::PixelsOfRow(std::int32_t y) {
    if (!HasImage())
        return {};
    const int row = std::clamp(y, 0, Image().GetHeight() - 1);
    return {Image().GetRow(row), GetPixelType(), static_cast<std::uint32_t>(Image().GetWidth())};
}
