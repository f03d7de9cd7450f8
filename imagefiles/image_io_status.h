// The status part shared by every reader and writer: where it stands, the stream it works on and whether
// its reports reach the user.
#pragma once

#include <cstdint>

#include "foundation/base/stream.h"

enum class ImageIOState : std::uint8_t {
    kBound = 1,  // bound to a stream
    kOpen = 2,  // header done, rows flowing
    kFinished = 3,  // finished after success
    kIdle = 4,  // not yet bound, or failed
};

class ImageIOStatus {
public:
    ImageIOStatus() = default;
    ImageIOStatus(const ImageIOStatus&) = delete;
    ImageIOStatus& operator=(const ImageIOStatus&) = delete;
    // Releases a stream that is still owned.
    ~ImageIOStatus();

    ImageIOState GetState() const { return m_state; }
    void SetState(ImageIOState state) { m_state = state; }

    // The stream being read or written; null when none.
    Stream* GetStream() const { return m_stream; }
    // Works on a stream the caller keeps (readers never release theirs).
    void Bind(Stream* stream);
    // Works on a stream that this status releases (writers).
    void Adopt(StreamPtr stream);
    // Flushes and releases an owned stream (a borrowed one is only forgotten). False when the flush showed
    // that earlier writes did not arrive.
    bool CloseStream();

    // While off, reports are dropped entirely (neither kept nor passed to a handler). Returns the old flag.
    bool SetReportErrors(bool report);
    bool GetReportErrors() const { return m_reportErrors; }
    // ReportImageMessage when reporting is on; returns the code either way.
    int Report(int code, const char* text) const;
    // An error has been reported (with reporting on) since the stream was bound.
    bool ErrorReported() const { return m_errorReported; }

private:
    ImageIOState m_state = ImageIOState::kIdle;
    Stream* m_stream = nullptr;
    StreamPtr m_owned;  // set when m_stream is ours to release
    bool m_reportErrors = true;
    mutable bool m_errorReported = false;
};
