/*
 * Stands in for the program's prompts in tests. Builder calls queue answers in order, and each
 * prompt method records its question in m_asked before taking the front answer through Take. Take
 * checks the answer's kind and expected text and reports any mismatch as a non-fatal test failure,
 * after which the method returns its cancel result. The destructor fails the test for answers
 * never consumed.
 */
#include "scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/window.h>

namespace {

// Names a kind for failure messages; the fallback after the switch covers values outside the enum.
const char* KindName(ScriptedPrompt::Kind kind) {
    switch (kind) {
        case ScriptedPrompt::Kind::kMessage: return "message box";
        case ScriptedPrompt::Kind::kText: return "text entry";
        case ScriptedPrompt::Kind::kFiles: return "file chooser";
        case ScriptedPrompt::Kind::kFolder: return "folder chooser";
        case ScriptedPrompt::Kind::kLists: return "list report";
    }
    return "question";
}

}  // namespace

ScriptedPrompt::~ScriptedPrompt() {
    // gtest streams the message only when the expectation fails, so front() is reached only when
    // answers are left.
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answer(s) never asked for, the first a "
                                   << KindName(m_answers.front().kind) << " expecting \""
                                   << m_answers.front().expected.utf8_str() << "\"";
}

ScriptedPrompt& ScriptedPrompt::AnswerMessage(int answer, const wxString& expected) {
    // Fields follow Answer's order: kind, expected, button, text, paths, filterIndex.
    m_answers.push_back({Kind::kMessage, expected, answer, std::nullopt, {}, 0});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerText(std::optional<wxString> value, const wxString& expected) {
    m_answers.push_back({Kind::kText, expected, 0, std::move(value), {}, 0});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerFiles(const wxArrayString& paths, int filterIndex, const wxString& expected) {
    m_answers.push_back({Kind::kFiles, expected, 0, std::nullopt, paths, filterIndex});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerFile(const wxString& path, int filterIndex, const wxString& expected) {
    wxArrayString paths;
    paths.push_back(path);
    // One path becomes a one-element list, answered like AnswerFiles.
    return AnswerFiles(paths, filterIndex, expected);
}

ScriptedPrompt& ScriptedPrompt::CancelFiles(const wxString& expected) {
    // An empty list makes ChooseFiles return false, its cancel result.
    return AnswerFiles(wxArrayString(), 0, expected);
}

ScriptedPrompt& ScriptedPrompt::AnswerFolder(std::optional<wxString> folder, const wxString& expected) {
    m_answers.push_back({Kind::kFolder, expected, 0, std::move(folder), {}, 0});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::ReadLists(const wxString& expected) {
    m_answers.push_back({Kind::kLists, expected, 0, std::nullopt, {}, 0});
    return *this;
}

std::optional<ScriptedPrompt::Answer> ScriptedPrompt::Take(Kind kind, const wxString& message) {
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": \"" << message.utf8_str() << "\"";
        return std::nullopt;
    }
    // The answer is popped before any check, so a mismatched answer is used up and the next
    // question takes the one after it.
    Answer answer = m_answers.front();
    m_answers.pop_front();
    if (answer.kind != kind) {
        ADD_FAILURE() << "expected a " << KindName(answer.kind) << ", asked a " << KindName(kind) << ": \""
                      << message.utf8_str() << "\"";
        return std::nullopt;
    }
    // The expected text need only occur somewhere in the message, not match it whole.
    if (!message.Contains(answer.expected)) {
        ADD_FAILURE() << "expected a " << KindName(kind) << " containing \"" << answer.expected.utf8_str()
                      << "\", asked: \"" << message.utf8_str() << "\"";
        return std::nullopt;
    }
    return answer;
}

int ScriptedPrompt::ShowMessage(const MessageRequest& request) {
    // The question is recorded before Take, so Asked() lists it even when its answer fails;
    // parentShown captures the parent's visibility at this moment.
    m_asked.push_back({Kind::kMessage,
                       request.message,
                       request.caption,
                       request.style,
                       {},
                       {},
                       request.parent,
                       request.parent && request.parent->IsShown()});
    const auto answer = Take(Kind::kMessage, request.message);
    // A failed Take answers wxCANCEL.
    return answer ? answer->button : wxCANCEL;
}

bool ScriptedPrompt::EnterText(const TextRequest& request, wxString& value) {
    m_asked.push_back({Kind::kText, request.message, request.caption, 0, {}, {}});
    const auto answer = Take(Kind::kText, request.message);
    // No answer or a nullopt text cancels, leaving value untouched.
    if (!answer || !answer->text)
        return false;
    value = *answer->text;
    return true;
}

bool ScriptedPrompt::ChooseFiles(const FileRequest& request, FileChoice& choice) {
    m_asked.push_back({Kind::kFiles, request.message, wxString(), request.style, request, {}});
    const auto answer = Take(Kind::kFiles, request.message);
    // A missing answer or an empty path list returns false without touching choice.
    if (!answer || answer->paths.empty())
        return false;
    choice.paths = answer->paths;
    choice.filterIndex = answer->filterIndex;
    return true;
}

bool ScriptedPrompt::ChooseFolder(const FolderRequest& request, wxString& folder) {
    m_asked.push_back({Kind::kFolder, request.message, wxString(), 0, {}, {}});
    const auto answer = Take(Kind::kFolder, request.message);
    if (!answer || !answer->text)
        return false;
    folder = *answer->text;
    return true;
}

void ScriptedPrompt::ShowLists(const ListsReport& report) {
    // The caption serves as both message and caption, and Take matches against it; the report
    // itself is kept in the question.
    m_asked.push_back({Kind::kLists, report.caption, report.caption, 0, {}, report});
    // There is nothing to return, so only Take's failures matter.
    Take(Kind::kLists, report.caption);
}
