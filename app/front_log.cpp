/*
 * Shows log messages in one message box parented to the front window; several messages are joined
 * one per line, and their levels and times are dropped.
 */
#include "app/front_log.h"

#include <wx/msgdlg.h>

#include "app/dialog_utilities.h"

void FrontLog::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) {
    wxMessageBox(message, title, wxOK | style, ParentInFront(nullptr));
}

void FrontLog::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&, const wxArrayLong&,
                                         const wxString& title, int style) {
    DoShowSingleLogMessage(wxJoin(messages, '\n', 0), title, style);
}
