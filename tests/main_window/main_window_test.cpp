#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/main_window/toolbar_mode.h"
#include "app/core/navigator/navigator_figures.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/main_window/main_frame_parts.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/method_view.h"
#include "app/ui/method/value_setting_row.h"
#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_controls.h"
#include "app/ui/navigator/navigator_tool_palette.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "app/ui/size/output_size_view.h"
#include "app/ui/widgets/number_field.h"
#include "documents/batch_doc.h"
#include "documents/image_doc.h"
#include "documents/output_size.h"
#include "foundation/base/file_stream.h"
#include "foundation/base/stream.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/config_scope.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_memory_limit.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/menu_mnemonics.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/start_state.h"
#include "support/app_gui/tool_tip.h"
#include "support/app_gui/toolkit_warnings.h"
#include "support/app_gui/window_manager_wait.h"
#include "support/app_gui/window_search.h"
#include "support/foundation/log_recorder.h"
#include "support/foundation/part_files.h"
#include "support/imagefiles/temp_folder.h"
#include "support/imagefiles/tga_file.h"

namespace {

namespace fs = std::filesystem;

OrvaleApp& App() { return wxGetApp(); }

MainFrame& Frame() { return *App().GetMainFrame(); }

// Copies of the example image under other names: the window opens them like any image.
class MainWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_folder = new TempFolder();
        const fs::path example = fs::path(Frame().GetExampleImagePath().GetFullPath().utf8_string());
        fs::copy_file(example, g_folder->Path() / "photo.jpg");
        fs::copy_file(example, g_folder->Path() / "second.jpg");
    }
    static void TearDownTestSuite() {
        delete g_folder;
        g_folder = nullptr;
    }
    // Each test starts in normal mode, also when the tests run one after the other in one process.
    void SetUp() override {
        if (App().IsBatchMode()) {
            App().GetCurrentBatch()->Modify(false);
            App().SetCurrentBatch(nullptr, true);
        }
    }
    // The next test, also of a repeated run, finds the program as it started.
    void TearDown() override { EXPECT_TRUE(ReturnToStartState()); }

    static wxString Fixture(const char* name) { return wxString::FromUTF8((g_folder->Path() / name).c_str()); }

    static bool OpenAndWait(const wxString& path) {
        PostMenuCommand(&Frame(), kCmdOpenGivenFile, path);
        const wxString name = wxFileName(path).GetFullName();
        // The title alone may be the previous test's, of a file of the same name: the command itself must have
        // run, or it would replace the document under a later step.
        return PumpUntil([name] { return !wxTheApp->HasPendingEvents() && Frame().GetTitle() == name; });
    }

    wxMenu* EditMenu() const { return Frame().GetMenuBar()->GetMenu(1); }
    bool EditItemEnabled(int id) const {
        wxMenuEvent opened(wxEVT_MENU_OPEN, 0, EditMenu());
        Frame().GetEventHandler()->ProcessEvent(opened);
        return EditMenu()->IsEnabled(id);
    }
    // The Batch menu's item as its menu shows it once opened.
    static bool BatchItemEnabled(BatchMenuItem item) {
        wxMenu* menu = Frame().GetMenuBar()->GetMenu(2);
        wxMenuEvent opened(wxEVT_MENU_OPEN, 0, menu);
        Frame().GetEventHandler()->ProcessEvent(opened);
        return menu->IsEnabled(BatchItem(item));
    }
    static int BatchItem(BatchMenuItem item) { return static_cast<int>(kCmdFirstBatch) + item; }
    static bool NewBatchAndWait() {
        PostMenuCommand(&Frame(), BatchItem(kBatchMenuNew));
        return PumpUntil([] { return App().IsBatchMode(); });
    }
    // The first number field of the left column: the output width.
    static NumberFieldText* NumberFieldTextOf() {
        return FindWindow<NumberFieldText>(&Frame(), [](NumberFieldText* text) { return text->IsShownOnScreen(); });
    }

    static TempFolder* g_folder;
};

TempFolder* MainWindowTest::g_folder = nullptr;

// TMPDIR names the folder while it lives; then it is as it was.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const fs::path& folder) : m_had(wxGetEnv("TMPDIR", &m_kept)) {
        wxSetEnv("TMPDIR", wxString::FromUTF8(folder.string()));
    }
    ~TemporaryFolderVariable() {
        if (m_had)
            wxSetEnv("TMPDIR", m_kept);
        else
            wxUnsetEnv("TMPDIR");
    }

private:
    wxString m_kept;
    bool m_had;
};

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
    // Escape closes the menu again: one left open keeps the input of the tests after this one.
    wxMenu* closed = nullptr;
    const auto onClose = [&closed](wxMenuEvent& event) {
        closed = event.GetMenu();
        event.Skip();
    };
    TakeToolkitWarnings();
    // The keyboard in the window: on the frame itself, or on the child the toolkit gave it to when a menu
    // closed before (then the frame does not take it back).
    Frame().SetFocus();
    ASSERT_TRUE(PumpUntil([] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && wxGetTopLevelParent(focus) == &Frame();
    }));
    Frame().Bind(wxEVT_MENU_OPEN, onOpen);
    Frame().Bind(wxEVT_MENU_CLOSE, onClose);
    TypeKey('F', wxMOD_ALT);
    const bool open = PumpUntil([&opened] { return opened != nullptr; });
    TypeKey(WXK_ESCAPE);
    const bool shut = !open || PumpUntil([&closed, &opened] { return closed == opened; });
    Frame().Unbind(wxEVT_MENU_OPEN, onOpen);
    Frame().Unbind(wxEVT_MENU_CLOSE, onClose);
    EXPECT_TRUE(open);
    EXPECT_TRUE(shut);
    EXPECT_EQ(opened, Frame().GetMenuBar()->GetMenu(0));
    EXPECT_EQ(TakeToolkitWarnings(), std::vector<std::string>{});
}

// The menus the frame opens and closes while it lives.
class MenuWatch : public wxEvtHandler {
public:
    MenuWatch() {
        Frame().Bind(wxEVT_MENU_OPEN, &MenuWatch::OnOpen, this);
        Frame().Bind(wxEVT_MENU_CLOSE, &MenuWatch::OnClose, this);
    }
    ~MenuWatch() override {
        Frame().Unbind(wxEVT_MENU_OPEN, &MenuWatch::OnOpen, this);
        Frame().Unbind(wxEVT_MENU_CLOSE, &MenuWatch::OnClose, this);
    }
    wxMenu* opened = nullptr;
    bool closed = false;

private:
    // The first menu opened since `opened` was cleared: a submenu may open after its menu on its own, when the
    // pointer rests where its item drops down (Options > Languages), and must not pass for the menu the keys
    // opened.
    void OnOpen(wxMenuEvent& event) {
        if (!opened)
            opened = event.GetMenu();
        event.Skip();
    }
    void OnClose(wxMenuEvent& event) {
        closed = closed || event.GetMenu() == opened;
        event.Skip();
    }
};

// The method's details shown while it lives, as they were afterwards: its value fields are among them.
class ShownMethodDetails {
public:
    ShownMethodDetails() {
        auto* chooser = dynamic_cast<MethodChoicebook*>(wxWindow::FindWindowById(kCmdMethodChooser, &Frame()));
        m_page = chooser ? dynamic_cast<MethodPage*>(chooser->GetCurrentPage()) : nullptr;
        m_wereShown = !m_page || m_page->AreDetailsShown();
        if (!m_wereShown)
            Click(m_page->GetDetailsButton());
    }
    ~ShownMethodDetails() {
        if (!m_wereShown)
            Click(m_page->GetDetailsButton());
    }
    ShownMethodDetails(const ShownMethodDetails&) = delete;
    ShownMethodDetails& operator=(const ShownMethodDetails&) = delete;

    // The first value field on screen, once the details show; null when they never do.
    ValueSettingField* ValueField() const {
        MethodPage* page = m_page;
        if (!page || !PumpUntil([page] { return page->AreDetailsShown(); }))
            return nullptr;
        return FindWindow<ValueSettingField>(page, [](ValueSettingField* field) { return field->IsShownOnScreen(); });
    }

private:
    MethodPage* m_page = nullptr;
    bool m_wereShown = true;
};

// Alt and each title's letter opens its menu also while a number field of the left column has the focus,
// whichever letters the field takes as typing.
TEST_F(MainWindowTest, AltAndATitlesLetterOpensItsMenuFromEveryNumberField) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    const OutputSizePanel* sizes = FindWindow<OutputSizePanel>(&Frame());
    ASSERT_NE(sizes, nullptr);
    const ShownMethodDetails details;
    const ValueSettingField* methodValue = details.ValueField();
    ASSERT_NE(methodValue, nullptr);
    const std::pair<const char*, const NumberField*> fields[] = {
        {"pixel width", sizes->GetSlotField(kSlotWidth)},
        {"print width", sizes->GetSlotField(kSlotPrintWidth)},
        {"resolution", sizes->GetSlotField(kSlotXResolution)},
        {"method value", methodValue},
    };
    MenuWatch menus;
    wxMenuBar* bar = Frame().GetMenuBar();
    for (const auto& [name, field] : fields) {
        for (size_t index = 0; index < bar->GetMenuCount(); ++index) {
            const wxUniChar letter = bar->GetMenuLabel(index).AfterFirst('&').Upper()[0];
            const std::string what = std::string(name) + ", Alt+" + wxString(letter).utf8_string();
            ASSERT_TRUE(FocusWindow(field->GetTextField())) << what;
            menus.opened = nullptr;
            menus.closed = false;
            TypeKey(static_cast<int>(letter), wxMOD_ALT);
            const bool open = PumpUntil([&menus] { return menus.opened != nullptr; });
            EXPECT_TRUE(open) << what;
            EXPECT_EQ(menus.opened, open ? bar->GetMenu(index) : nullptr) << what;
            if (open) {
                TypeKey(WXK_ESCAPE);
                ASSERT_TRUE(PumpUntil([&menus] { return menus.closed; })) << what << ": the menu stays open";
            }
        }
    }
}

// Letters and the percent sign typed into any size field are refused, the unit being the unit choice's; the
// digits and the point between them are taken.
TEST_F(MainWindowTest, SizeFieldsRefuseLettersAndThePercentSign) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    const OutputSizePanel& sizes = *FindWindow<OutputSizePanel>(&Frame());
    const std::pair<const char*, int> fields[] = {
        {"width", kSlotWidth},
        {"height", kSlotHeight},
        {"print width", kSlotPrintWidth},
        {"print height", kSlotPrintHeight},
        {"resolution", kSlotXResolution},
    };
    for (const auto& [name, slot] : fields) {
        NumberFieldText* text = sizes.GetSlotField(slot)->GetTextField();
        const wxString before = text->GetValue();
        ASSERT_TRUE(FocusWindow(text)) << name;
        text->SelectAll();
        TypeText("1.1qxm");
        TypeKey('5', wxMOD_SHIFT);  // "%"
        TypeText("5");
        EXPECT_TRUE(PumpUntil([text] { return text->GetValue() == "1.15"; })) << name << ": " << text->GetValue();
        text->SelectAll();
        TypeText(before);
        EXPECT_TRUE(PumpUntil([text, before] { return text->GetValue() == before; })) << name;
    }
}

// Edit > Select's M chooses the selection tool from the batch list, the canvas and the size fields, none of which
// types a letter; a method's value field types it as text and keeps it. GTK gave the plain key to the focused control
// first, which kept it.
TEST_F(MainWindowTest, MChoosesTheSelectionToolWhereverItIsNoTypedText) {
    ASSERT_TRUE(NewBatchAndWait());
    {
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        prompt.AnswerFile(Fixture("photo.jpg"), 0, "Select Images");
        PostMenuCommand(&Frame(), BatchItem(kBatchMenuAddImages));
        ASSERT_TRUE(PumpUntil([] { return App().GetSelectionCount() == 1; }));
    }
    NavigatorView& navigator = *Frame().GetNavigator();
    const OutputSizePanel& sizes = *FindWindow<OutputSizePanel>(&Frame());
    const ShownMethodDetails details;
    ValueSettingField* methodValue = details.ValueField();
    ASSERT_NE(methodValue, nullptr);
    const struct {
        const char* name;
        wxWindow* window;
        bool typesLetters;
    } places[] = {
        {"the batch list", Frame().GetBatchView()->GetPanel()->GetList(), false},
        {"the canvas", navigator.GetCanvas(), false},
        {"a pixel field", sizes.GetSlotField(kSlotWidth)->GetTextField(), false},
        {"a print field", sizes.GetSlotField(kSlotPrintWidth)->GetTextField(), false},
        {"a method value", methodValue->GetTextField(), true},
    };
    for (const auto& place : places) {
        navigator.SelectNavigationTool();
        ASSERT_TRUE(FocusWindow(place.window)) << place.name;
        TypeKey('m');
        if (place.typesLetters) {
            const auto* text = static_cast<wxTextCtrl*>(place.window);
            EXPECT_TRUE(PumpUntil([text] { return text->GetValue().Contains("m"); })) << place.name;
            EXPECT_EQ(navigator.GetTool(), NavigatorView::kNavigationTool) << place.name;
        } else {
            EXPECT_TRUE(PumpUntil([&navigator] { return navigator.GetTool() == NavigatorView::kSelectionTool; }))
                << place.name;
        }
    }
    navigator.SelectNavigationTool();
}

// Every recent image shows its whole path, the first too, also when they share a folder.
TEST_F(MainWindowTest, AnOpenedImageNamesTheWindowAndJoinsTheRecentImages) {
    ASSERT_TRUE(OpenAndWait(Fixture("second.jpg")));
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    wxFileHistory& recent = App().GetRecentImages();
    EXPECT_EQ(recent.GetHistoryFile(0), Fixture("photo.jpg"));
    EXPECT_EQ(recent.GetHistoryFile(1), Fixture("second.jpg"));
    EXPECT_EQ(App().GetSelectedImageDoc()->GetFilename(), Fixture("photo.jpg"));
    const wxMenuItem* submenu = Frame().GetMenuBar()->FindItem(kCmdRecentImagesMenu);
    ASSERT_TRUE(submenu && submenu->GetSubMenu());
    const wxMenu& items = *submenu->GetSubMenu();
    ASSERT_GE(items.GetMenuItemCount(), 2u);
    for (size_t i = 0; i < recent.GetCount(); ++i)
        EXPECT_TRUE(items.FindItemByPosition(i)->GetItemLabelText().EndsWith(recent.GetHistoryFile(i)))
            << items.FindItemByPosition(i)->GetItemLabelText();
}

// Names holding a character of the last private plane, which the toolkit's own conversion of file names takes
// for a byte it could not decode (U+10000A for a line feed), open as any other, a batch dropped on the window as
// an image, and the settings keep them as they are: one line of UTF-8, read back unchanged.
TEST_F(MainWindowTest, ANameOfPrivatePlaneCharactersOpensAndIsRememberedAsItIs) {
    const wxString batchPath = Fixture("b\xF4\x80\x80\x8AInjected=1.ovb");
    {
        BatchDoc batch(nullptr, App().GetBatchPrompt());
        ASSERT_TRUE(batch.AddImage(Fixture("photo.jpg"), *App().GetCurrentMethod()));
        ASSERT_TRUE(batch.DoSaveDocument(batchPath));
    }
    FrameDropTarget(&Frame()).OnDropFiles(0, 0, wxArrayString(1, &batchPath));
    ASSERT_TRUE(App().IsBatchMode());
    EXPECT_EQ(App().GetCurrentBatch()->GetFilename(), batchPath);
    SetUp();

    const std::string name = "a\xF4\x80\x80\x8AInjected=1.jpg";
    fs::copy_file(g_folder->Path() / "photo.jpg", g_folder->Path() / name, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenAndWait(Fixture(name.c_str())));
    EXPECT_EQ(App().GetSelectedImageDoc()->GetFilename(), Fixture(name.c_str()));
    ASSERT_EQ(Frame().SaveSettings(false), SaveSettingsResult::kSaved);
    Frame().Show();  // which writing the settings, as on closing, hides
    std::ifstream file((GetSettingsFolder() + "/" + GetSettingsNames().product + ".conf").utf8_string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "file1=" + (g_folder->Path() / name).string()), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Injected=1.jpg"), lines.end());
    const auto config = OpenProductConfig();
    ASSERT_TRUE(config);
    config->SetPath("/Recent Images");
    EXPECT_EQ(config->Read("file1"), Fixture(name.c_str()));
}

// A JPEG cut short opens (its lower part grey) and the reader's warning is shown then, not at a later save.
TEST_F(MainWindowTest, ATruncatedJpegOpensWithItsWarning) {
    const fs::path cut = g_folder->Path() / "cut.jpg";
    fs::copy_file(g_folder->Path() / "photo.jpg", cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(cut) / 3);
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK, "truncated");
    ASSERT_TRUE(OpenAndWait(Fixture("cut.jpg")));
    EXPECT_EQ(prompt.Unanswered(), 0u) << "the warning is shown as the image opens";
}

TEST_F(MainWindowTest, EditItemsFollowTheDocumentAndItsHistory) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    EXPECT_TRUE(EditItemEnabled(kCmdRotateRight));
    EXPECT_FALSE(EditItemEnabled(kCmdCrop));  // no selection
    EXPECT_FALSE(EditItemEnabled(wxID_UNDO));
    PostMenuCommand(&Frame(), kCmdRotateRight);
    ASSERT_TRUE(PumpUntil([] { return App().GetSelectedImageDoc()->GetCommandProcessor()->CanUndo(); }));
    EXPECT_TRUE(EditItemEnabled(wxID_UNDO));
    PostMenuCommand(&Frame(), wxID_UNDO);
    ASSERT_TRUE(PumpUntil([] { return !App().GetSelectedImageDoc()->GetCommandProcessor()->CanUndo(); }));
    EXPECT_TRUE(EditItemEnabled(wxID_REDO));
}

// With one image open; without one Preview stays off either way.
TEST_F(MainWindowTest, AutoPreviewSwitchesThePreviewItemAndTool) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    wxMenu* view = Frame().GetMenuBar()->GetMenu(4);
    EXPECT_TRUE(view->IsChecked(kCmdAutoPreview));
    EXPECT_FALSE(view->IsEnabled(kCmdPreview));
    Frame().SetAutoPreview(false);
    EXPECT_TRUE(view->IsEnabled(kCmdPreview));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(kCmdPreview));
    Frame().SetAutoPreview(true);
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(kCmdPreview));
}

// Auto Preview back on when the test ends, as the other tests expect it.
class AutoPreviewRestorer {
public:
    ~AutoPreviewRestorer() { Frame().SetAutoPreview(true); }
};

// An empty batch, as `orvale --batch` starts: with nothing selected Preview stays off, also once Auto Preview
// is switched off through its item.
TEST_F(MainWindowTest, PreviewNeedsOneSelectedDocumentWhateverAutoPreview) {
    const AutoPreviewRestorer restorer;
    ASSERT_TRUE(NewBatchAndWait());
    ASSERT_EQ(App().GetSelectionCount(), 0u);
    wxMenuBar* bar = Frame().GetMenuBar();
    bar->Check(kCmdAutoPreview, false);  // as a click on the checked item leaves it
    PostMenuCommand(&Frame(), kCmdAutoPreview);
    ASSERT_TRUE(PumpUntil([] { return !Frame().GetNavigator()->GetPreview().GetAutoPreview(); }));
    EXPECT_FALSE(bar->IsEnabled(kCmdPreview));
    ASSERT_NE(Frame().GetToolBar(), nullptr);
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(kCmdPreview));
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));
}

// Normal mode shows no batch to take the open image: Add Image to Batch, Select None and Remove Selected are
// off, and the command, should it come all the same, leaves the image open and editable. A batch that is
// shown takes the image.
TEST_F(MainWindowTest, TheOpenImageJoinsOnlyABatchThatIsShown) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    for (const BatchMenuItem item : {kBatchMenuAddPendingImage, kBatchMenuSelectNone, kBatchMenuRemoveSelected})
        EXPECT_FALSE(BatchItemEnabled(item)) << item;
    PostMenuCommand(&Frame(), BatchItem(kBatchMenuAddPendingImage));
    ASSERT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents(); }));
    EXPECT_EQ(App().GetCurrentBatch()->GetEntryCount(), 0u);
    EXPECT_EQ(Frame().GetTitle(), "photo.jpg");
    ASSERT_NE(App().GetSelectedImageDoc(), nullptr);
    EXPECT_EQ(App().GetSelectedImageDoc()->GetFilename(), Fixture("photo.jpg"));
    EXPECT_TRUE(EditItemEnabled(kCmdRotateRight));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));

    ASSERT_TRUE(NewBatchAndWait());
    ASSERT_TRUE(Frame().OpenImage(wxFileName(Fixture("photo.jpg"))));
    EXPECT_TRUE(BatchItemEnabled(kBatchMenuAddPendingImage));
    PostMenuCommand(&Frame(), BatchItem(kBatchMenuAddPendingImage));
    EXPECT_TRUE(PumpUntil([] { return App().GetCurrentBatch()->GetEntryCount() == 1; }));
}

// Add Image to Batch makes the open image a row that is not selected: the navigator, the panels, the title and
// the commands then show the batch's own selection, which is empty, rather than the image.
TEST_F(MainWindowTest, AnImageAddedToTheBatchLeavesTheViewsToTheBatchsSelection) {
    ASSERT_TRUE(NewBatchAndWait());
    ASSERT_TRUE(Frame().OpenImage(wxFileName(Fixture("photo.jpg"))));
    ASSERT_TRUE(PumpUntil([] { return Frame().GetTitle().StartsWith("photo.jpg - "); })) << Frame().GetTitle();
    wxMenuBar* bar = Frame().GetMenuBar();
    const OutputSizePanel* sizes = FindWindow<OutputSizePanel>(&Frame());
    ASSERT_NE(sizes, nullptr);
    EXPECT_TRUE(sizes->IsShown());
    EXPECT_TRUE(bar->IsEnabled(kCmdRotateRight));

    PostMenuCommand(&Frame(), BatchItem(kBatchMenuAddPendingImage));
    ASSERT_TRUE(PumpUntil([] { return App().GetCurrentBatch()->GetEntryCount() == 1; }));
    PumpEvents();
    EXPECT_EQ(App().GetSelectionCount(), 0u);
    EXPECT_EQ(Frame().GetBatchView()->GetPanel()->GetList()->GetSelectedItemCount(), 0);
    EXPECT_FALSE(Frame().GetTitle().Contains("photo.jpg")) << Frame().GetTitle();
    EXPECT_FALSE(sizes->IsShown());
    EXPECT_FALSE(Frame().GetNavigator()->GetPanel()->IsEnabled());
    for (const int command : {kCmdFlipHorizontal, kCmdFlipVertical, kCmdRotateLeft, kCmdRotateRight})
        EXPECT_FALSE(bar->IsEnabled(command)) << command;
    const NavigatorToolPalette* tools = Frame().GetNavigator()->GetToolPalette();
    ASSERT_NE(tools, nullptr);
    for (const wxBitmapButton* tool : {tools->GetFlipHorizontalButton(), tools->GetFlipVerticalButton(),
                                       tools->GetRotateLeftButton(), tools->GetRotateRightButton()})
        EXPECT_FALSE(tool->IsEnabled()) << tool->GetToolTipText();
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));
    SettleWindow(&Frame());
    SaveScreenshot(&Frame(), "main_window_image_added_to_batch");
}

// An image open beside a batch is the selection but no row: Select None and Remove Selected are off in the
// menu and on the buttons, and Remove Selected, should it come all the same, leaves the batch unmodified.
TEST_F(MainWindowTest, SelectNoneAndRemoveSelectedActOnlyOnRows) {
    ASSERT_TRUE(NewBatchAndWait());
    BatchDoc& batch = *App().GetCurrentBatch();
    ASSERT_TRUE(batch.AddImage(Fixture("second.jpg"), *App().GetCurrentMethod()));
    batch.Modify(false);
    ASSERT_TRUE(Frame().OpenImage(wxFileName(Fixture("photo.jpg"))));
    BatchPanel* panel = Frame().GetBatchView()->GetPanel();
    for (const BatchMenuItem item : {kBatchMenuSelectNone, kBatchMenuRemoveSelected})
        EXPECT_FALSE(BatchItemEnabled(item)) << item;
    for (const char* label : {"Select None", "Remove Selected"}) {
        const wxButton* button = FindButton(panel, label);
        ASSERT_NE(button, nullptr) << label;
        EXPECT_FALSE(button->IsEnabled()) << label;
    }
    PostMenuCommand(&Frame(), BatchItem(kBatchMenuRemoveSelected));
    ASSERT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents(); }));
    EXPECT_FALSE(batch.IsModified());
    EXPECT_EQ(batch.GetEntryCount(), 1u);
    EXPECT_EQ(Frame().GetTitle(), "photo.jpg - " + batch.GetUserReadableName());
}

// The batch's name is the file last written: Save As under a new name renames it in the title and the recent
// batches at once, and a Save As that is refused leaves the name it had.
TEST_F(MainWindowTest, SaveAsNamesTheBatchAfterTheFileWritten) {
    ASSERT_TRUE(NewBatchAndWait());
    BatchDoc& batch = *App().GetCurrentBatch();
    ASSERT_TRUE(batch.AddImage(Fixture("photo.jpg"), *App().GetCurrentMethod()));
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    for (const char* name : {"named.ovb", "renamed.ovb"}) {
        prompt.AnswerFile(Fixture(name), 0, "Save Batch As");
        PostMenuCommand(&Frame(), BatchItem(kBatchMenuSaveAs));
        ASSERT_TRUE(PumpUntil([name] { return wxFileName::FileExists(Fixture(name)); })) << name;
        // An unmodified batch saved again under a new name changes no modified flag.
        EXPECT_TRUE(PumpUntil([name] { return Frame().GetTitle() == name; })) << Frame().GetTitle();
        wxFileHistory& recent = App().GetRecentBatches();
        ASSERT_GE(recent.GetCount(), 1u);
        EXPECT_EQ(recent.GetHistoryFile(0), Fixture(name));
    }

    const fs::path quoted = g_folder->Path() / "quote\"d.jpg";
    fs::copy_file(g_folder->Path() / "photo.jpg", quoted, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(batch.AddImage(wxString::FromUTF8(quoted.string()), *App().GetCurrentMethod()));
    prompt.AnswerFile(Fixture("quote_batch.ovb"), 0, "Save Batch As");
    prompt.AnswerMessage(wxOK, "holds a double quote");
    PostMenuCommand(&Frame(), BatchItem(kBatchMenuSaveAs));
    // The reasons are shown once logged, as the idle time of the program's own loop shows them.
    ASSERT_TRUE(PumpUntil([&prompt] {
        wxLog::FlushActive();
        return prompt.Unanswered() == 0;
    }));
    EXPECT_FALSE(wxFileName::FileExists(Fixture("quote_batch.ovb")));
    EXPECT_EQ(batch.GetFilename(), Fixture("renamed.ovb"));
    EXPECT_TRUE(PumpUntil([] { return Frame().GetTitle() == "renamed.ovb*"; })) << Frame().GetTitle();
    prompt.AnswerMessage(wxCANCEL,
                         wxString::Format("The settings in the '%s' batch have changed.", Fixture("renamed.ovb")));
    PostMenuCommand(&Frame(), BatchItem(kBatchMenuClose));
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));
    EXPECT_TRUE(App().IsBatchMode());
}

// Takes the menu commands of one id before the window does.
class CommandCatcher : public wxEvtHandler {
public:
    explicit CommandCatcher(int id) {
        Bind(wxEVT_MENU, [this, id](wxCommandEvent& event) {
            if (event.GetId() == id)
                ++caught;
            else
                event.Skip();
        });
        Frame().PushEventHandler(this);
    }
    ~CommandCatcher() override { Frame().RemoveEventHandler(this); }
    int caught = 0;
};

// F5 runs a batch with entries from the list and from a number field, also when the Batch menu was last
// opened while the batch was empty.
TEST_F(MainWindowTest, F5RunsABatchWithEntriesFromEveryField) {
    ASSERT_TRUE(NewBatchAndWait());
    EXPECT_FALSE(BatchItemEnabled(kBatchMenuRun));
    {
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        prompt.AnswerFile(Fixture("photo.jpg"), 0, "Select Images");
        PostMenuCommand(&Frame(), BatchItem(kBatchMenuAddImages));
        ASSERT_TRUE(PumpUntil([] { return App().GetSelectionCount() == 1; }));
    }
    CommandCatcher run(BatchItem(kBatchMenuRun));
    const std::pair<const char*, wxWindow*> fields[] = {
        {"the batch list", Frame().GetBatchView()->GetPanel()->GetList()},
        {"a number field", NumberFieldTextOf()},
    };
    for (const auto& [name, field] : fields) {
        ASSERT_NE(field, nullptr) << name;
        const int before = run.caught;
        ASSERT_TRUE(FocusWindow(field)) << name;
        TypeKey(WXK_F5);
        EXPECT_TRUE(PumpUntil([&run, before] { return run.caught > before; })) << name;
    }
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

// Closes the save dialog with Done once its button says so, while it lives: the dialog runs its own loop, so a
// timer watches it from inside, with a deadline of its own.
class SaveDialogCloser {
public:
    SaveDialogCloser()
        : m_handler([this](wxDialog* dialog) {
              m_shown = dialog;
              return static_cast<int>(wxID_NONE);
          }) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        m_watcher.Bind(wxEVT_TIMER, [this, deadline](wxTimerEvent&) {
            if (!m_shown || !m_shown->IsModal())
                return;
            auto* done = wxDynamicCast(m_shown->FindWindow(wxID_OK), wxButton);
            const bool finished = done && done->GetLabelText() == "Done";
            if (finished || std::chrono::steady_clock::now() > deadline) {
                wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                click.SetEventObject(done);
                m_shown->GetEventHandler()->ProcessEvent(click);
            }
        });
        m_watcher.Start(50);
    }
    // The dialogs shown.
    int Count() const { return m_handler.Count(); }

private:
    // Weak: the timer may tick again after the dialog is gone.
    wxWeakRef<wxDialog> m_shown;
    ScopedDialogHandler m_handler;
    wxTimer m_watcher;
};

// Resize and Save As: the chooser is answered, the save dialog runs for real and is closed with Done once the
// button says so; the output decodes at the document's size and no ".part" is left.
TEST_F(MainWindowTest, ResizeAndSaveAsWritesTheOutputThroughTheSaveDialog) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    App().GetSelectedImageDoc()->SetWidth(320, kUnitPixels);
    const wxString output = Fixture("small.png");
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerFile(Fixture("small"), ImageFormatRegistry::FindWritableIndex("png"), "Save As");

    SaveDialogCloser closer;
    ASSERT_TRUE(Frame().ResizeAndSaveAs());
    EXPECT_EQ(closer.Count(), 1);
    EXPECT_TRUE(wxFileName::FileExists(output));
    EXPECT_EQ(PartFilesOf(output.utf8_string()), std::vector<std::string>{});
    const StreamPtr stream(OpenFileStream(output.utf8_str(), kOpenRead));
    ASSERT_TRUE(stream);
    const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatNone);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 320);
    EXPECT_EQ(image.GetHeight(), 240);
}

// A prompt that notes, for each file chooser, whether GTK was handling a key press when it was asked.
class KeyPressNotingPrompt : public ScriptedPrompt {
public:
    bool ChooseFiles(const FileRequest& request, FileChoice& choice) override {
        askedInKeyPress.push_back(IsKeyPressBeingHandled());
        return ScriptedPrompt::ChooseFiles(request, choice);
    }
    std::vector<bool> askedInKeyPress;
};

// Ctrl+S typed in the width field asks for the name only once the key press is handled, and the image is then
// saved: GTK hides the field's tool tip when it has handled the key press, and a dialog opened inside it kept
// the tip on screen above the Save As and progress dialogs until they closed.
TEST_F(MainWindowTest, CtrlSInTheWidthFieldAsksForTheNameOnceTheKeyPressIsHandled) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    App().GetSelectedImageDoc()->SetWidth(320, kUnitPixels);
    NumberFieldText* width = FindWindow<OutputSizePanel>(&Frame())->GetSlotField(kSlotWidth)->GetTextField();
    // What the key press looks like from inside its handling, so that the note below cannot be false for want
    // of a way to tell.
    bool fieldSawAKeyPress = false;
    const auto onKey = [&fieldSawAKeyPress](wxKeyEvent& event) {
        fieldSawAKeyPress = fieldSawAKeyPress || IsKeyPressBeingHandled();
        event.Skip();
    };
    width->Bind(wxEVT_KEY_DOWN, onKey);
    KeyPressNotingPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerFile(Fixture("typed"), ImageFormatRegistry::FindWritableIndex("png"), "Save As");
    SaveDialogCloser closer;
    const bool focused = FocusWindow(width);
    const bool typed = focused && TypeKey('s', wxMOD_CONTROL);
    const bool saved = typed && PumpUntil([] { return wxFileName::FileExists(Fixture("typed.png")); });
    width->Unbind(wxEVT_KEY_DOWN, onKey);
    ASSERT_TRUE(focused);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fieldSawAKeyPress);
    EXPECT_EQ(prompt.askedInKeyPress, std::vector<bool>{false});
    EXPECT_EQ(closer.Count(), 1);
}

// A modal dialog that opens while a control's tool tip shows (the pointer resting on the control, as after a batch
// run that ends in a report) opens with no tip over it, and none comes back while it shows: the tip's window
// lies above every other.
TEST_F(MainWindowTest, AModalDialogOpensWithNoToolTipOverIt) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    NumberFieldText* width = FindWindow<OutputSizePanel>(&Frame())->GetSlotField(kSlotWidth)->GetTextField();
    // The pointer comes to rest on the field: from another point of it, as a move that goes nowhere makes no
    // motion.
    const wxSize size = width->GetClientSize();
    ASSERT_TRUE(MovePointerTo(width, wxPoint(2, 2)));
    ASSERT_TRUE(MovePointerTo(width, wxPoint(size.x / 2, size.y / 2)));
    ASSERT_TRUE(PumpUntil([] { return MappedToolTipWindows() > 0; })) << "no tool tip shows over the field";
    DialogPrompt toolkitBoxes;
    ScopedPrompt scoped(toolkitBoxes);
    bool settled = false;
    int tipsAtOpening = -1;
    bool tipCameBack = true;
    ScopedDialogHandler handler([&](wxDialog* dialog) {
        dialog->CallAfter([&, dialog] {
            settled = SettleWindow(dialog);
            tipsAtOpening = MappedToolTipWindows();
            // GTK shows a tip half a second after the pointer came to rest: waited for three times as long.
            tipCameBack = PumpUntil([] { return MappedToolTipWindows() > 0; }, std::chrono::milliseconds(1500));
            dialog->EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
    GetPrompt().ShowLists({"Batch Results", "Saved", {"a.png"}, "Not saved", {"b.png"}, &Frame()});
    EXPECT_TRUE(settled);
    EXPECT_EQ(tipsAtOpening, 0);
    EXPECT_FALSE(tipCameBack);
}

// A modal dialog answered before it showed (as the tests answer them) leaves the controls their tips: the pointer
// coming to rest on the width field afterwards shows the field's tip.
TEST_F(MainWindowTest, ADialogAnsweredUnshownLeavesTheToolTipsOn) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    NumberFieldText* width = FindWindow<OutputSizePanel>(&Frame())->GetSlotField(kSlotWidth)->GetTextField();
    DialogPrompt toolkitBoxes;
    ScopedPrompt scoped(toolkitBoxes);
    {
        const ScopedDialogHandler handler([](wxDialog*) { return static_cast<int>(wxID_OK); });
        GetPrompt().ShowLists({"Batch Results", "Saved", {"a.png"}, "Not saved", {"b.png"}, &Frame()});
        ASSERT_EQ(handler.Count(), 1);
    }
    const wxSize size = width->GetClientSize();
    ASSERT_TRUE(MovePointerTo(width, wxPoint(2, 2)));
    ASSERT_TRUE(MovePointerTo(width, wxPoint(size.x / 2, size.y / 2)));
    EXPECT_TRUE(PumpUntil([] { return MappedToolTipWindows() > 0; })) << "no tool tip shows over the field";
    EXPECT_FALSE(ShownToolTip(width).empty());
}

// What the screen shows around the main window, written as a screenshot of its own.
void SaveScreenAroundFrame(const wxString& name) {
    const wxImage screen = CaptureScreen(Frame().GetScreenRect());
    screen.SaveFile(ScreenshotFolder() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

// The tests of what shows over the program's dialogs as a user sees it, with a window manager that places and
// focuses the windows: they run on a display of their own with one (main_window/under_window_manager.sh).
class UnderAWindowManagerTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (!AwaitWindowManager(std::chrono::milliseconds(0)))
            GTEST_SKIP() << "no window manager runs on the display";
    }
};

// A number typed into the width field, the pointer resting on the field until its tip shows, and Ctrl+S: the
// real file chooser opens with no tip over it, and none comes while it stays open, though the pointer still
// rests where it did. GTK showed the field's tip again a moment after the dialog had hidden it.
TEST_F(UnderAWindowManagerTest, CtrlSWhileTheWidthFieldsTipShowsOpensTheFileChooserWithNoTipOverIt) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    NumberFieldText* width = FindWindow<OutputSizePanel>(&Frame())->GetSlotField(kSlotWidth)->GetTextField();
    const wxSize size = width->GetClientSize();
    ASSERT_TRUE(ClickAt(width, size.x / 2, size.y / 2));
    ASSERT_TRUE(PumpUntil([width] { return wxWindow::FindFocus() == width; })) << "the click gave no focus";
    width->SelectAll();
    ASSERT_TRUE(TypeText("320"));
    ASSERT_TRUE(PumpUntil([width] { return width->GetValue() == "320"; })) << width->GetValue();
    // The pointer comes to rest on the field again: from another point of it, as a move that goes nowhere makes
    // no motion.
    ASSERT_TRUE(MovePointerTo(width, wxPoint(2, 2)));
    ASSERT_TRUE(MovePointerTo(width, wxPoint(size.x / 2, size.y / 2)));
    ASSERT_TRUE(PumpUntil([] { return MappedToolTipWindows() > 0; })) << "no tool tip shows over the field";
    SaveScreenAroundFrame("width_field_tip");
    DialogPrompt toolkitBoxes;
    ScopedPrompt scoped(toolkitBoxes);
    bool chooserShown = false;
    bool pointerUncovered = false;
    int tipsAtOpening = -1;
    bool tipCameBack = true;
    bool nudged = false;
    bool tipCameBackAfterNudge = true;
    bool watched = false;
    bool closed = false;
    constexpr std::chrono::milliseconds kTipWatch{2500};
    // The chooser's ShowModal enters the hook twice (its own and the dialog's): watched once.
    ScopedDialogHandler handler([&](wxDialog* dialog) {
        if (!dialog->IsKindOf(wxCLASSINFO(wxFileDialog)) || watched)
            return static_cast<int>(wxID_NONE);
        watched = true;
        // Beside the pointer, as a window manager may place it: the pointer rests on the field still.
        const wxPoint pointer = wxGetMousePosition();
        dialog->Move(pointer.x + dialog->FromDIP(40), Frame().GetScreenPosition().y);
        dialog->CallAfter([&, dialog] {
            chooserShown = PumpUntil([dialog] { return dialog->IsShownOnScreen(); }) && SettleWindow(dialog);
            pointerUncovered = !dialog->GetScreenRect().Contains(wxGetMousePosition());
            tipsAtOpening = MappedToolTipWindows();
            // GTK shows a tip half a second after the pointer came to rest: watched for five times as long, and
            // as long again after the hand on the mouse moved it a little, still on the field.
            tipCameBack = PumpUntil([] { return MappedToolTipWindows() > 0; }, kTipWatch);
            nudged = MovePointerOnScreen(width->ClientToScreen(wxPoint(size.x / 2 + 3, size.y / 2)));
            tipCameBackAfterNudge = PumpUntil([] { return MappedToolTipWindows() > 0; }, kTipWatch);
            SaveScreenAroundFrame("file_chooser_over_width_field");
            dialog->EndModal(wxID_CANCEL);
            closed = true;
        });
        return static_cast<int>(wxID_NONE);
    });
    ASSERT_TRUE(FocusWindow(width));
    ASSERT_TRUE(TypeKey('s', wxMOD_CONTROL));
    ASSERT_TRUE(PumpUntil([&] { return closed && !wxTheApp->HasPendingEvents(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(chooserShown);
    EXPECT_TRUE(pointerUncovered);
    EXPECT_EQ(tipsAtOpening, 0);
    EXPECT_FALSE(tipCameBack);
    EXPECT_TRUE(nudged);
    EXPECT_FALSE(tipCameBackAfterNudge);
}

// The navigator's zoom chosen as a user chooses it, in its choice.
void ChooseZoom(int level) {
    NavigatorZoomChoice* choice = Frame().GetNavigator()->GetZoomChoice();
    choice->SetSelection(level);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetInt(level);
    chosen.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(chosen);
}

// The zoom the program starts with, when the test ends, as the other tests expect it.
class ZoomRestorer {
public:
    ~ZoomRestorer() { ChooseZoom(kInitialZoomChoice); }
};

// A zoom chosen stays the zoom through a batch opened and closed and an image opened by File > Open, as the choice
// shows it: the view drew the next image at 100% while the choice still showed 50%.
TEST_F(MainWindowTest, TheChosenZoomOutlastsABatchAndShowsTheNextImageAsTheChoiceSays) {
    const ZoomRestorer restorer;
    const fs::path large = g_folder->Path() / "large.tga";
    WriteRgbTga(large, 2000, 1500,
                [](int x, int y) { return static_cast<std::uint32_t>((x / 100 + y / 100) % 2 ? 0xC04020 : 0x2040C0); });
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    constexpr int kHalf = 0;
    ASSERT_EQ(kZoomLevels[kHalf], 0.5);
    ChooseZoom(kHalf);
    const NavigatorView& navigator = *Frame().GetNavigator();
    ASSERT_EQ(navigator.GetPreview().GetZoom(), 0.5);
    ASSERT_TRUE(NewBatchAndWait());
    PostMenuCommand(&Frame(), BatchItem(kBatchMenuClose));
    ASSERT_TRUE(PumpUntil([] { return !App().IsBatchMode(); }));
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerFile(Fixture("large.tga"), 0, "Open Image");
    SaveScreenshot(&Frame(), "zoom_after_closed_batch");
    // File > Open, as Ctrl+O gives it: no control of the empty window takes the key's focus.
    PostMenuCommand(&Frame(), wxID_OPEN);
    ASSERT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents() && Frame().GetTitle() == "large.tga"; }))
        << Frame().GetTitle();
    ASSERT_TRUE(PumpUntil([&navigator] { return navigator.GetPreview().GetSourceSize().width == 2000; }));
    SettleWindow(&Frame());
    SaveScreenshot(&Frame(), "zoom_kept_after_batch");
    EXPECT_EQ(navigator.GetZoomChoice()->GetStringSelection(), ZoomLevelText(0.5));
    EXPECT_EQ(navigator.GetPreview().GetZoom(), 0.5);
}

// Help whose opener starts but ends in failure (as xdg-open does without a browser) says where the help file is,
// as when no browser starts at all. The opener is a stand-in, first found on the PATH.
TEST_F(MainWindowTest, HelpSaysWhereTheHelpIsWhenTheOpenerFails) {
    const fs::path bin = g_folder->Path() / "failing-opener";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 1\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    wxString path;
    wxGetEnv("PATH", &path);
    wxSetEnv("PATH", wxString::FromUTF8(bin.string()));
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK, "The web browser could not be started.");
    PostMenuCommand(&Frame(), wxID_HELP);
    const bool told = PumpUntil([&prompt] { return prompt.Unanswered() == 0; });
    wxSetEnv("PATH", path);
    EXPECT_TRUE(told);
}

// The temporary TIFF for print: each export is a file of its own holding the document's turned image,
// uncropped and at its own size, written through the save dialog's for-print form (which closes by itself),
// the document's crop, size request and output settings kept; a save that fails is reported and leaves no
// file.
TEST_F(MainWindowTest, ExportToTempTiffWritesTheTurnedImageToANewFileOrReportsAndLeavesNothing) {
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    ImageDoc& doc = *App().GetSelectedImageDoc();
    doc.AddRotation(90);
    doc.SetCrop(RelativeRect(FloatRect(0, 0, 0.5f, 1)));
    doc.SetWidth(50, kUnitPercent);
    const wxFileName keptOutput = doc.GetOutputFileName();
    const fs::path temporary = g_folder->Path() / "temporary";
    fs::create_directory(temporary);
    const TemporaryFolderVariable variable(temporary);

    std::vector<wxString> messages;
    // The save dialog runs; should it not close by itself, a timer ends it so that the test fails. The timer
    // goes with the test: the dialog does not outlive the export it belongs to.
    wxDialog* saving = nullptr;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&saving](wxTimerEvent&) {
        if (saving && saving->IsModal()) {
            ADD_FAILURE() << "the for-print save dialog stayed open";
            saving->EndModal(wxID_CANCEL);
        }
    });
    ScopedDialogHandler handler([&messages, &saving, &watcher](wxDialog* dialog) {
        if (const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back(box->GetMessage());
            return static_cast<int>(wxID_OK);
        }
        saving = dialog;
        watcher.StartOnce(30000);
        return static_cast<int>(wxID_NONE);
    });
    wxString first;
    wxString second;
    wxFrame* frame = nullptr;
    ASSERT_TRUE(App().ExportToTempTiff(first, frame));
    ASSERT_TRUE(App().ExportToTempTiff(second, frame));
    watcher.Stop();
    saving = nullptr;
    EXPECT_EQ(frame, &Frame());
    EXPECT_NE(first, second);
    EXPECT_TRUE(wxFileName(first).GetFullName().StartsWith("ov")) << first;
    EXPECT_EQ(doc.GetOutputFileName(), keptOutput);
    EXPECT_TRUE(doc.HasCrop());
    EXPECT_EQ(doc.GetSizeValue(kSlotWidth), 50);
    EXPECT_TRUE(messages.empty());

    ImageDoc whole;
    whole.SetLoadPixelType(doc.GetLoadPixelType());
    ASSERT_TRUE(whole.SetInputFile(doc.GetFilename(), SourceKind::kFile));
    whole.SetRotation(90);
    const ImageHandle shown = whole.GetTransformedImage();
    const StreamPtr stream(OpenFileStream(first.utf8_str(), kOpenRead));
    ASSERT_TRUE(stream);
    const ImageHandle saved = LoadImageFile(stream.get(), kPixelFormatRGB32);
    ASSERT_TRUE(saved.IsOk() && shown.IsOk());
    ASSERT_EQ(saved.GetWidth(), shown.GetWidth());
    ASSERT_EQ(saved.GetHeight(), shown.GetHeight());
    EXPECT_GT(shown.GetHeight(), shown.GetWidth()) << "the example is wider than high: turned, it is higher";
    // At its own size the method changes the pixels a little, the wrong way round a great deal.
    const auto meanDifference = [&shown, &saved](bool halfTurned) {
        const int width = shown.GetWidth();
        const int height = shown.GetHeight();
        double sum = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* a = shown.GetRow(y) + 4 * x;
                const std::uint8_t* b =
                    halfTurned ? saved.GetRow(height - 1 - y) + 4 * (width - 1 - x) : saved.GetRow(y) + 4 * x;
                sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            }
        }
        return sum / (3.0 * width * height);
    };
    EXPECT_LT(meanDifference(false), 0.25 * meanDifference(true));

    const std::uint64_t limit = GetImageMemoryLimit();
    SetImageMemoryLimit(1024);
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK, "Out of memory");
    wxString failed;
    EXPECT_FALSE(App().ExportToTempTiff(failed, frame));
    SetImageMemoryLimit(limit);
    EXPECT_EQ(failed, wxString());
    EXPECT_EQ(prompt.Unanswered(), 0u) << "the failure is reported";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary), fs::directory_iterator()), 2);
}

TEST_F(MainWindowTest, ResizeAndPreviewFollowTheSelection) {
    const AutoPreviewRestorer restorer;
    ASSERT_TRUE(OpenAndWait(Fixture("photo.jpg")));
    Frame().SetAutoPreview(false);
    PostMenuCommand(&Frame(), kCmdAutoPreview);  // the frame view reads the item's state with the next update
    PumpEvents();
    App().GetCurrentBatch()->UpdateAllViews();
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(wxID_SAVEAS));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));
    EXPECT_TRUE(Frame().GetToolBar()->GetToolEnabled(kCmdPreview));

    PostMenuCommand(&Frame(), kCmdFirstBatch);  // Batch > New: nothing is selected
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(wxID_SAVEAS));
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(wxID_SAVEAS));
    EXPECT_FALSE(Frame().GetToolBar()->GetToolEnabled(kCmdPreview));
}

TEST_F(MainWindowTest, QuitWithAModifiedBatchCanBeCancelled) {
    PostMenuCommand(&Frame(), kCmdFirstBatch);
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
    EXPECT_FALSE(App().GetSettingsStore()->ReadBool(kSettingBatchWasOpen, written));
}

// A settings folder that cannot be written (a full disk; here a file in the folder's place) is told once, in a
// box over the window while it is still shown, and nothing is logged: not a message for each setting, nor the
// toolkit's own about its configuration file.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreToldOnceOverTheWindow) {
    namespace fs = std::filesystem;
    const fs::path folder = GetSettingsFolder().utf8_string();
    const fs::path aside = folder.string() + ".aside";
    std::error_code missing;
    fs::rename(folder, aside, missing);
    std::ofstream(folder) << "not a folder";
    {
        const LogRecorder log(wxLOG_Max);
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        prompt.AnswerMessage(wxOK, "' could not be created in the folder '" + GetSettingsFolder() + "': ");
        EXPECT_EQ(Frame().SaveSettings(false), SaveSettingsResult::kSaved);
        ASSERT_EQ(prompt.Asked().size(), 1u);
        EXPECT_EQ(prompt.Asked()[0].parent, &Frame());
        EXPECT_TRUE(prompt.Asked()[0].parentShown);
        EXPECT_FALSE(Frame().IsShown());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    }
    fs::remove(folder);
    if (!missing)
        fs::rename(aside, folder);
    Frame().Show();
}

// A batch saved under a name goes first in the recent batches when it closes, ahead of one saved before it:
// the next start reopens the batch the user worked on last.
TEST_F(MainWindowTest, ClosingASavedBatchPutsItFirstAmongTheRecentBatches) {
    const auto batchItem = [](BatchMenuItem item) { return static_cast<int>(kCmdFirstBatch) + item; };
    for (const char* name : {"older.ovb", "newer.ovb"}) {
        PostMenuCommand(&Frame(), batchItem(kBatchMenuNew));
        ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
        ASSERT_TRUE(App().GetCurrentBatch()->AddImage(Fixture("photo.jpg"), *App().GetCurrentMethod()));
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        prompt.AnswerFile(Fixture(name), 0, "Save Batch As");
        PostMenuCommand(&Frame(), batchItem(kBatchMenuSaveAs));
        ASSERT_TRUE(PumpUntil([name] { return wxFileName::FileExists(Fixture(name)); }));
        PostMenuCommand(&Frame(), batchItem(kBatchMenuClose));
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

// A prompt that answers from its script and shows each list report in the toolkit's own dialog first.
class ShowingListsPrompt : public ScriptedPrompt {
public:
    void ShowLists(const ListsReport& report) override {
        DialogPrompt().ShowLists(report);
        ScriptedPrompt::ShowLists(report);
    }
};

// A batch with entries left out: the logged problem is read first, then the opening results, in a dialog
// whose lists show every entry whole; the toolkit has nothing to complain of on the way.
TEST_F(MainWindowTest, TheOpeningResultsOfABatchShowTheirListsWhole) {
    const std::string photo = Fixture("photo.jpg").utf8_string();
    const wxString path = Fixture("left-out.ovb");
    {
        std::string text = "Version=1.1\nPathFormat=unix\n";
        const char* const options[] = {"-w 50%", "-w -5", "-w nan"};
        for (int i = 0; i < 3; ++i)
            text += "[Items/Item" + std::to_string(i) + "]\nCmd=-i \"" + photo + "\" " + options[i] + "\n";
        std::ofstream(path.utf8_string()) << text;
    }
    ShowingListsPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK, "There were problems opening the batch.").ReadLists("Batch Opening Results");
    size_t answeredFirst = 0;
    std::vector<wxString> cut;
    wxSize shownSize;
    TakeToolkitWarnings();
    ScopedDialogHandler handler([&](wxDialog* dialog) {
        answeredFirst = prompt.Asked().size();
        dialog->CallAfter([&, dialog] {
            ASSERT_TRUE(PumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
            SettleWindow(dialog);
            shownSize = dialog->GetSize();
            for (wxWindow* child : dialog->GetChildren()) {
                auto* list = dynamic_cast<wxListBox*>(child);
                if (!list || !list->IsShown())
                    continue;
                const wxSize room = list->GetClientSize();
                int height = 0;
                for (const wxString& entry : list->GetStrings()) {
                    const wxSize text = list->GetTextExtent(entry);
                    height += text.y;
                    if (text.x > room.x || height > room.y)
                        cut.push_back(entry);
                }
            }
            SaveScreenshot(dialog, "batch_opening_results");
            dialog->EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
    ASSERT_TRUE(App().OpenBatch(path, false));
    PumpEvents();
    EXPECT_EQ(handler.Count(), 1);
    EXPECT_EQ(answeredFirst, 1u) << "the logged problem is answered before the results show";
    EXPECT_EQ(cut, std::vector<wxString>{});
    EXPECT_GE(shownSize.x, Frame().GetSize().x / 2) << "sized by the window it belongs to";
    for (const std::string& warning : TakeToolkitWarnings())
        ADD_FAILURE() << warning;
    EXPECT_EQ(App().GetCurrentBatch()->GetEntryCount(), 1u);
    App().GetCurrentBatch()->Modify(false);
}

TEST_F(MainWindowTest, NewBatchShowsTheBatchPanelAndQuitRemembersIt) {
    PostMenuCommand(&Frame(), kCmdFirstBatch);  // Batch > New
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    EXPECT_TRUE(Frame().GetBatchView()->GetPanel()->IsShown());
    EXPECT_EQ(App().GetSelectionCount(), 0u);
    SettleWindow(&Frame());
    const int batchHeight = Frame().GetBatchView()->GetPanel()->GetSize().y;
    EXPECT_GE(batchHeight, Frame().GetBatchView()->GetPanel()->GetMinSize().y);
    SaveScreenshot(&Frame(), "main_window_batch");

    // What a close that may be vetoed writes, without closing the window the other tests use.
    ASSERT_EQ(Frame().SaveSettings(false), SaveSettingsResult::kSaved);
    App().WriteBoolSetting(kSettingBatchWasOpen, App().IsBatchMode());
    EXPECT_TRUE(App().ReadBoolSetting(kSettingBatchWasOpen, false));
    const auto config = OpenProductConfig();
    ASSERT_TRUE(config);
    config->SetPath("/Recent Images");
    wxString first;
    EXPECT_TRUE(config->Read("file1", &first));
    EXPECT_TRUE(wxFileName(first).IsAbsolute());
    // The later tests, also of a repeated run, find the entry unwritten, as after a first start.
    const wxString& group = GetSettingsNames().productGroup;
    config->SetPath(group.empty() ? wxString("/") : group);
    EXPECT_TRUE(config->DeleteEntry(App().GetSettingsStore()->GetKey(kSettingBatchWasOpen)));
    Frame().Show();
}

}  // namespace
