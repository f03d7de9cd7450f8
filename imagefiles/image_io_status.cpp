/*
 * Keeps the stream a reader or writer works on, either borrowed through Bind or owned through
 * Adopt, and passes reports on only while reporting is on, noting whether an error went through.
 */
#include "imagefiles/image_io_status.h"

#include "imagefiles/image_report.h"

ImageIOStatus::~ImageIOStatus() = default;

void ImageIOStatus::Bind(Stream* stream) {
    m_owned.reset();
    m_stream = stream;
    m_errorReported = false;
}

void ImageIOStatus::Adopt(StreamPtr stream) {
    m_owned = std::move(stream);
    m_stream = m_owned.get();
}

bool ImageIOStatus::CloseStream() {
    const bool arrived = !m_owned || m_owned->Flush();
    m_owned.reset();
    m_stream = nullptr;
    return arrived;
}

bool ImageIOStatus::SetReportErrors(bool report) {
    const bool old = m_reportErrors;
    m_reportErrors = report;
    return old;
}

int ImageIOStatus::Report(int code, const char* text) const {
    if (!m_reportErrors)
        return code;
    // Once set, the flag stays set until Bind clears it; reports dropped while reporting is off
    // never set it.
    m_errorReported = m_errorReported || code == kImageReportError;
    return ReportImageMessage(code, text);
}
