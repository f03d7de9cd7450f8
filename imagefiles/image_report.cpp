#include "imagefiles/image_report.h"

#include <mutex>

namespace {

// The layer's report state: reports arrive from the main thread and from the jobs' threads.
struct ReportState {
    std::mutex lock;
    Str lastMessage;
    ImageMessageHandler errorHandler;
    ImageMessageHandler warningHandler;
    ImageWriteFailureHandler writeFailureHandler;
};

ReportState& State() {
    static ReportState state;
    return state;
}

// A copy of one handler taken under the lock, so that it is called outside it (a handler may report).
template <class Handler>
Handler CopyHandler(Handler ReportState::*member) {
    ReportState& state = State();
    const std::lock_guard guard(state.lock);
    return state.*member;
}

// Installs the handler and answers the one it replaces.
template <class Handler>
Handler InstallHandler(Handler ReportState::*member, Handler handler) {
    ReportState& state = State();
    const std::lock_guard guard(state.lock);
    std::swap(state.*member, handler);
    return handler;
}

void KeepLastMessage(const char* text) {
    ReportState& state = State();
    const std::lock_guard guard(state.lock);
    state.lastMessage = text;
}

// The handler that a report of this code goes to; none for notes and write failures.
ImageMessageHandler HandlerFor(int code) {
    switch (code) {
        case kImageReportError: return CopyHandler(&ReportState::errorHandler);
        case kImageReportWarning: return CopyHandler(&ReportState::warningHandler);
        default: return {};
    }
}

}  // namespace

int ReportImageMessage(int code, const char* text) {
    if (!text)
        return code;
    KeepLastMessage(text);
    if (const ImageMessageHandler handler = HandlerFor(code))
        handler(text);
    return code;
}

int ReportImageWarning(const char* text) { return ReportImageMessage(kImageReportWarning, text); }

int ReportImageError(const char* text) { return ReportImageMessage(kImageReportError, text); }

bool CallImageWriteFailureHandler(const char* text) {
    const ImageWriteFailureHandler handler = CopyHandler(&ReportState::writeFailureHandler);
    return handler ? handler(text) : false;
}

Str GetLastImageMessage() {
    ReportState& state = State();
    const std::lock_guard guard(state.lock);
    return state.lastMessage;
}

void SetImageErrorHandler(ImageMessageHandler handler) {
    InstallHandler(&ReportState::errorHandler, std::move(handler));
}

ImageMessageHandler SetImageWarningHandler(ImageMessageHandler handler) {
    return InstallHandler(&ReportState::warningHandler, std::move(handler));
}

void SetImageWriteFailureHandler(ImageWriteFailureHandler handler) {
    InstallHandler(&ReportState::writeFailureHandler, std::move(handler));
}
