// Two processes sharing one home, run one after the other by ctest (ORVALE_RESTART_STEP 1, then 2): what the
// first run chooses and saves is what the second run starts with.
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include "app/core/prompt.h"
#include "app/corvane_app.h"
#include "app/main_frame.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/languages_menu.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/event_pump.h"

namespace {

bool IsStep(const char* step) {
    const char* current = std::getenv("ORVALE_RESTART_STEP");
    return current && std::string(current) == step;
}

wxString BatchPath() {
    return wxString::FromUTF8(std::getenv("ORVALE_TEST_HOME")) + "/holiday.ovb";
}

TEST(RestartTest, FirstRunChoosesGermanAndLeavesABatchOpen) {
    if (!IsStep("1"))
        GTEST_SKIP() << "the first of two processes (ORVALE_RESTART_STEP=1)";
    CorvaneApp& app = wxGetApp();
    ASSERT_TRUE(app.IsBatchMode());  // started with --batch

    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK);
    const LanguagesMenuModel& languages = *GetLanguagesMenu();
    const int german = FindLanguageIndex("de_DE", false);
    PostMenuCommand(app.GetMainFrame(), languages.items.at(german).id);
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));

    BatchDoc& batch = *app.GetCurrentBatch();
    ASSERT_TRUE(batch.AddImage(app.GetMainFrame()->GetExampleImagePath().GetFullPath(), *app.GetCurrentMethod()));
    ASSERT_TRUE(batch.DoSaveDocument(BatchPath()));
    batch.SetFilename(BatchPath(), false);
    batch.Modify(false);
    app.GetRecentBatches().AddFileToHistory(BatchPath());
    // Quit as the menu does: a close that may be cancelled. The example image shown since the start is not
    // added to the batch.
    prompt.AnswerMessage(wxNO, "not in the batch");
    app.GetMainFrame()->Close(false);
    EXPECT_TRUE(PumpUntil([&app] { return app.GetTopWindow() == nullptr || !app.GetTopWindow()->IsShown(); }));
}

TEST(RestartTest, SecondRunIsGermanAndReopensTheBatch) {
    if (!IsStep("2"))
        GTEST_SKIP() << "the second of two processes (ORVALE_RESTART_STEP=2)";
    CorvaneApp& app = wxGetApp();
    EXPECT_EQ(app.GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), "Datei");
    ASSERT_TRUE(app.IsBatchMode());
    EXPECT_EQ(app.GetCurrentBatch()->GetFilename(), BatchPath());
    EXPECT_EQ(app.GetCurrentBatch()->GetEntryCount(), 1u);
}

}  // namespace
