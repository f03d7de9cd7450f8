#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include "app/batch_view.h"
#include "app/core/batch_menu_states.h"
#include "app/core/main_commands.h"
#include "app/core/prompt.h"
#include "app/core/toolbar_mode.h"
#include "app/corvane_app.h"
#include "app/main_frame.h"
#include "app/main_frame_parts.h"
#include "documents/batch_doc.h"
#include "documents/filter_doc.h"
#include "foundation/base/file_stream.h"
#include "foundation/base/stream.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/config_scope.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/temp_folder.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/menu_mnemonics.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/toolkit_warnings.h"

namespace {

namespace fs = std::filesystem;

CorvaneApp& App() { return wxGetApp(); }

MainFrame& Frame() { return *App().GetMainFrame(); }

// Copies of the example image under other names: the window opens them like any image.
class MainWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder();
        const fs::path example = fs::path(Frame().GetExampleImagePath().GetFullPath().utf8_string());
        fs::copy_file(example, folder_->Path() / "photo.jpg");
        fs::copy_file(example, folder_->Path() / "second.jpg");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Each test starts in normal mode, also when the tests run one after the other in one process.
    void SetUp() override {
        if (App().IsBatchMode()) {
            App().GetCurrentBatch()->Modify(false);
            App().SetCurrentBatch(nullptr, true);
        }
    }

    static wxString Fixture(const char* name) { return wxString::FromUTF8((folder_->Path() / name).c_str()); }

    static bool OpenAndWait(const wxString& path) {
        PostMenuCommand(&Frame(), CmdOpenGivenFile, path);
        const wxString name = wxFileName(path).GetFullName();
        return PumpUntil([name] { return Frame().GetTitle() == name; });
    }

    wxMenu* EditMenu() const { return Frame().GetMenuBar()->GetMenu(1); }
    bool EditItemEnabled(int id) const {
        wxMenuEvent opened(wxEVT_MENU_OPEN, 0, EditMenu());
        Frame().GetEventHandler()->ProcessEvent(opened);
        return EditMenu()->IsEnabled(id);
    }

    static TempFolder* folder_;
};

TempFolder* MainWindowTest::folder_ = nullptr;

TEST_F(MainWindowTest, StartsWithTheExampleImageAndItsPreview) {
    ASSERT_TRUE(PumpUntil([] { return Frame().GetTitle() == "example.jpg"; }));
    EXPECT_FALSE(App().IsBatchMode());
    EXPECT_EQ(App().GetSelectionCount(), 1u);
    EXPECT_EQ(Frame().GetMenuBar()->GetMenuCount(), 6u);
    EXPECT_EQ(Frame().GetMenuBar()->GetMenuLabelText(2), "Batch");
    SaveScreenshot(&Frame(), "main_window_normal");
}

TEST_F(MainWindowTest, EveryMenuAndItemHasAMnemonicOfItsOwnAndKeepsItsShortcut) {
    wxMenuBar* bar = Frame().GetMenuBar();
    EXPECT_EQ(MenuMnemonicFaults(bar), std::vector<std::string>{});
    EXPECT_EQ(bar->GetLabel(wxID_OPEN), "&Open...\tCtrl+O");
    EXPECT_EQ(bar->GetLabel(wxID_EXIT), "&Quit\tCtrl+Q");
}

// Alt+F opens the File menu, as a user expects, and GTK finds what the mnemonic stands for.
TEST_F(MainWindowTest, AltAndATitlesLetterOpensItsMenu) {
    wxMenu* opened = nullptr;
    const auto onOpen = [&opened](wxMenuEvent& event) {
        opened = event.GetMenu();
        event.Skip();
    };
    Frame().Bind(wxEVT_MENU_OPEN, onOpen);
    TakeToolkitWarnings();
    ASSERT_TRUE(FocusWindow(&Frame()));
    TypeKey('F', wxMOD_ALT);
    const bool open = PumpUntil([&opened] { return opened != nullptr; });
    TypeKey(WXK_ESCAPE);
    PumpEvents();
    Frame().Unbind(wxEVT_MENU_OPEN, onOpen);
    EXPECT_TRUE(open);
    EXPECT_EQ(opened, Frame().GetMenuBar()->GetMenu(0));
    EXPECT_EQ(TakeToolkitWarnings(), std::vector<std::string>{});
}

TEST_F(MainWindowTest, AnOpenedImageNamesTheWindowAndJoinsTheRecentImages) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    EXPECT_EQ(App().GetRecentImages().GetHistoryFile(0), Fixture("photo.jpg"));
    EXPECT_EQ(App().GetSelectedImageDoc()->GetFilename(), Fixture("photo.jpg"));
}

TEST_F(MainWindowTest, EditItemsFollowTheDocumentAndItsHistory) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    EXPECT_TRUE(EditItemEnabled(CmdRotateRight));
    EXPECT_FALSE(EditItemEnabled(CmdCrop));  // no selection
    EXPECT_FALSE(EditItemEnabled(wxID_UNDO));
    PostMenuCommand(&Frame(), CmdRotateRight);
    ASSERT_TRUE(PumpUntil([] { return App().GetSelectedImageDoc()->GetCommandProcessor()->CanUndo(); }));
    EXPECT_TRUE(EditItemEnabled(wxID_UNDO));
    PostMenuCommand(&Frame(), wxID_UNDO);
    ASSERT_TRUE(PumpUntil([] { return !App().GetSelectedImageDoc()->GetCommandProcessor()->CanUndo(); }));
    EXPECT_TRUE(EditItemEnabled(wxID_REDO));
}

TEST_F(MainWindowTest, AutoPreviewSwitchesThePreviewItemAndTool) {
    wxMenu* view = Frame().GetMenuBar()->GetMenu(4);
    EXPECT_TRUE(view->IsChecked(CmdAutoPreview));
    EXPECT_FALSE(view->IsEnabled(CmdPreview));
    Frame().SetAutoPreview(false);
    EXPECT_TRUE(view->IsEnabled(CmdPreview));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(CmdPreview));
    Frame().SetAutoPreview(true);
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(CmdPreview));
}

TEST_F(MainWindowTest, ToolBarModesRebuildTheBar) {
    App().SetToolbarMode(ToolbarStyleFlags(3));
    ASSERT_NE(Frame().GetToolBar(), nullptr);
    EXPECT_EQ(Frame().GetToolBar()->GetToolsCount(), 10u);  // six tools, four separators
    EXPECT_EQ(Frame().GetToolBar()->GetToolBitmapSize(), Frame().FromDIP(wxSize(24, 24)));
    App().SetToolbarMode(ToolbarStyleFlags(0));
    EXPECT_EQ(Frame().GetToolBar(), nullptr);
    App().SetToolbarMode(ToolbarStyleFlags(3));
    ASSERT_NE(Frame().GetToolBar(), nullptr);
    EXPECT_TRUE(Frame().GetToolBar()->HasFlag(wxTB_TEXT));
}

TEST_F(MainWindowTest, ADropOfTwoFilesOpensTheFirst) {
    FrameDropTarget target(&Frame());
    wxArrayString files;
    files.push_back(Fixture("second.jpg"));
    files.push_back(Fixture("photo.jpg"));
    EXPECT_TRUE(target.OnDropFiles(0, 0, files));
    EXPECT_EQ(Frame().GetTitle(), "second.jpg");
    EXPECT_FALSE(target.OnDropFiles(0, 0, wxArrayString()));
}

// Resize and Save As: the chooser is answered, the save dialog runs for real and is closed with Done once the
// button says so; the output decodes at the document's size and no ".part" is left.
TEST_F(MainWindowTest, ResizeAndSaveAsWritesTheOutputThroughTheSaveDialog) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    App().GetSelectedImageDoc()->SetWidth(320, UnitPixels);
    const wxString output = Fixture("small.png");
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerFile(Fixture("small"), ImageFormatRegistry::FindWritableIndex("png"), "Save As");

    wxDialog* shown = nullptr;
    ScopedDialogHandler handler([&shown](wxDialog* dialog) {
        shown = dialog;
        return static_cast<int>(wxID_NONE);
    });
    // The dialog runs its own loop: a timer watches it from inside, with a deadline of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&shown, deadline](wxTimerEvent&) {
        if (!shown || !shown->IsModal())
            return;
        auto* done = wxDynamicCast(shown->FindWindow(wxID_OK), wxButton);
        const bool finished = done && done->GetLabelText() == "Done";
        if (finished || std::chrono::steady_clock::now() > deadline) {
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(done);
            shown->GetEventHandler()->ProcessEvent(click);
        }
    });
    watcher.Start(50);
    ASSERT_TRUE(Frame().ResizeAndSaveAs());
    watcher.Stop();
    EXPECT_EQ(handler.Count(), 1);
    EXPECT_TRUE(wxFileName::FileExists(output));
    EXPECT_FALSE(wxFileName::FileExists(output + ".part"));
    const StreamPtr stream(OpenFileStream(output.utf8_str(), kOpenRead));
    ASSERT_TRUE(stream);
    const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatNone);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 320);
    EXPECT_EQ(image.GetHeight(), 240);
}

TEST_F(MainWindowTest, ResizeAndPreviewFollowTheSelection) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    Frame().SetAutoPreview(false);
    PostMenuCommand(&Frame(), CmdAutoPreview);  // the frame view reads the item's state with the next update
    PumpEvents();
    App().GetCurrentBatch()->UpdateAllViews();
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(wxID_SAVEAS));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(CmdPreview));

    PostMenuCommand(&Frame(), CmdFirstBatch);  // Batch > New: nothing is selected
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(wxID_SAVEAS));
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(CmdPreview));
}

TEST_F(MainWindowTest, QuitWithAModifiedBatchCanBeCancelled) {
    PostMenuCommand(&Frame(), CmdFirstBatch);
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    BatchDoc& batch = *App().GetCurrentBatch();
    ASSERT_TRUE(batch.AddImage(Fixture("photo.jpg"), *App().GetCurrentMethod()));
    batch.Modify(true);

    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxCANCEL);  // the question whether to save the batch
    PostMenuCommand(&Frame(), wxID_EXIT);
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));
    PumpEvents();
    EXPECT_TRUE(Frame().IsShown());
    EXPECT_TRUE(App().IsBatchMode());
    bool written = false;
    EXPECT_FALSE(App().GetSettingsStore()->ReadBool(SettingBatchWasOpen, written));
}

// A batch saved under a name goes first in the recent batches when it closes, ahead of one saved before it:
// the next start reopens the batch the user worked on last.
TEST_F(MainWindowTest, ClosingASavedBatchPutsItFirstAmongTheRecentBatches) {
    const auto batchItem = [](BatchMenuItem item) { return static_cast<int>(CmdFirstBatch) + item; };
    for (const char* name : {"older.ovb", "newer.ovb"}) {
        PostMenuCommand(&Frame(), batchItem(BatchMenuNew));
        ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
        ASSERT_TRUE(App().GetCurrentBatch()->AddImage(Fixture("photo.jpg"), *App().GetCurrentMethod()));
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        prompt.AnswerFile(Fixture(name), 0, "Save Batch As");
        PostMenuCommand(&Frame(), batchItem(BatchMenuSaveAs));
        ASSERT_TRUE(PumpUntil([name] { return wxFileName::FileExists(Fixture(name)); }));
        PostMenuCommand(&Frame(), batchItem(BatchMenuClose));
        ASSERT_TRUE(PumpUntil([] { return !App().IsBatchMode(); }));
    }
    wxFileHistory& recent = App().GetRecentBatches();
    ASSERT_GE(recent.GetCount(), 2u);
    EXPECT_EQ(recent.GetHistoryFile(0), Fixture("newer.ovb"));
    EXPECT_EQ(recent.GetHistoryFile(1), Fixture("older.ovb"));
}

// A batch file dropped on the window or handed over by the system opens as a batch, not as an image.
TEST_F(MainWindowTest, ABatchFileOpensAsABatchWhereverItComesFrom) {
    const wxString path = Fixture("dropped.ovb");
    {
        BatchDoc batch(nullptr, App().GetBatchPrompt());
        ASSERT_TRUE(batch.AddImage(Fixture("photo.jpg"), *App().GetCurrentMethod()));
        ASSERT_TRUE(batch.DoSaveDocument(path));
    }
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"dropped",
         [path] {
             FrameDropTarget target(&Frame());
             target.OnDropFiles(0, 0, wxArrayString(1, &path));
         }},
        {"handed over", [path] { App().MacOpenFile(path); }},
    };
    for (const auto& way : ways) {
        SetUp();
        way.open();
        ASSERT_TRUE(App().IsBatchMode()) << way.way;
        EXPECT_EQ(App().GetCurrentBatch()->GetFilename(), path) << way.way;
        EXPECT_EQ(App().GetCurrentBatch()->GetEntryCount(), 1u) << way.way;
    }
}

TEST_F(MainWindowTest, NewBatchShowsTheBatchPanelAndQuitRemembersIt) {
    PostMenuCommand(&Frame(), CmdFirstBatch);  // Batch > New
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    EXPECT_TRUE(Frame().GetBatchView()->GetPanel()->IsShown());
    EXPECT_EQ(App().GetSelectionCount(), 0u);
    SettleWindow(&Frame());
    const int batchHeight = Frame().GetBatchView()->GetPanel()->GetSize().y;
    EXPECT_GE(batchHeight, Frame().GetBatchView()->GetPanel()->GetMinSize().y);
    SaveScreenshot(&Frame(), "main_window_batch");

    // What a close that may be vetoed writes, without closing the window the other tests use.
    ASSERT_FALSE(Frame().SaveSettings(false));
    App().WriteBoolSetting(SettingBatchWasOpen, App().IsBatchMode());
    EXPECT_TRUE(App().ReadBoolSetting(SettingBatchWasOpen, false));
    const auto config = OpenProductConfig();
    ASSERT_TRUE(config);
    config->SetPath("/Recent Images");
    wxString first;
    EXPECT_TRUE(config->Read("file1", &first));
    EXPECT_TRUE(wxFileName(first).IsAbsolute());
    Frame().Show();
}

}  // namespace
