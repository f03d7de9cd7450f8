/*
 * Connects the image-file code's two callbacks to the user interface: error texts become wxWidgets
 * error log entries, and a failed write becomes a Yes/No question. InstallImageFileHandlers must
 * run before image files are read or written for either callback to take effect.
 */
#include "app/core/application/image_file_handlers.h"

#include <wx/log.h>
#include <wx/thread.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_report.h"

// The UTF-8 text is passed as a "%s" argument, so any percent signs in it are not read as format
// specifiers.
void LogImageError(const char* text) { wxLogError("%s", wxString::FromUTF8(text)); }

wxString RetryWriteQuestion(const wxString& text) { return text + "\n" + Translate("Retry?"); }

bool AskRetryWrite(const char* text) {
    // Off the main thread the function returns false at once, so the caller sees "do not retry"
    // and no dialog is opened.
    if (!wxThread::IsMain())
        return false;
    // The request has no parent window; the caption is the application's name, with Yes/No buttons
    // and an error icon.
    const MessageRequest request{RetryWriteQuestion(wxString::FromUTF8(text)), GetApplicationName(),
                                 wxYES_NO | wxICON_ERROR, nullptr};
    return GetPrompt().ShowMessage(request) == wxYES;
}

void InstallImageFileHandlers() {
    SetImageErrorHandler(&LogImageError);
    SetImageWriteFailureHandler(&AskRetryWrite);
}
