// The program started as users start it, each start a process of its own run by ctest (see
// ORVALE_PROCESS_STEP): with a file named relative to the working folder, with a broken settings file and a
// FIFO given as the file, with settings files that cannot be set aside or are folders, with settings files behind
// links that are not followed or lead to /dev/null, with "--noversion" ahead
// of a start-mode switch, on a system whose language is German, and with German chosen on an English one and in a
// session without LANG.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <locale.h>
#include <set>
#include <string>
#include <vector>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/method_view.h"
#include "app/ui/method/value_setting_row.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "documents/batch_doc.h"
#include "documents/image_doc.h"
#include "foundation/settings/config_scope.h"
#include "start_step/process_step.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/menu_mnemonics.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/window_search.h"
#include "support/foundation/installed_locale.h"

namespace {

// The file the first run was given as "sub/photo.png", from the working folder both runs start in.
wxString GivenPhoto() { return wxString::FromUTF8((std::filesystem::current_path() / "sub" / "photo.png").c_str()); }

TEST(GivenFileTest, FirstRunOpensTheRelativePathInsteadOfTheExample) {
    if (!IsProcessStep("given-file-1"))
        GTEST_SKIP() << "the first of two processes (ORVALE_PROCESS_STEP=given-file-1)";
    OrvaleApp& app = wxGetApp();
    ASSERT_TRUE(PumpUntil([&app] { return app.GetMainFrame()->GetTitle() == "photo.png"; }));
    PumpEvents();  // whatever else start-up queued
    EXPECT_EQ(app.GetMainFrame()->GetTitle(), "photo.png");
    EXPECT_FALSE(app.IsBatchMode());
    ASSERT_NE(app.GetSelectedImageDoc(), nullptr);
    EXPECT_EQ(app.GetSelectedImageDoc()->GetFilename(), GivenPhoto());
    // The example image would have joined the recent images had it opened.
    ASSERT_EQ(app.GetRecentImages().GetCount(), 1u);
    EXPECT_EQ(app.GetRecentImages().GetHistoryFile(0), GivenPhoto());

    PostMenuCommand(app.GetMainFrame(), wxID_EXIT);
    EXPECT_TRUE(PumpUntil([&app] { return app.GetTopWindow() == nullptr || !app.GetTopWindow()->IsShown(); }));
}

TEST(GivenFileTest, SecondRunFindsTheAbsolutePathAmongTheRecentImages) {
    if (!IsProcessStep("given-file-2"))
        GTEST_SKIP() << "the second of two processes (ORVALE_PROCESS_STEP=given-file-2)";
    const auto config = OpenProductConfig();
    ASSERT_TRUE(config);
    config->SetPath("/Recent Images");
    std::vector<wxString> stored;
    for (int i = 1; i <= 9; ++i) {
        const wxString path = config->Read(wxString::Format("file%d", i));
        if (!path.empty())
            stored.push_back(path);
    }
    EXPECT_EQ(stored, std::vector<wxString>{GivenPhoto()});
}

// A settings file nesting groups far deeper than the toolkit can free (and saying that a batch as deep was
// open), and a FIFO as the given file: the program starts with its defaults, tells once that the file was set
// aside and that the FIFO could not be opened and why, opens nothing and never blocks on the FIFO.
TEST(BrokenSettingsTest, TheFileIsSetAsideAndTheFifoIsNotOpened) {
    if (!IsProcessStep("broken-settings"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=broken-settings)";
    const std::filesystem::path home = std::getenv("ORVALE_TEST_HOME");
    const std::filesystem::path settings = home / ".config" / "Quorbel" / "Orvale Professional.conf";
    OrvaleApp& app = wxGetApp();
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK, wxString::FromUTF8(settings.string() + ".broken"));
    prompt.AnswerMessage(wxOK, wxString::FromUTF8("It is not a regular file.\nCould not open file '" +
                                                  (home / "fifo.png").string() + "'."));
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));
    PumpEvents();
    EXPECT_EQ(prompt.Asked().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(settings.string() + ".broken"));
    EXPECT_FALSE(app.IsBatchMode());
    EXPECT_EQ(app.GetSelectionCount(), 0u);  // neither the FIFO nor the example image
    EXPECT_EQ(app.GetRecentBatches().GetCount(), 0u);
}

// Settings files the program must not read: each is set aside, or, where its ".broken" name is taken, left as
// it is; the user is told once per file, in the program's own words, and nothing else. The program quits
// without a crash (a deep header read by the toolkit would overflow its stack as the settings go), writes its
// settings at quit into a new file only, and leaves no temporary file of the toolkit's.
void ExpectHostileSettingsHandled(const std::filesystem::path& movedFile, const std::filesystem::path& leftFile) {
    OrvaleApp& app = wxGetApp();
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK).AnswerMessage(wxOK);
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));
    PumpEvents();
    const std::string moved = "It has been set aside as '" + movedFile.string() + ".broken'";
    const std::string left =
        "'" + leftFile.string() + "' could not be read safely, nor set aside as '" + leftFile.string() + ".broken'";
    ASSERT_EQ(prompt.Asked().size(), 2u);
    // The two notices come in the order the files were first read.
    const auto told = [&prompt](const std::string& part) {
        return std::any_of(prompt.Asked().begin(), prompt.Asked().end(), [&part](const auto& question) {
            return question.message.utf8_string().find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(told(moved)) << moved;
    EXPECT_TRUE(told(left)) << left;

    // The language an unread Common file names (German) is not taken.
    EXPECT_NE(app.GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), "Datei");

    PostMenuCommand(app.GetMainFrame(), wxID_EXIT);
    ASSERT_TRUE(PumpUntil([&app] { return app.GetTopWindow() == nullptr || !app.GetTopWindow()->IsShown(); }));
    PumpEvents();
    EXPECT_EQ(prompt.Asked().size(), 2u) << "no message at quit";
    const std::filesystem::path folder = movedFile.parent_path();
    const std::set<std::string> known = {movedFile.filename().string(), movedFile.filename().string() + ".broken",
                                         leftFile.filename().string(), leftFile.filename().string() + ".broken"};
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(known.count(entry.path().filename().string())) << entry.path();
    EXPECT_FALSE(std::filesystem::exists(movedFile) && !std::filesystem::is_regular_file(movedFile));
}

TEST(HostileSettingsTest, AnUnmovableFifoIsLeftAndAnEscapedDeepHeaderSetAside) {
    if (!IsProcessStep("hostile-unmovable"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=hostile-unmovable)";
    const std::filesystem::path folder = std::filesystem::path(std::getenv("ORVALE_TEST_HOME")) / ".config" / "Quorbel";
    const std::filesystem::path product = folder / "Orvale Professional.conf";
    const std::filesystem::path common = folder / "Common.conf";
    ExpectHostileSettingsHandled(common, product);
    EXPECT_TRUE(std::filesystem::is_fifo(product));
    EXPECT_TRUE(std::filesystem::exists(product.string() + ".broken/kept.txt"));
    EXPECT_EQ(std::filesystem::file_size(common.string() + ".broken"), 300025u);
}

TEST(HostileSettingsTest, FoldersAreSetAsideOrLeftWithoutTemporaryFiles) {
    if (!IsProcessStep("hostile-folders"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=hostile-folders)";
    const std::filesystem::path folder = std::filesystem::path(std::getenv("ORVALE_TEST_HOME")) / ".config" / "Quorbel";
    const std::filesystem::path product = folder / "Orvale Professional.conf";
    const std::filesystem::path common = folder / "Common.conf";
    ExpectHostileSettingsHandled(product, common);
    EXPECT_TRUE(std::filesystem::is_regular_file(product)) << "the settings written anew at quit";
    for (const std::string& kept : {product.string() + ".broken", common.string(), common.string() + ".broken"})
        EXPECT_TRUE(std::filesystem::exists(kept + "/kept.txt")) << kept;
}

// The product's settings file starts a chain of 50 links, the Common file links to /dev/null: the program
// starts with its defaults, says once that the product's file is not used, nothing of the Common file, and at quit
// writes neither; the links and the file at the chain's end stay as they were.
TEST(LinkedSettingsTest, AChainTooLongIsToldOnceAndTheNullDeviceKeepsNothing) {
    if (!IsProcessStep("linked-settings"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=linked-settings)";
    const std::filesystem::path home = std::getenv("ORVALE_TEST_HOME");
    const std::filesystem::path folder = home / ".config" / "Quorbel";
    const std::filesystem::path product = folder / "Orvale Professional.conf";
    OrvaleApp& app = wxGetApp();
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK, "too many symbolic links");
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));
    PumpEvents();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_NE(prompt.Asked()[0].message.utf8_string().find("'" + product.string() + "' is not used"), std::string::npos)
        << prompt.Asked()[0].message;

    PostMenuCommand(app.GetMainFrame(), wxID_EXIT);
    ASSERT_TRUE(PumpUntil([&app] { return app.GetTopWindow() == nullptr || !app.GetTopWindow()->IsShown(); }));
    PumpEvents();
    EXPECT_EQ(prompt.Asked().size(), 1u) << "no message at quit";
    EXPECT_EQ(std::filesystem::read_symlink(product), "hop1");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "Common.conf"));
    EXPECT_TRUE(std::filesystem::is_character_file(folder / "Common.conf"));
    std::ifstream kept(home / "kept.conf");
    const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "OutputFormat=tif\n");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names.size(), 51u) << "the two files and 49 links, nothing set aside or written beside them";
}

// "--noversion --batch": the switch after "--noversion" still counts, and the product title that names the
// window while nothing is open carries no version number.
TEST(NoVersionTest, TitlesLeaveOutTheVersionAndTheNextSwitchCounts) {
    if (!IsProcessStep("no-version"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=no-version)";
    OrvaleApp& app = wxGetApp();
    EXPECT_TRUE(app.IsBatchMode());
    EXPECT_EQ(app.GetTitle().utf8_string(), app.GetProductName().utf8_string());

    // Batch > Close back to normal mode with nothing open: the window carries the product title.
    ASSERT_TRUE(PumpUntil([&app] { return app.GetSelectionCount() == 1; }));  // the example image
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxNO, "not in the batch");
    ASSERT_TRUE(app.CloseBatch());
    EXPECT_FALSE(app.IsBatchMode());
    EXPECT_EQ(app.GetMainFrame()->GetTitle().utf8_string(), app.GetProductName().utf8_string());
}

// LANG=de_DE.UTF-8 and no language chosen yet: the menus are German, also where no German locale is installed.
TEST(SystemLanguageTest, AGermanSystemGivesGermanMenus) {
    if (!IsProcessStep("system-german"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=system-german)";
    MainFrame& frame = *wxGetApp().GetMainFrame();
    std::vector<std::string> titles;
    for (size_t i = 0; i < frame.GetMenuBar()->GetMenuCount(); ++i)
        titles.push_back(frame.GetMenuBar()->GetMenuLabelText(i).utf8_string());
    EXPECT_EQ(titles, (std::vector<std::string>{"Datei", "Bearbeiten", "Stapel", "Optionen", "Ansicht", "Hilfe"}));
    EXPECT_EQ(MenuMnemonicFaults(frame.GetMenuBar()), std::vector<std::string>{});
    ASSERT_TRUE(PumpUntil([&frame] { return frame.GetTitle() == "example.jpg"; }));
    SettleWindow(&frame);
    SaveScreenshot(&frame, "main_window_german_normal");
}

// One of GTK's own texts as GTK looks it up for its dialogs (GLib's g_dgettext in GTK's catalogue); the library is
// the toolkit's, already loaded.
std::string ToolkitText(const char* text) {
    using Lookup = const char* (*)(const char* domain, const char* text);
    const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "g_dgettext"));
    return lookup ? lookup("gtk30", text) : "(no g_dgettext)";
}

// GTK's texts of the file chooser in German while the numbers keep their decimal point; the real chooser of Open
// Image is kept as a screenshot for looking at.
void ExpectGermanToolkitTexts(const wxString& screenshot) {
    EXPECT_EQ(ToolkitText("_Cancel"), "_Abbrechen");
    EXPECT_EQ(ToolkitText("_Open"), "\xc3\x96_ffnen");
    EXPECT_EQ(ToolkitText("Other Locations"), "Andere Orte");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(wxString::Format("%.1f", 2.5), "2.5");

    DialogPrompt toolkitDialogs;
    ScopedPrompt scoped(toolkitDialogs);
    bool shown = false;
    // The chooser's ShowModal enters the hook twice (its own and the dialog's): kept once.
    ScopedDialogHandler handler([&](wxDialog* dialog) {
        if (!dialog->IsKindOf(wxCLASSINFO(wxFileDialog)) || shown)
            return static_cast<int>(wxID_NONE);
        shown = true;
        dialog->CallAfter([dialog, screenshot] {
            // The toolkit's own dialog: the whole screen shows it, over the main window.
            if (PumpUntil([dialog] { return dialog->IsShownOnScreen(); }) && SettleWindow(dialog))
                CaptureScreen(wxRect(wxPoint(), wxGetDisplaySize()))
                    .SaveFile(ScreenshotFolder() + "/" + screenshot + ".png", wxBITMAP_TYPE_PNG);
            dialog->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    });
    PostMenuCommand(wxGetApp().GetMainFrame(), wxID_OPEN);
    EXPECT_TRUE(PumpUntil([&] { return shown && !wxTheApp->HasPendingEvents(); }));
}

// The same German system: GTK's own texts, the file chooser's buttons and places, are German too.
TEST(SystemLanguageTest, AGermanSystemGivesTheToolkitsTextsInGerman) {
    if (!IsProcessStep("system-german"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=system-german)";
    if (!HasLocale("de_DE.UTF-8"))
        SKIP_OR_FAIL_WITHOUT_LOCALE("de_DE.UTF-8");
    ExpectGermanToolkitTexts("file_chooser_german");
}

// German chosen under Options > Languages on a system whose language is English (LANG=C.UTF-8): the menus and
// GTK's own texts are German.
TEST(ChosenLanguageTest, GermanChosenOnAnEnglishSystemGivesTheToolkitsTextsInGerman) {
    if (!IsProcessStep("chosen-german"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=chosen-german)";
    if (!HasLocale("de_DE.UTF-8"))
        SKIP_OR_FAIL_WITHOUT_LOCALE("de_DE.UTF-8");
    EXPECT_EQ(wxGetApp().GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), "Datei");
    ExpectGermanToolkitTexts("file_chooser_chosen_german");
}

// German chosen in a session without LANG, where the C locale's characters are ASCII: the system's own texts,
// which the program shows as the reasons of its messages, keep their umlauts.
TEST(ChosenLanguageTest, GermanChosenWithoutLangKeepsTheUmlautsOfTheSystemsTexts) {
    if (!IsProcessStep("chosen-german-plain"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=chosen-german-plain)";
    if (!HasLocale("de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale (make test-locales, then LOCPATH=build/locale)";
    EXPECT_EQ(wxGetApp().GetMainFrame()->GetMenuBar()->GetMenuLabelText(0), "Datei");
    EXPECT_EQ(wxSysErrorMsgStr(ENOSPC).utf8_string(),
              "Auf dem Ger\xC3\xA4t ist kein Speicherplatz mehr verf\xC3\xBCgbar");
    EXPECT_EQ(wxSysErrorMsgStr(EFBIG).utf8_string(), "Die Datei ist zu gro\xC3\x9F");
    EXPECT_EQ(ToolkitText("_Open"), "\xc3\x96_ffnen");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// LANG=ru_RU.UTF-8, started in batch mode: Russian menus with Cyrillic mnemonics; the example image joins the
// batch, and its row is selected, for the screenshot.
TEST(SystemLanguageTest, ARussianSystemGivesRussianMenusWithMnemonics) {
    if (!IsProcessStep("system-russian"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=system-russian)";
    OrvaleApp& app = wxGetApp();
    MainFrame& frame = *app.GetMainFrame();
    EXPECT_EQ(frame.GetMenuBar()->GetMenuLabel(0).utf8_string(), "&Файл");
    EXPECT_EQ(MenuMnemonicFaults(frame.GetMenuBar()), std::vector<std::string>{});
    ASSERT_TRUE(app.IsBatchMode());
    ASSERT_TRUE(PumpUntil([&app] { return app.GetSelectionCount() == 1; }));  // the example image
    PostMenuCommand(&frame, static_cast<int>(kCmdFirstBatch) + kBatchMenuAddPendingImage);
    ASSERT_TRUE(PumpUntil([&app] { return app.GetCurrentBatch()->GetEntryCount() == 1; }));
    frame.GetBatchView()->SetItemSelected(0, true);
    ASSERT_TRUE(PumpUntil([&app] { return app.GetSelectionCount() == 1; }));
    SettleWindow(&frame);
    SaveScreenshot(&frame, "main_window_russian_batch");
}

// The same Russian system with the method's details open: every slider's range ends within the panels'
// column, clear of its vertical scroll bar, drawn over the content or beside it.
TEST(SystemLanguageTest, ARussianSystemShowsTheMethodDetailsWhole) {
    if (!IsProcessStep("system-russian"))
        GTEST_SKIP() << "a process of its own (ORVALE_PROCESS_STEP=system-russian)";
    MainFrame& frame = *wxGetApp().GetMainFrame();
    auto* chooser = dynamic_cast<MethodChoicebook*>(wxWindow::FindWindowById(kCmdMethodChooser, &frame));
    ASSERT_NE(chooser, nullptr);
    auto* page = dynamic_cast<MethodPage*>(chooser->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    if (!page->AreDetailsShown())
        Click(page->GetDetailsButton());
    ASSERT_TRUE(PumpUntil([page] { return page->AreDetailsShown(); }));
    SettleWindow(&frame);
    const wxWindow* column = chooser->GetParent();
    while (column && !dynamic_cast<const wxScrolledWindow*>(column))
        column = column->GetParent();
    ASSERT_NE(column, nullptr);
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, column);
    const int clear = column->GetScreenPosition().x + column->GetSize().x - bar;
    int rows = 0;
    for (int k = 0; k < page->GetWidgetCount(); ++k) {
        const auto* row = dynamic_cast<const ValueSettingRow*>(page->GetWidget(k));
        if (!row || !row->GetMaxText()->IsShown())
            continue;
        ++rows;
        const wxStaticText* end = row->GetMaxText();
        EXPECT_LE(end->GetScreenPosition().x + end->GetSize().x, clear) << end->GetLabel().utf8_string();
    }
    EXPECT_GT(rows, 0);
    SaveScreenshot(&frame, "method_details_russian");
}

}  // namespace
