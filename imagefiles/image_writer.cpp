/*
 * Keeps the base half of the writer protocol around a codec's BeginImage, WriteLine and EndImage.
 * Begin buffers the stream, refuses oversized images, copies the header and picks the stored pixel
 * type; WriteRow checks and converts each row and writes it with retries; Finish completes and
 * closes the file. m_status holds the stream and the state, m_header lives only from Begin to
 * Finish, and m_row counts rows passed to the codec. Every failure goes through Fail, which closes
 * the stream and leaves the state idle, so later rows are refused.
 */
#include "imagefiles/image_writer.h"

#include <optional>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_report.h"

namespace {

// Codec results 0 and 1 succeed; any other value, kImageReportWriteFailure included, fails.
bool Succeeded(int code) { return code == 0 || code == 1; }

}  // namespace

ImageWriter::~ImageWriter() = default;

bool ImageWriter::Begin(StreamPtr stream, const ImageHeader& header) {
    // The base asks for the position before every row and libtiff for the end before every strip: over a
    // file, each would be a system call, answered here from memory.
    m_status.Adopt(StreamPtr(stream ? stream.release()->Buffered() : nullptr));
    m_header.reset();
    // A 70000 by 100 image is refused before any header byte is written when the format lacks
    // large-image support.
    if (!SupportsLargeImages() &&
        (header.GetWidth() > kMaxSmallFormatSide || header.GetHeight() > kMaxSmallFormatSide)) {
        ReportTranslated(m_status, kImageReportError, kTooLargeMessage);
        m_status.CloseStream();
        return false;
    }
    m_header = std::make_unique<ImageHeader>(header);
    m_row = 0;
    ChoosePixelType();
    const int code = BeginImage();
    // Set even when BeginImage failed; Fail then puts the state back to idle.
    m_status.SetState(ImageIOState::kOpen);
    if (!Succeeded(code)) {
        Fail();
        return false;
    }
    return true;
}

bool ImageWriter::WriteRow(const ImageLine& line) {
    if (!m_header || m_status.GetState() != ImageIOState::kOpen || m_row >= m_header->GetHeight())
        return false;
    std::optional<ImageLine> converted;
    const PixelFormat stored = m_header->GetPixelType();
    if (line.GetPixelType() != stored)
        converted.emplace(line, stored);
    const ImageLine& written = converted ? *converted : line;
    // A row narrower than the image (or without pixels) would have the codec read past its end.
    if (written.GetWidth() < m_header->GetWidth() || !written.GetData()) {
        Fail();
        return false;
    }
    const int code = WriteLineWithRetry(written);
    // Counts the row even when it failed, since the writer is then failed anyway.
    ++m_row;
    if (!Succeeded(code)) {
        Fail();
        return false;
    }
    return true;
}

int ImageWriter::WriteLineWithRetry(const ImageLine& line) {
    Stream& stream = GetStream();
    // Taken before the first attempt, so every retry starts from the row's first byte.
    const std::uint64_t rowStart = stream.Tell();
    int code = WriteLine(line);
    // With no handler installed the call answers false and the failure returns at once.
    while (code == kImageReportWriteFailure && CallImageWriteFailureHandler(GetLastImageMessage().c_str())) {
        // Written again from its start, never after the part that did arrive.
        if (stream.SeekTo(rowStart) != rowStart)
            return kImageReportWriteFailure;
        code = WriteLine(line);
    }
    return code;
}

bool ImageWriter::Finish() {
    const bool open = m_status.GetState() == ImageIOState::kOpen && m_status.GetStream();
    const bool completed = open && Succeeded(EndImage());
    // Closed in every case; its answer says whether the buffered bytes reached the file.
    const bool arrived = m_status.CloseStream();
    if (completed && !arrived)
        ReportTranslated(m_status, kImageReportError, kWriteErrorMessage);
    const bool finished = completed && arrived;
    m_status.SetState(finished ? ImageIOState::kFinished : ImageIOState::kIdle);
    m_header.reset();
    return finished;
}

std::uint64_t ImageWriter::GetLargestPixelBytes(const ImageHeader& header) const {
    return header.GetBytesPerRow() * header.GetHeight();
}

// Summed in 64 bits, so m_row at UINT32_MAX cannot wrap to 0.
bool ImageWriter::IsLastRow() const { return m_header && m_row + std::uint64_t{1} == m_header->GetHeight(); }

void ImageWriter::ChoosePixelType() {
    m_header->SetPixelType(ChooseBestPixelType(GetPixelTypes(), m_header->GetPixelType()));
}

int ImageWriter::ReportWriteError() const {
    return ReportTranslated(m_status, kImageReportWriteFailure, kWriteErrorMessage);
}

void ImageWriter::Fail() {
    m_status.CloseStream();
    m_status.SetState(ImageIOState::kIdle);
}

void DeleteImageWriter(std::unique_ptr<ImageWriter>& writer) { writer.reset(); }
