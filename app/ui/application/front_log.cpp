#include "app/ui/application/front_log.h"

#include <wx/msgdlg.h>

#include "app/core/prompt/prompt.h"

// Through the prompt, so that its box has the program's button labels and tests answer it from their script.
void FrontLog::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) {
    GetPrompt().ShowMessage({message, title, wxOK | style, nullptr});
}

void FrontLog::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&, const wxArrayLong&,
                                         const wxString& title, int style) {
    DoShowSingleLogMessage(wxJoin(messages, '\n', 0), title, style);
}
