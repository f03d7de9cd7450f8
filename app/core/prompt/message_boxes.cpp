#include "app/core/prompt/message_boxes.h"

#include <wx/app.h>

#include "app/core/application/product.h"
#include "app/core/prompt/prompt.h"
#include "foundation/i18n/translate.h"

wxString GetApplicationName() {
    // The console application's accessor: without a display (the display-free tests) the application
    // object is no wxApp, and wxTheApp would cast it to one.
    if (const wxAppConsole* app = wxAppConsole::GetInstance())
        return app->GetAppName();
    return kProductName;
}

void ShowWarning(const wxString& message, wxWindow* parent, const wxString& caption) {
    MessageRequest request{message, caption, wxOK | wxCENTRE, parent};
    if (caption.empty()) {
        request.caption = GetApplicationName() + " - " + Translate("Warning");
        request.style |= wxICON_EXCLAMATION;
    }
    GetPrompt().ShowMessage(request);
}

void ShowError(const wxString& message, wxWindow* parent, const wxString& caption) {
    ShowWarning(message, parent, caption);
}

bool AskYesNo(const wxString& message, wxWindow* parent, const wxString& caption) {
    const MessageRequest request{message, caption.empty() ? GetApplicationName() : caption,
                                 wxYES_NO | wxCENTRE | wxICON_QUESTION, parent};
    return GetPrompt().ShowMessage(request) == wxYES;
}
