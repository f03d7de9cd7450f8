// The prompt answered by the user through the toolkit's dialogs.
#pragma once

#include "app/core/prompt/prompt.h"

class DialogPrompt : public Prompt {
public:
    int ShowMessage(const MessageRequest& request) override;
    bool EnterText(const TextRequest& request, wxString& value) override;
    bool ChooseFiles(const FileRequest& request, FileChoice& choice) override;
    bool ChooseFolder(const FolderRequest& request, wxString& folder) override;
    void ShowLists(const ListsReport& report) override;
};
