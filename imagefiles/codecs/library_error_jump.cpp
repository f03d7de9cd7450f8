#include "imagefiles/codecs/library_error_jump.h"

#include <cstdio>

#include "imagefiles/image_io_status.h"
#include "imagefiles/image_report.h"

void JumpWithLibraryError(LibraryErrorJump& jump, const char* message) noexcept {
    std::snprintf(jump.message, sizeof jump.message, "%s", message ? message : "");
    std::longjmp(jump.target, 1);
}

int ReportLibraryError(const ImageIOStatus& status, const LibraryErrorJump& jump) {
    return status.Report(kImageReportError, jump.message);
}
