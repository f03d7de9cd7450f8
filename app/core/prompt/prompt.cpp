/*
 * Holds the installed prompt as a plain pointer it never owns, and while that pointer is null
 * answers through a static prompt that refuses every request. Refusals return the same values a
 * cancelled dialog gives, so callers need no separate path for having no prompt.
 */
#include "app/core/prompt/prompt.h"

#include <cstdio>
#include <wx/defs.h>

namespace {

class RefusingPrompt : public Prompt {
public:
    int ShowMessage(const MessageRequest& request) override {
        Report("message", request.message);
        // wxCANCEL matches neither wxYES nor wxOK, so a yes/no caller comparing with wxYES reads
        // the refusal as No.
        return wxCANCEL;
    }
    bool EnterText(const TextRequest& request, wxString&) override {
        Report("text entry", request.message);
        return false;
    }
    bool ChooseFiles(const FileRequest& request, FileChoice&) override {
        Report("file chooser", request.message);
        return false;
    }
    bool ChooseFolder(const FolderRequest& request, wxString&) override {
        Report("folder chooser", request.message);
        return false;
    }
    void ShowLists(const ListsReport& report) override { Report("list report", report.caption); }

private:
    static void Report(const char* kind, const wxString& message) {
        std::fprintf(stderr, "no prompt installed; %s refused: %s\n", kind, message.utf8_str().data());
    }
};

RefusingPrompt g_refusingPrompt;
Prompt* g_currentPrompt = nullptr;

}  // namespace

Prompt& GetPrompt() { return g_currentPrompt ? *g_currentPrompt : g_refusingPrompt; }

Prompt* SetPrompt(Prompt* prompt) {
    // Returning the replaced pointer lets ScopedPrompt restore it, so nested scopes unwind in
    // reverse order.
    Prompt* previous = g_currentPrompt;
    g_currentPrompt = prompt;
    return previous;
}
