// Every message box, question, text entry and file or folder chooser of the program is asked through this
// interface. The application answers it with the toolkit's dialogs; tests answer it from a script, so that
// a question nobody expected fails the test instead of blocking it.
#pragma once

#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

struct MessageRequest {
    wxString message;
    wxString caption;
    long style = 0;  // as wxMessageBox takes it: wxOK, wxYES_NO, wxCANCEL, an icon, wxCENTRE
    wxWindow* parent = nullptr;
};

struct TextRequest {
    wxString message;
    wxString caption;
    wxString value;  // the text proposed
    wxWindow* parent = nullptr;
};

struct FileRequest {
    wxString message;
    wxString folder;
    wxString file;
    wxString wildcard;
    long style = 0;  // wxFD_OPEN or wxFD_SAVE with wxFD_FILE_MUST_EXIST, wxFD_MULTIPLE, wxFD_OVERWRITE_PROMPT
    int filterIndex = -1;  // the filter shown first; -1 leaves the chooser's own
    wxWindow* parent = nullptr;
};

struct FileChoice {
    wxArrayString paths;  // full paths; several only with wxFD_MULTIPLE
    int filterIndex = 0;  // the filter chosen
};

struct FolderRequest {
    wxString message;
    wxString folder;
    wxWindow* parent = nullptr;
};

// Two lists of paths shown together with OK (what a batch took and what it refused). An empty second
// list is left out with its label.
struct ListsReport {
    wxString caption;
    wxString firstLabel;
    std::vector<wxString> first;
    wxString secondLabel;
    std::vector<wxString> second;
    wxWindow* parent = nullptr;
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // wxOK, wxYES, wxNO or wxCANCEL, as wxMessageBox answers.
    virtual int ShowMessage(const MessageRequest& request) = 0;
    // True with the entered text in value; false when cancelled.
    virtual bool EnterText(const TextRequest& request, wxString& value) = 0;
    // True with the chosen files; false when cancelled.
    virtual bool ChooseFiles(const FileRequest& request, FileChoice& choice) = 0;
    // True with the chosen folder; false when cancelled.
    virtual bool ChooseFolder(const FolderRequest& request, wxString& folder) = 0;
    // Returns when the user has read it.
    virtual void ShowLists(const ListsReport& report) = 0;
};

// The prompt in use. Until one is installed, every question is refused (cancelled) and reported on the
// standard error stream, so that nothing waits for an answer no one can give.
Prompt& GetPrompt();
// Installs a prompt (not owned; null restores the refusing one) and returns the one it replaces.
Prompt* SetPrompt(Prompt* prompt);

// Installs a prompt for the life of the object.
class ScopedPrompt {
public:
    explicit ScopedPrompt(Prompt& prompt) : m_previous(SetPrompt(&prompt)) {}
    ~ScopedPrompt() { SetPrompt(m_previous); }
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;

private:
    Prompt* m_previous;
};
