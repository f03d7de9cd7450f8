// The questions of the lower layers (language choice, batches) asked through the prompt.
#pragma once

#include "documents/batch_prompt.h"
#include "foundation/i18n/message_prompt.h"

class wxWindow;

// Message boxes of the language choice: caption the application's name.
class PromptMessageAdapter : public MessagePrompt {
public:
    int ShowMessage(const wxString& message, long style) override;
};

// The batch's questions: boxes captioned with the application's name, the save chooser asking before it
// overwrites, and the shared warning box. The parent is the window the boxes belong to (may be null).
class PromptBatchAdapter : public BatchPrompt {
public:
    explicit PromptBatchAdapter(wxWindow* parent = nullptr) : m_parent(parent) {}

    Answer AskYesNoCancel(const wxString& message, Icon icon) override;
    wxString AskSaveFileName(const wxString& title, const wxString& defaultName, const wxString& wildcard) override;
    void ShowWarning(const wxString& message) override;
    // The list report of batch additions, captioned for opening.
    void ShowOpeningResults(const std::vector<wxString>& opened, const std::vector<wxString>& left) override;

private:
    wxWindow* m_parent;
};
