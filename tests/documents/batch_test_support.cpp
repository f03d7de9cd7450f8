/*
 * Scripted prompt replies, with each question recorded, and a document manager that lives only
 * between the base fixture's setup and teardown.
 */
#include "tests/documents/batch_test_support.h"

BatchPrompt::Answer ScriptedPrompt::AskYesNoCancel(const wxString& message, Icon icon) {
    questions.push_back(message.utf8_string());
    icons.push_back(icon);
    // Once the script runs out, every further question is answered Cancel.
    if (answers.empty())
        return kCancel;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

wxString ScriptedPrompt::AskSaveFileName(const wxString& title, const wxString&, const wxString&) {
    questions.push_back(title.utf8_string());
    return fileName;
}

void BatchTest::SetUp() {
    DocumentTest::SetUp();
    m_manager = std::make_unique<DocManager>();
}

void BatchTest::TearDown() {
    m_manager.reset();
    DocumentTest::TearDown();
}
