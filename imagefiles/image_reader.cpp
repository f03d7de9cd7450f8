/*
 * Carries out the base reader's protocol around a codec's ReadHeader, ReadLine and Close. Bind
 * sets the stream and row 0; Begin opens for rows, checks the image's memory and makes the
 * reader's own line; ReadRow then hands out rows, converting them when needed. Probe and
 * ReadHeaderOnly read a header and put the stream back where it was. Finish drops the header and
 * line, then closes the codec.
 */
#include "imagefiles/image_reader.h"

#include <algorithm>
#include <utility>

#include "foundation/base/pixel_convert.h"
#include "foundation/base/stream.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"

namespace {

// 24-bit RGB to 24-bit BGR: the first and third byte of each pixel change places.
void SwapRedBlue24(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, src += 3, dst += 3) {
        // The first byte is saved before dst[0] is written, so the swap also works when src and
        // dst are the same row.
        const std::uint8_t first = src[0];
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = first;
    }
}

// Seeks back to a remembered position when it goes out of scope.
class StreamPositionGuard {
public:
    explicit StreamPositionGuard(Stream& stream) : m_stream(stream), m_position(stream.Tell()) {}
    // Runs on every exit from the scope, an exception included, so a header read never leaves the
    // stream moved.
    ~StreamPositionGuard() { m_stream.SeekTo(m_position); }
    StreamPositionGuard(const StreamPositionGuard&) = delete;
    StreamPositionGuard& operator=(const StreamPositionGuard&) = delete;

private:
    Stream& m_stream;
    std::uint64_t m_position;
};

}  // namespace

ImageReader::~ImageReader() = default;

void ImageReader::Bind(Stream* stream) {
    m_status.Bind(stream);
    m_status.SetState(ImageIOState::kBound);
    m_row = 0;
}

bool ImageReader::Begin() {
    // A line from an earlier Begin is dropped first, so a failed Begin leaves none behind.
    m_line.reset();
    m_row = 0;
    // The size check repeats the codec's own for readers that allocate nothing before their rows; the
    // caller allocates the image next.
    if (OpenForRows() < 0 || !IsReady() ||
        !CheckImageMemory(m_header->GetWidth(), m_header->GetHeight(), m_header->GetPixelType())) {
        // The state is set to idle before Finish so that Finish does not mark the reader finished;
        // idle records that opening failed.
        m_status.SetState(ImageIOState::kIdle);
        Finish();
        return false;
    }
    m_line = std::make_unique<ImageLine>(*m_header);
    // The state is not set to open here, so ReadRow delivers no row.
    if (!m_line->GetData())
        return false;
    m_status.SetState(ImageIOState::kOpen);
    return true;
}

int ImageReader::OpenForRows() {
    // The flag is cleared whatever follows, so a later Begin reads the header afresh.
    if (std::exchange(m_headerOnlyRead, false) && m_header && KeptOpenAfterHeader())
        return OpenAfterHeader();
    m_header = std::make_unique<ImageHeader>();
    return ReadHeader(ReadHeaderMode::kOpen);
}

bool ImageReader::ReadRow(ImageLine& line) {
    if (!m_header || m_status.GetState() != ImageIOState::kOpen || m_row >= m_header->GetHeight() || !line.GetData())
        return false;
    int code = 0;
    // The codec decodes straight into the caller's line only when its type and width match the
    // header's; an RGB24 file read into a BGR24 line goes through m_line instead.
    if (line.GetPixelType() == m_header->GetPixelType() && line.GetWidth() == m_header->GetWidth()) {
        code = ReadLine(line);
    } else {
        code = ReadLine(*m_line);
        if (code >= 0)
            DeliverConverted(line);
    }
    // The row advances even when reading it failed, so the next call reads the row after the one
    // that failed.
    ++m_row;
    return code >= 0;
}

void ImageReader::DeliverConverted(ImageLine& target) const {
    // The caller's width may differ from the file's: convert only what both rows hold.
    const std::size_t count = std::min(target.GetWidth(), m_line->GetWidth());
    const PixelFormat from = m_line->GetPixelType();
    const PixelFormat to = target.GetPixelType();
    if (from == kPixelFormatRGB24 && to == kPixelFormatBGR24) {
        SwapRedBlue24(m_line->GetData(), target.GetData(), count);
        return;
    }
    // Indexes are expanded only into another type; equal types copy them.
    const ImagePalette* palette = from != to ? m_line->GetPalette() : nullptr;
    ConvertPixelRow(m_line->GetData(), target.GetData(), from, to, count, palette ? palette->GetEntries() : nullptr);
}

void ImageReader::Finish() {
    m_headerOnlyRead = false;
    m_header.reset();
    m_line.reset();
    // An idle state (Begin failed) is kept.
    if (m_status.GetState() != ImageIOState::kIdle)
        m_status.SetState(ImageIOState::kFinished);
    Close();
}

bool ImageReader::Probe() {
    const bool oldReportErrors = m_status.SetReportErrors(false);
    // The probe fills a header of its own; an open reader keeps its header.
    std::unique_ptr<ImageHeader> kept = std::exchange(m_header, std::make_unique<ImageHeader>());
    int code = 0;
    {
        const StreamPositionGuard keep(GetStream());
        code = ReadHeader(ReadHeaderMode::kProbe);
    }
    m_header = std::move(kept);
    m_status.SetReportErrors(oldReportErrors);
    return code >= 0;
}

bool ImageReader::ReadHeaderOnly(ImageHeader& out) {
    int code = 0;
    {
        const StreamPositionGuard keep(GetStream());
        m_header = std::make_unique<ImageHeader>();
        code = ReadHeader(ReadHeaderMode::kHeaderOnly);
    }
    // This lets OpenForRows go on from this header when the codec kept the file open.
    m_headerOnlyRead = code >= 0;
    if (code >= 0)
        out = *m_header;
    return code >= 0;
}

void ImageReader::SetHeaderInfo(std::uint32_t width, std::uint32_t height, PixelFormat pixelType, double xResolution,
                                double yResolution) {
    m_header->Set(width, height, pixelType, xResolution, yResolution);
}

bool ImageReader::CheckImageMemory(std::uint32_t width, std::uint32_t height, PixelFormat pixelType,
                                   std::uint64_t readerBytes) const {
    if (m_openMemory.Fits(width, height, pixelType, readerBytes))
        return true;
    Report(kImageReportError, m_openMemory.RefusalMessage(width, height, pixelType, readerBytes).c_str());
    return false;
}

int ImageReader::ReportNoMemory(std::uint64_t bytes, std::uint32_t width, std::uint32_t height) const {
    return Report(kImageReportError, OutOfMemoryMessageFor(bytes, width, height).c_str());
}

void DeleteImageReader(std::unique_ptr<ImageReader>& reader) {
    // A null reader is only reset.
    if (reader)
        reader->Finish();
    reader.reset();
}
