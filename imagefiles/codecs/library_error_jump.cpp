#include "imagefiles/codecs/library_error_jump.h"

#include <cstdio>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_report.h"

void JumpWithLibraryError(LibraryErrorJump& jump, const char* message) noexcept {
    std::snprintf(jump.message, sizeof jump.message, "%s", message ? message : "");
    std::longjmp(jump.target, 1);
}

void JumpForReadStop(LibraryErrorJump& jump) noexcept {
    jump.stopped = true;
    std::longjmp(jump.target, 1);
}

int ReportLibraryError(const ImageIOStatus& status, const LibraryErrorJump& jump) {
    if (jump.stopped)
        return kImageReportError;
    return ReportTranslated(status, kImageReportError, jump.message);
}
