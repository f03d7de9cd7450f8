// A message box asked through a neutral interface: the foundation links no window toolkit, so the
// application implements this with wxMessageBox (caption: the application's name), and tests answer
// it themselves.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

class MessagePrompt {
public:
    virtual ~MessagePrompt() = default;

    // Shows the message with the buttons and icon of style (wxOK or wxYES_NO, wxICON_INFORMATION or
    // wxICON_EXCLAMATION, wxCENTRE, as wxMessageBox takes them) and returns the answer as
    // wxMessageBox does: wxOK, wxYES, wxNO or wxCANCEL.
    virtual int ShowMessage(const wxString& message, long style) = 0;
};
