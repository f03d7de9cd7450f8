#include "imagefiles/codecs/jpeg_library.h"

#include <cstring>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_io_status.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"

namespace {

[[noreturn]] void ExitWithError(j_common_ptr info) noexcept {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    JumpWithLibraryError(JpegErrorsOf(info).jump, text);
}

void ReportWarning(j_common_ptr info) noexcept {
    const ImageIOStatus* status = JpegErrorsOf(info).status;
    if (!status)
        return;
    // A file that ends early is finished in flat grey: the user is told in his own language.
    if (info->err->msg_code == JWRN_JPEG_EOF) {
        ReportTranslated(*status, kImageReportWarning, kFileTruncatedMessage);
        return;
    }
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    status->Report(kImageReportWarning, text);
}

// Level -1 is a warning; the others are trace messages, which are dropped.
void EmitMessage(j_common_ptr info, int level) noexcept {
    if (level >= 0)
        return;
    if (info->err->num_warnings++ == 0)
        info->err->output_message(info);
}

}  // namespace

jpeg_error_mgr* SetUpJpegErrors(JpegErrorManager& manager, const ImageIOStatus& status) {
    jpeg_std_error(&manager.library);
    manager.library.error_exit = ExitWithError;
    manager.library.emit_message = EmitMessage;
    manager.library.output_message = ReportWarning;
    manager.status = &status;
    return &manager.library;
}

JpegErrorManager& JpegErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrorManager*>(info->err); }

void LeaveIfReadStopped(j_common_ptr info) noexcept {
    if (ReadStopRequested())
        JumpForReadStop(JpegErrorsOf(info).jump);
}

void CmykValuesFromAdobeSamples(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        std::uint32_t value = 0;
        for (int channel = 0; channel < 4; ++channel)
            value |= std::uint32_t{static_cast<std::uint8_t>(~pixels[channel])} << (8 * channel);
        std::memcpy(pixels, &value, sizeof value);
    }
}

void AdobeSamplesFromCmykValues(const std::uint8_t* values, std::uint8_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, values += 4, samples += 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, values, sizeof value);
        for (int channel = 0; channel < 4; ++channel)
            samples[channel] = static_cast<std::uint8_t>(~(value >> (8 * channel)));
    }
}
