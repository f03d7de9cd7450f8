/*
 * Translates a fixed message key and hands it to the status as UTF-8, returning the given code.
 */
#include "imagefiles/codecs/codec_messages.h"

#include <wx/string.h>

#include "foundation/i18n/translate.h"
#include "imagefiles/image_io_status.h"

int ReportTranslated(const ImageIOStatus& status, int code, const char* text) {
    return status.Report(code, Translate(text).utf8_str().data());
}
