// A prompt answered from a script: each question takes the next answer, which may require the question's
// text to contain an expected part. A question with no answer left, or of another kind than the answer,
// fails the running test and is refused (cancelled); answers left over when the prompt goes fail it too.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "app/core/prompt/prompt.h"

class ScriptedPrompt : public Prompt {
public:
    enum class Kind { kMessage, kText, kFiles, kFolder, kLists };

    struct Question {
        Kind kind;
        wxString message;
        wxString caption;
        long style = 0;
        FileRequest file;  // for Files
        ListsReport lists;  // for Lists
        wxWindow* parent = nullptr;  // for Message
        bool parentShown = false;  // whether that parent was on screen when asked
    };

    ScriptedPrompt() = default;
    ~ScriptedPrompt() override;

    // wxOK, wxYES, wxNO or wxCANCEL.
    ScriptedPrompt& AnswerMessage(int answer, const wxString& expected = wxString());
    // std::nullopt cancels.
    ScriptedPrompt& AnswerText(std::optional<wxString> value, const wxString& expected = wxString());
    // No paths cancel.
    ScriptedPrompt& AnswerFiles(const wxArrayString& paths, int filterIndex = 0, const wxString& expected = wxString());
    ScriptedPrompt& AnswerFile(const wxString& path, int filterIndex = 0, const wxString& expected = wxString());
    ScriptedPrompt& CancelFiles(const wxString& expected = wxString());
    // std::nullopt cancels.
    ScriptedPrompt& AnswerFolder(std::optional<wxString> folder, const wxString& expected = wxString());
    // A list report is read (its caption must contain expected); Asked() keeps its lists.
    ScriptedPrompt& ReadLists(const wxString& expected = wxString());

    int ShowMessage(const MessageRequest& request) override;
    bool EnterText(const TextRequest& request, wxString& value) override;
    bool ChooseFiles(const FileRequest& request, FileChoice& choice) override;
    bool ChooseFolder(const FolderRequest& request, wxString& folder) override;
    void ShowLists(const ListsReport& report) override;

    // Every question asked so far, in order.
    const std::vector<Question>& Asked() const { return m_asked; }
    size_t Unanswered() const { return m_answers.size(); }

private:
    struct Answer {
        Kind kind;
        wxString expected;
        int button = 0;
        std::optional<wxString> text;
        wxArrayString paths;
        int filterIndex = 0;
    };

    // The next answer when it is of that kind and its expected text is in the message; else a failure.
    std::optional<Answer> Take(Kind kind, const wxString& message);

    std::deque<Answer> m_answers;
    std::vector<Question> m_asked;
};
