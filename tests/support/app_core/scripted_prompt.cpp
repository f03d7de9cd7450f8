#include "scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

namespace {

const char* KindName(ScriptedPrompt::Kind kind) {
    switch (kind) {
        case ScriptedPrompt::Kind::Message: return "message box";
        case ScriptedPrompt::Kind::Text: return "text entry";
        case ScriptedPrompt::Kind::Files: return "file chooser";
        case ScriptedPrompt::Kind::Folder: return "folder chooser";
        case ScriptedPrompt::Kind::Lists: return "list report";
    }
    return "question";
}

}  // namespace

ScriptedPrompt::~ScriptedPrompt() {
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answer(s) never asked for, the first a "
                                  << KindName(answers_.front().kind) << " expecting \""
                                  << answers_.front().expected.utf8_str() << "\"";
}

ScriptedPrompt& ScriptedPrompt::AnswerMessage(int answer, const wxString& expected) {
    answers_.push_back({Kind::Message, expected, answer, std::nullopt, {}, 0});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerText(std::optional<wxString> value, const wxString& expected) {
    answers_.push_back({Kind::Text, expected, 0, std::move(value), {}, 0});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerFiles(const wxArrayString& paths, int filterIndex, const wxString& expected) {
    answers_.push_back({Kind::Files, expected, 0, std::nullopt, paths, filterIndex});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::AnswerFile(const wxString& path, int filterIndex, const wxString& expected) {
    wxArrayString paths;
    paths.push_back(path);
    return AnswerFiles(paths, filterIndex, expected);
}

ScriptedPrompt& ScriptedPrompt::CancelFiles(const wxString& expected) {
    return AnswerFiles(wxArrayString(), 0, expected);
}

ScriptedPrompt& ScriptedPrompt::AnswerFolder(std::optional<wxString> folder, const wxString& expected) {
    answers_.push_back({Kind::Folder, expected, 0, std::move(folder), {}, 0});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::ReadLists(const wxString& expected) {
    answers_.push_back({Kind::Lists, expected, 0, std::nullopt, {}, 0});
    return *this;
}

std::optional<ScriptedPrompt::Answer> ScriptedPrompt::Take(Kind kind, const wxString& message) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": \"" << message.utf8_str() << "\"";
        return std::nullopt;
    }
    Answer answer = answers_.front();
    answers_.pop_front();
    if (answer.kind != kind) {
        ADD_FAILURE() << "expected a " << KindName(answer.kind) << ", asked a " << KindName(kind) << ": \""
                      << message.utf8_str() << "\"";
        return std::nullopt;
    }
    if (!message.Contains(answer.expected)) {
        ADD_FAILURE() << "expected a " << KindName(kind) << " containing \"" << answer.expected.utf8_str()
                      << "\", asked: \"" << message.utf8_str() << "\"";
        return std::nullopt;
    }
    return answer;
}

int ScriptedPrompt::ShowMessage(const MessageRequest& request) {
    asked_.push_back({Kind::Message, request.message, request.caption, request.style, {}, {}});
    const auto answer = Take(Kind::Message, request.message);
    return answer ? answer->button : wxCANCEL;
}

bool ScriptedPrompt::EnterText(const TextRequest& request, wxString& value) {
    asked_.push_back({Kind::Text, request.message, request.caption, 0, {}, {}});
    const auto answer = Take(Kind::Text, request.message);
    if (!answer || !answer->text)
        return false;
    value = *answer->text;
    return true;
}

bool ScriptedPrompt::ChooseFiles(const FileRequest& request, FileChoice& choice) {
    asked_.push_back({Kind::Files, request.message, wxString(), request.style, request, {}});
    const auto answer = Take(Kind::Files, request.message);
    if (!answer || answer->paths.empty())
        return false;
    choice.paths = answer->paths;
    choice.filterIndex = answer->filterIndex;
    return true;
}

bool ScriptedPrompt::ChooseFolder(const FolderRequest& request, wxString& folder) {
    asked_.push_back({Kind::Folder, request.message, wxString(), 0, {}, {}});
    const auto answer = Take(Kind::Folder, request.message);
    if (!answer || !answer->text)
        return false;
    folder = *answer->text;
    return true;
}

void ScriptedPrompt::ShowLists(const ListsReport& report) {
    asked_.push_back({Kind::Lists, report.caption, report.caption, 0, {}, report});
    Take(Kind::Lists, report.caption);
}
