// The second process of the session, started after the first one quit: it finds the language, the batch
// and the choices of the first, then opens the help, the about box and an update check. Its steps, too, run in
// order from one test.
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

#include "app/core/help/browser.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/main_window/toolbar_mode.h"
#include "app/core/updates/service_address.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/updates/update_message_dialog.h"
#include "documents/batch_doc.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/config_scope.h"
#include "session_support.h"
#include "support/app_core/loopback_http_server.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/window_search.h"

namespace acceptance {
namespace {

using namespace std::chrono_literals;

wxString Path(const fs::path& path) { return wxString::FromUTF8(path.string()); }

// The browser's stand-in: an xdg-open first on the PATH that writes down each address it is given.
class RecordingBrowser {
public:
    RecordingBrowser() {
        const fs::path bin = Home() / "bin";
        fs::create_directories(bin);
        const fs::path script = bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Log().string() << "'\n";
        chmod(script.c_str(), 0755);
        fs::remove(Log());
        const char* path = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    static fs::path Log() { return Home() / "xdg-open.log"; }
    static std::vector<std::string> Addresses() {
        std::ifstream log(Log());
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
};

class SecondSession : public testing::Test {
protected:
    // The steps, in the order the session takes them.
    void TheRestartKeepsTheLanguageTheBatchAndTheChoices();
    void HelpAboutAndAnUpdateCheck();
};

void SecondSession::TheRestartKeepsTheLanguageTheBatchAndTheChoices() {
    ASSERT_TRUE(PumpUntil([] { return Frame().IsShownOnScreen(); }));
    // The photo removed before the first run is missing from the reopened batch, and the user is told so.
    {
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        prompt.AnswerMessage(wxOK, "gulls.jpg");
        // Logged errors are shown when the program is next idle.
        ASSERT_TRUE(PumpUntil(
            [&] {
                wxTheApp->ProcessIdle();
                return prompt.Unanswered() == 0;
            },
            20s));
    }
    wxMenuBar& menus = *Frame().GetMenuBar();
    EXPECT_EQ(menus.GetMenuLabelText(0), "Datei");
    EXPECT_EQ(menus.GetMenuLabelText(1), "Bearbeiten");
    // The batch that was open, as it was saved at the quit: the entry whose photo went is dropped.
    ASSERT_TRUE(App().IsBatchMode());
    EXPECT_EQ(App().GetCurrentBatch()->GetFilename(), Path(Home() / "holiday.ovb"));
    EXPECT_EQ(App().GetCurrentBatch()->GetEntryCount(), CommandLines(Home() / "holiday.ovb").size() - 1);
    // Auto Preview, the units, the output format, the tool bar and the recent lists.
    EXPECT_FALSE(Frame().IsAutoPreview());
    EXPECT_FALSE(menus.GetMenu(4)->IsChecked(kCmdAutoPreview));
    EXPECT_EQ(App().GetPixelUnit(), kUnitPercent);
    EXPECT_EQ(App().GetPrintUnit(), kUnitCm);
    EXPECT_EQ(App().GetDensityUnit(), kUnitDpi);
    wxString format;
    EXPECT_TRUE(App().ReadStringSetting(kSettingOutputFormat, format));
    EXPECT_EQ(format.Lower(), "png");
    EXPECT_EQ(ReadStoredToolbarMode(), ToolbarStoredValue(kToolbarModeOnAgain));
    ASSERT_NE(Frame().GetToolBar(), nullptr);
    EXPECT_TRUE(Frame().GetToolBar()->HasFlag(wxTB_TEXT));
    EXPECT_EQ(App().GetRecentImages().GetHistoryFile(0), Path(StartPhoto()));
    EXPECT_EQ(App().GetRecentBatches().GetHistoryFile(0), Path(Home() / "holiday.ovb"));
    Shot(&Frame(), "main_window_german", "Main window in German after the restart, the batch reopened");
}

void SecondSession::HelpAboutAndAnUpdateCheck() {
    RecordingBrowser browser;
    PostMenuCommand(&Frame(), wxID_HELP);
    ASSERT_TRUE(PumpUntil([] { return !RecordingBrowser::Addresses().empty(); }, 20s));
    const fs::path index = Resources() / "Help" / "content" / "index_de.html";
    ASSERT_TRUE(fs::exists(index));
    // The toolkit hands xdg-open a file:// address as the file's path.
    const std::string address = BrowserAddress(Path(fs::canonical(index))).utf8_string();
    EXPECT_THAT(RecordingBrowser::Addresses().at(0), testing::AnyOf(address, fs::canonical(index).string()));

    {
        ModalScripts dialogs({[](wxDialog& dialog) {
            return std::vector<Stage>{{"shown", [] { return true; },
                                       [&dialog] {
                                           Shot(&dialog, "about_box", "About box (German)");
                                           for (wxWindow* child : dialog.GetChildren())
                                               if (auto* button = dynamic_cast<wxButton*>(child)) {
                                                   EXPECT_TRUE(ShowsItsOwnLabel(button)) << button->GetLabel();
                                               }
                                           dialog.EndModal(wxID_OK);
                                       }}};
        }});
        PostMenuCommand(&Frame(), wxID_ABOUT);
        ASSERT_TRUE(PumpUntil([&] { return dialogs.AllDone(); }, 20s));
    }

    // An update check against a service on this machine: a newer version with details, whose page the
    // browser is then given.
    LoopbackHttpServer server({LoopbackHttpServer::Reply(
        200,
        "latestversion=1.3\npage=http://127.0.0.1:$PORT/download\ninfo=Faster previews<br>Sharper enlargements\n")});
    {
        const auto config = OpenProductConfig();
        ASSERT_TRUE(config);
        config->Write(kServiceAddressKey, server.Address());
        config->Flush();
    }
    ASSERT_EQ(ReadServiceAddress(), server.Address());
    {
        ModalScripts dialogs({[](wxDialog& dialog) {
            auto* update = dynamic_cast<UpdateMessageDialog*>(&dialog);
            EXPECT_NE(update, nullptr);
            return std::vector<Stage>{{"details", [] { return true; },
                                       [update] {
                                           // The button that is neither Yes nor No opens the details.
                                           Click(FindButton(update, "Details >>"));
                                       }},
                                      {"details shown", [update] { return update->AreDetailsShown(); },
                                       [update] {
                                           for (const char* label : {"Ja", "Nein"}) {
                                               wxButton* button = FindButton(update, label);
                                               ASSERT_NE(button, nullptr) << label;
                                               EXPECT_TRUE(ShowsItsOwnLabel(button)) << label;
                                           }
                                           Shot(update, "update_dialog_details", "Update dialog with its details open");
                                           Click(FindButton(update, "Ja"));
                                       }}};
        }});
        PostMenuCommand(&Frame(), kCmdCheckForUpdates);
        ASSERT_TRUE(PumpUntil([&] { return dialogs.AllDone(); }, 30s));
    }
    ASSERT_TRUE(PumpUntil([] { return RecordingBrowser::Addresses().size() == 2; }, 20s));
    EXPECT_EQ(RecordingBrowser::Addresses().at(1), (server.Address() + "/download").utf8_string());
    EXPECT_EQ(server.RequestLines().size(), 1u);
}

TEST_F(SecondSession, StepsInOrder) {
    if (const std::string skipped = WhySessionIsSkipped(2); !skipped.empty())
        GTEST_SKIP() << skipped;
    RunSessionSteps({
        {"Step6_TheRestartKeepsTheLanguageTheBatchAndTheChoices",
         [this] { TheRestartKeepsTheLanguageTheBatchAndTheChoices(); }},
        {"Step7_HelpAboutAndAnUpdateCheck", [this] { HelpAboutAndAnUpdateCheck(); }},
    });
}

}  // namespace
}  // namespace acceptance
