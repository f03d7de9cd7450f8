/*
 * Records why a library step ended and jumps back to the setjmp in CatchLibraryError.
 * ReportLibraryError later turns that record into the reported error: a stopped read reports
 * nothing, then our own or the caller's message is reported translated, then the library's own
 * text.
 */
#include "imagefiles/codecs/library_error_jump.h"

#include <cstring>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_io_status.h"
#include "imagefiles/image_report.h"

void JumpWithLibraryError(LibraryErrorJump& jump, const char* text) noexcept {
    jump.ownMessage = nullptr;
    // The buffer is cleared before the copy. A null text leaves it empty, and copying one byte
    // less than its size always leaves a terminating zero; a longer text is cut.
    jump.libraryMessage.fill('\0');
    if (text)
        std::strncpy(jump.libraryMessage.data(), text, jump.libraryMessage.size() - 1);
    jump.stopped = false;
    std::longjmp(jump.target, 1);
}

void JumpWithOwnMessage(LibraryErrorJump& jump, const char* message) noexcept {
    jump.ownMessage = message;
    jump.stopped = false;
    std::longjmp(jump.target, 1);
}

void JumpForReadStop(LibraryErrorJump& jump) noexcept {
    jump.ownMessage = nullptr;
    jump.stopped = true;
    std::longjmp(jump.target, 1);
}

int ReportLibraryError(const ImageIOStatus& status, const LibraryErrorJump& jump, const char* libraryErrorMessage) {
    if (jump.stopped)
        return kImageReportError;
    const char* message = jump.ownMessage ? jump.ownMessage : libraryErrorMessage;
    if (message)
        return ReportTranslated(status, kImageReportError, message);
    if (jump.libraryMessage[0] != '\0')
        return status.Report(kImageReportError, jump.libraryMessage.data());
    return kImageReportError;
}
