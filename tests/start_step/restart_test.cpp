// Processes sharing one home, run one after the other by ctest (steps "restart-1", "restart-2", "restart-3"):
// what a run chooses and saves is what the next run starts with.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/splitter.h>

#include "app/core/application/startup_plan.h"
#include "app/core/batch/batch_menu_states.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/languages_menu.h"
#include "foundation/settings/app_setting_keys.h"
#include "start_step/process_step.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/stand_in_window_manager.h"
#include "support/app_gui/toolkit_warnings.h"
#include "support/app_gui/window_search.h"

namespace {

int BatchMenuId(BatchMenuItem item) { return static_cast<int>(kCmdFirstBatch) + item; }

wxString BatchPath() { return wxString::FromUTF8(std::getenv("ORVALE_TEST_HOME")) + "/holiday.ovb"; }

// Started with --batch: German is chosen, the example image shown since the start joins the batch, the batch
// is saved under a name through Batch > Save As, and the program quits through its menu.
TEST(RestartTest, FirstRunChoosesGermanAndLeavesASavedBatchOpen) {
    if (!IsProcessStep("restart-1"))
        GTEST_SKIP() << "the first of two processes (ORVALE_PROCESS_STEP=restart-1)";
    OrvaleApp& app = wxGetApp();
    MainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(app.IsBatchMode());

    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK);  // the change takes effect at the next start
    const LanguagesMenuModel& languages = *GetLanguagesMenu();
    const int german = FindLanguageIndex("de_DE", false);
    PostMenuCommand(frame, languages.items.at(german).id);
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));

    ASSERT_TRUE(PumpUntil([&app] { return app.GetSelectionCount() == 1; }));  // the example image
    PostMenuCommand(frame, BatchMenuId(kBatchMenuAddPendingImage));
    BatchDoc& batch = *app.GetCurrentBatch();
    ASSERT_TRUE(PumpUntil([&batch] { return batch.GetEntryCount() == 1; }));
    prompt.AnswerFile(BatchPath(), 0, "Save Batch As");
    PostMenuCommand(frame, BatchMenuId(kBatchMenuSaveAs));
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));
    ASSERT_TRUE(wxFileName::FileExists(BatchPath()));

    PostMenuCommand(frame, wxID_EXIT);
    EXPECT_TRUE(PumpUntil([&app] { return app.GetTopWindow() == nullptr || !app.GetTopWindow()->IsShown(); }));
}

TEST(RestartTest, SecondRunIsGermanAndReopensTheBatch) {
    if (!IsProcessStep("restart-2"))
        GTEST_SKIP() << "the second of two processes (ORVALE_PROCESS_STEP=restart-2)";
    OrvaleApp& app = wxGetApp();
    bool batchWasOpen = false;
    EXPECT_TRUE(app.GetSettingsStore()->ReadBool(kSettingBatchWasOpen, batchWasOpen));
    EXPECT_TRUE(batchWasOpen);
    EXPECT_EQ(app.GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), "Datei");
    // Options > Languages ticks the language the program runs in, the one the first run stored.
    const int german = GetLanguagesMenu()->items.at(FindLanguageIndex("de_DE", false)).id;
    EXPECT_TRUE(app.GetMainFrame()->GetMenuBar()->FindItem(german)->IsChecked());
    ASSERT_TRUE(app.IsBatchMode());
    EXPECT_EQ(app.GetCurrentBatch()->GetFilename(), BatchPath());
    EXPECT_EQ(app.GetCurrentBatch()->GetEntryCount(), 1u);
    // The window is shown as under a window manager, which tells it its size on screen as it takes it into a
    // frame: a window made at a tiny size first, to be sized once the frame was known, was laid out at that size,
    // and GTK complained of the tool bar's and the scroll bars' negative sizes.
    ASSERT_TRUE(PumpUntil([] { return FrameExtentsAnswered() > 0; }))
        << "the stand-in window manager was never asked (ORVALE_TEST_WINDOW_MANAGER unset?)";
    // The manager's frame is part of the size the screen gives the window, not added to it.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const WindowPlacement placement = ComputeWindowPlacement(screen.width, screen.height);
    const wxSize placed(placement.width, placement.height);
    EXPECT_TRUE(PumpUntil([&app, placed] { return app.GetMainFrame()->GetSize() == placed; }))
        << app.GetMainFrame()->GetSize().x << "x" << app.GetMainFrame()->GetSize().y;
    SettleWindow(app.GetMainFrame());
    EXPECT_EQ(TakeToolkitWarnings(), std::vector<std::string>{});
    SaveScreenshot(app.GetMainFrame(), "main_window_german_batch");
    // The reopened batch is split as a new batch is. Under a window manager, which gave the window a tiny size on
    // screen before its own, the batch panel pushed the sash to the top and left it there: the panels above were
    // squashed into a strip.
    const auto* splitter = FindWindow<wxSplitterWindow>(app.GetMainFrame());
    ASSERT_TRUE(splitter && splitter->IsSplit());
    const int reopenedSash = splitter->GetSashPosition();
    PostMenuCommand(app.GetMainFrame(), BatchMenuId(kBatchMenuNew));
    ASSERT_TRUE(PumpUntil([&app] { return app.GetCurrentBatch()->GetEntryCount() == 0; }));
    SettleWindow(app.GetMainFrame());
    EXPECT_EQ(splitter->GetSashPosition(), reopenedSash);

    // Closed before quitting: no batch is open to be reopened next time.
    PostMenuCommand(app.GetMainFrame(), BatchMenuId(kBatchMenuClose));
    ASSERT_TRUE(PumpUntil([&app] { return !app.IsBatchMode(); }));
    PostMenuCommand(app.GetMainFrame(), wxID_EXIT);
    EXPECT_TRUE(PumpUntil([&app] { return app.GetTopWindow() == nullptr || !app.GetTopWindow()->IsShown(); }));
}

// Started with the batch file as its argument, as the desktop starts it for a double-clicked batch.
TEST(RestartTest, ThirdRunOpensTheBatchFileGivenAsArgument) {
    if (!IsProcessStep("restart-3"))
        GTEST_SKIP() << "the third of three processes (ORVALE_PROCESS_STEP=restart-3)";
    OrvaleApp& app = wxGetApp();
    bool batchWasOpen = true;
    app.GetSettingsStore()->ReadBool(kSettingBatchWasOpen, batchWasOpen);
    ASSERT_FALSE(batchWasOpen);  // so the batch can only come from the argument
    ASSERT_TRUE(PumpUntil([&app] { return app.IsBatchMode(); }));
    EXPECT_EQ(app.GetCurrentBatch()->GetFilename(), BatchPath());
    EXPECT_EQ(app.GetCurrentBatch()->GetEntryCount(), 1u);
}

}  // namespace
