/*
 * Runs the update check end to end against a loopback HTTP server, with a fixed clock and a
 * recording browser and log, and checks what the user is asked, which page opens, what is logged
 * and which last-check time is stored. Before each run, the fixture's Check points the service
 * address at the server and writes an earlier check time, so a test can tell whether the run
 * recorded itself. Questions are answered either by a scripted prompt or by a dialog handler that
 * clicks the real buttons.
 */
#include "app/ui/updates/check_for_updates.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "app/core/help/browser.h"
#include "app/core/updates/http_transport.h"
#include "app/core/updates/service_address.h"
#include "app/ui/updates/update_message_dialog.h"
#include "support/app_core/loopback_http_server.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/window_search.h"
#include "support/foundation/log_recorder.h"
#include "support/foundation/temp_config_home.h"

namespace {

// The clock returns kNow during a check, and kEarlier is written beforehand, so the stored time
// shows whether the check was recorded.
constexpr std::int64_t kNow = 1700000000;
constexpr std::int64_t kEarlier = 1600000000;

class CheckForUpdatesTest : public TempConfigHome {
protected:
    void Check(const LoopbackHttpServer& server) {
        WriteProductString(kServiceAddressKey, server.Address());
        WriteLastUpdateCheckTime(kEarlier);
        // The real curl transport talks to the loopback server, and only the clock is replaced.
        const auto transport = CreateCurlTransport();
        UpdateCheckServices services;
        services.transport = transport.get();
        services.clock = [] { return kNow; };
        CheckForUpdates("Orvale Professional", "1.2.8", "", services);
    }

    LogRecorder m_log{wxLOG_Max};  // so that no log window opens
    std::vector<wxString> m_opened;
    // Pages to open are recorded instead of launched, and the failure callback is ignored.
    ScopedBrowserLauncher m_browser{[this](const wxString& url, const BrowserFailure&) { m_opened.push_back(url); }};
};

TEST_F(CheckForUpdatesTest, ANewerVersionOffersItsPageWithDetails) {
    // The page is expected at the server's own address plus /download, and the <br> in the info
    // turns into a line break in the dialog's text.
    LoopbackHttpServer server({LoopbackHttpServer::Reply(
        200, "latestversion=1.3\npage=http://127.0.0.1:$PORT/download\ninfo=Faster<br>Sharper\n")});
    bool detailsToggled = false;
    ScopedDialogHandler handler([&](wxDialog* dialog) {
        auto* update = dynamic_cast<UpdateMessageDialog*>(dialog);
        EXPECT_NE(update, nullptr);
        if (!update)
            return static_cast<int>(wxID_NO);
        // The checks run once the dialog is showing, and returning wxID_NONE leaves the dialog
        // open until Yes is clicked.
        dialog->CallAfter([update, &detailsToggled] {
            EXPECT_FALSE(update->AreDetailsShown());
            auto* text = dynamic_cast<wxTextCtrl*>(update->FindWindow("text"));
            EXPECT_TRUE(text && text->GetValue() == "Faster\nSharper\n");
            wxButton* details = FindButton(update, "Details >>");
            EXPECT_NE(details, nullptr);
            if (details) {
                Click(details);
                detailsToggled = update->AreDetailsShown() && details->GetLabel() == "<< Details";
                Click(details);
                EXPECT_FALSE(update->AreDetailsShown());
            }
            Click(FindButton(update, "Yes"));
        });
        return static_cast<int>(wxID_NONE);
    });
    Check(server);
    EXPECT_EQ(handler.Count(), 1);
    EXPECT_TRUE(detailsToggled);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], server.Address() + "/download");
    EXPECT_EQ(ReadLastUpdateCheckTime(), kNow);
}

TEST_F(CheckForUpdatesTest, WithoutDetailsAPlainQuestionDecides) {
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "latestversion=1.3\npage=http://127.0.0.1:$PORT/d\n")});
    ScriptedPrompt prompt;
    prompt.AnswerMessage(wxNO, "download page");
    ScopedPrompt scoped(prompt);
    Check(server);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CheckForUpdatesTest, TheOutcomeIsLogged) {
    // An equal version is a normal outcome that records the check, while a 404 is an error that
    // leaves the earlier time in place.
    const struct {
        std::string reply;
        wxLogLevel level;
        const char* message;
        std::int64_t checkTime;
    } cases[] = {
        {LoopbackHttpServer::Reply(200, "latestversion=1.2.8\n"), wxLOG_Message, "There are no updates.", kNow},
        {LoopbackHttpServer::Reply(404, "latestversion=1.2.8\n"), wxLOG_Error, "Unable to connect to the server.",
         kEarlier},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server({c.reply});
        // m_log spans all the cases, so each check must add exactly one new message.
        const size_t before = m_log.Messages().size();
        Check(server);
        ASSERT_EQ(m_log.Messages().size(), before + 1);
        EXPECT_EQ(m_log.Levels().back(), c.level);
        EXPECT_EQ(m_log.Messages().back(), c.message);
        EXPECT_EQ(ReadLastUpdateCheckTime(), c.checkTime);
    }
    EXPECT_TRUE(m_opened.empty());
}

// An address that is not set, or one that is not used, is told with its reason, and nothing is sent.
TEST_F(CheckForUpdatesTest, AnAddressThatIsNotUsedIsToldWhyAndNothingIsSent) {
    const struct {
        const char* address;
        const char* told;
    } cases[] = {
        {"", "UpdateServiceAddress"},
        {"http://example.com", "http:// is accepted only for this computer"},
        {"https://example.com/?q=1", "without a query or a fragment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Each case gets its own scripted prompt answered with OK, no services are passed, and
        // nothing may reach the log.
        WriteProductString(kServiceAddressKey, c.address);
        ScriptedPrompt prompt;
        prompt.AnswerMessage(wxOK, c.told);
        ScopedPrompt scoped(prompt);
        CheckForUpdates("Orvale Professional", "1.2.8", "");
        EXPECT_EQ(prompt.Asked().size(), 1u);
        EXPECT_TRUE(m_log.Messages().empty());
    }
}

}  // namespace
