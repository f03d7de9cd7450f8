#include "imagefiles/codecs/library_error_jump.h"

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_report.h"

void JumpWithLibraryError(LibraryErrorJump& jump) noexcept {
    jump.ownMessage = nullptr;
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
    return message ? ReportTranslated(status, kImageReportError, message) : kImageReportError;
}
