/*
 * Asks through the installed prompt whether a failed write should be tried again; without an
 * installed prompt the refusal counts as No.
 */
#include "app/core/retry_write.h"

#include <wx/defs.h>

#include "app/core/message_boxes.h"
#include "app/core/prompt.h"
#include "foundation/i18n/translate.h"

bool AskRetryWrite(const wxString& text) {
    const MessageRequest request{text + "\n" + Translate("Retry?"), GetApplicationName(),
                                 wxYES_NO | wxICON_ERROR | wxCENTRE, nullptr};
    return GetPrompt().ShowMessage(request) == wxYES;
}
