#include "imagefiles/codecs/jpeg_library.h"

#include <cstring>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_io_status.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"

namespace {

// The library's error texts are its own English, passed on as they are; a sample precision it does not decode
// is a kind of image the program does not read, and says so in its own words.
// A file whose data ran out before the error fails for that: the library met what was missing.
[[noreturn]] void ExitWithError(j_common_ptr info) noexcept {
    JpegErrorManager& manager = JpegErrorsOf(info);
    if (info->err->msg_code == JERR_BAD_PRECISION)
        JumpWithOwnMessage(manager.jump, kUnknownImageTypeMessage);
    if (manager.truncated)
        JumpWithOwnMessage(manager.jump, kFileTruncatedMessage);
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    JumpWithLibraryError(manager.jump, text);
}

// Of libjpeg's warnings only the end of the data counts: a file that ends early, or whose scan stops short at
// its end-of-image marker, is finished in flat grey. It is told once the step that met it has succeeded
// (TellJpegTruncation); a step that fails instead gives it as its error. The others (stray bytes before a
// marker, say) are the library's English texts about damage it has already worked around.
void NoteTruncation(j_common_ptr info) noexcept {
    JpegErrorManager& manager = JpegErrorsOf(info);
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || (code == JWRN_HIT_MARKER && manager.dataEnded))
        manager.truncated = true;
}

// Notes where a decompression's data ended: libjpeg warns once it needs bits that are not there, and the
// marker it stopped at is the end of the image.
void NoteDataEnd(j_common_ptr info) {
    JpegErrorManager& manager = JpegErrorsOf(info);
    if (!info->is_decompressor || info->err->msg_code != JWRN_HIT_MARKER || manager.dataEnded)
        return;
    const auto* decompression = reinterpret_cast<j_decompress_ptr>(info);
    if (decompression->unread_marker != JPEG_EOI)
        return;
    manager.dataEnded = true;
    manager.dataEndIMCURow = decompression->input_iMCU_row;
}

// Level -1 is a warning; the others are trace messages, which are dropped.
void EmitMessage(j_common_ptr info, int level) noexcept {
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    NoteDataEnd(info);
    info->err->output_message(info);
}

}  // namespace

jpeg_error_mgr* SetUpJpegErrors(JpegErrorManager& manager, const ImageIOStatus& status) {
    jpeg_std_error(&manager.library);
    manager.library.error_exit = ExitWithError;
    manager.library.emit_message = EmitMessage;
    manager.library.output_message = NoteTruncation;
    manager.status = &status;
    return &manager.library;
}

JpegErrorManager& JpegErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrorManager*>(info->err); }

void TellJpegTruncation(JpegErrorManager& manager) {
    if (!manager.status || !manager.truncated || manager.truncationTold)
        return;
    manager.truncationTold = true;
    ReportTranslated(*manager.status, kImageReportWarning, kFileTruncatedMessage);
}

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
