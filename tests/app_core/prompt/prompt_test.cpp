/*
 * Checks that message boxes, text entry, the batch and message adapters and the write-retry
 * question all go through the prompt that is installed. ScriptedPrompt answers each question in
 * the order it was scripted, and ScopedPrompt installs it for the scope of a test. Every question
 * is then read back from Asked(), with its caption, style and file fields. Without an installed
 * prompt, every question is refused.
 */
#include "app/core/prompt/prompt.h"

#include <gtest/gtest.h>
#include <thread>
#include <wx/filedlg.h>

#include "app/core/application/image_file_handlers.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt_adapters.h"
#include "support/app_core/scripted_prompt.h"

namespace {

TEST(PromptTest, WithoutAnInstalledPromptEveryQuestionIsRefused) {
    // SetPrompt returns the prompt it replaces, and that prompt is restored at the end so the
    // other tests keep theirs.
    Prompt* previous = SetPrompt(nullptr);
    EXPECT_EQ(GetPrompt().ShowMessage({"Quit?", "", wxYES_NO, nullptr}), wxCANCEL);
    wxString text;
    EXPECT_FALSE(GetPrompt().EnterText({"Name", "", "x", nullptr}, text));
    SetPrompt(previous);
}

TEST(PromptTest, WarningsAndQuestionsCarryTheirCaptionAndIcon) {
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    // The four answers are consumed in the order of the four calls below.
    prompt.AnswerMessage(wxOK).AnswerMessage(wxOK).AnswerMessage(wxYES).AnswerMessage(wxNO);
    ShowWarning("Disk full.");
    ShowError("Bad file.", nullptr, "Own caption");
    EXPECT_TRUE(AskYesNo("Go on?"));
    EXPECT_FALSE(AskYesNo("Go on?"));
    const auto& asked = prompt.Asked();
    EXPECT_EQ(asked[0].caption, GetApplicationName() + " - Warning");
    EXPECT_EQ(asked[0].style, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    EXPECT_EQ(asked[1].caption, "Own caption");
    // An error given its own caption carries neither the "- Warning" suffix nor any icon.
    EXPECT_EQ(asked[1].style, wxOK | wxCENTRE);
    EXPECT_EQ(asked[2].caption, GetApplicationName());
    EXPECT_EQ(asked[2].style, wxYES_NO | wxCENTRE | wxICON_QUESTION);
}

TEST(PromptTest, BatchQuestionsGoThroughThePrompt) {
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    PromptBatchAdapter batch;
    prompt.AnswerMessage(wxYES).AnswerMessage(wxNO).AnswerMessage(wxCANCEL);
    // The adapter maps wxYES, wxNO and wxCANCEL to the BatchPrompt answers, and kExclamation to
    // the exclamation icon.
    EXPECT_EQ(batch.AskYesNoCancel("Save?", BatchPrompt::kQuestion), BatchPrompt::kYes);
    EXPECT_EQ(batch.AskYesNoCancel("Save?", BatchPrompt::kExclamation), BatchPrompt::kNo);
    EXPECT_EQ(batch.AskYesNoCancel("Save?", BatchPrompt::kQuestion), BatchPrompt::kCancel);
    EXPECT_TRUE(prompt.Asked()[1].style & wxICON_EXCLAMATION);

    // The second save request is cancelled and comes back as an empty name.
    prompt.AnswerFile("/tmp/b.ovb").CancelFiles();
    EXPECT_EQ(batch.AskSaveFileName("Save Batch As", "/home/u/Holiday.ovb", "*.ovb"), "/tmp/b.ovb");
    EXPECT_EQ(batch.AskSaveFileName("Save Batch As", "", "*.ovb"), "");
    // Index 3 is the first file request, after the three messages. Its proposed path is split into
    // folder and file name.
    const FileRequest& request = prompt.Asked()[3].file;
    EXPECT_EQ(request.folder, "/home/u");
    EXPECT_EQ(request.file, "Holiday.ovb");
    EXPECT_TRUE(request.style & wxFD_OVERWRITE_PROMPT);

    PromptMessageAdapter message;
    prompt.AnswerMessage(wxOK, "next start");
    EXPECT_EQ(message.ShowMessage("Takes effect at the next start.", wxOK), wxOK);
}

}  // namespace

namespace {

TEST(ImageFileHandlersTest, FailedWriteIsAskedWithTheTextAndRetry) {
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    // The question is the given text followed by a line asking whether to retry.
    prompt.AnswerMessage(wxYES, "File write error\nRetry?").AnswerMessage(wxNO);
    EXPECT_TRUE(AskRetryWrite("File write error"));
    EXPECT_FALSE(AskRetryWrite("File write error"));
    EXPECT_EQ(prompt.Asked()[0].style, wxYES_NO | wxICON_ERROR);
    EXPECT_EQ(prompt.Asked()[0].caption, GetApplicationName());
}

// Off the main thread, AskRetryWrite answers false without asking; the prompt has no answer
// scripted.
TEST(ImageFileHandlersTest, WorkerThreadsAreNeverShownABox) {
    ScriptedPrompt prompt;  // nothing scripted: any question fails the test
    ScopedPrompt scoped(prompt);
    bool answer = true;
    std::thread worker([&answer] { answer = AskRetryWrite("File write error"); });
    worker.join();
    EXPECT_FALSE(answer);
}

}  // namespace
