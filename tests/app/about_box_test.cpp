/*
 * Opens the about box twice through a dialog handler that works from inside the modal loop: it
 * checks the dialog's type, captures it in the first round, follows a link and cancels. Afterwards
 * the test checks the title, the URLs the browser launcher received, and that the in-memory logo
 * is gone.
 */
#include "app/about_box.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/filesys.h>
#include <wx/html/htmlwin.h>

#include "app/core/browser.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/screenshot.h"

namespace {

TEST(AboutBox, ShowsTwiceWithItsTitleAndOpensLinksInTheBrowser) {
    std::vector<wxString> opened;
    // Nothing is launched: each URL is only recorded, and the failure argument is ignored.
    ScopedBrowserLauncher browser([&](const wxString& url, const BrowserFailure&) { opened.push_back(url); });
    for (int round = 0; round < 2; ++round) {
        wxString title;
        ScopedDialogHandler handler([&](wxDialog* dialog) {
            title = dialog->GetTitle();
            // The deferred call runs once the dialog's modal loop is going, so EndModal has a loop
            // to end; the handler returns wxID_NONE, as the batch tests do, so that the dialog is
            // still shown.
            dialog->CallAfter([dialog, round] {
                auto* about = dynamic_cast<AboutDialog*>(dialog);
                ASSERT_NE(about, nullptr);
                SettleWindow(dialog);
                if (round == 0) {
                    EXPECT_NE(SaveScreenshot(dialog, "about_box"), "");
                }
                about->GetPageWindow()->OnLinkClicked(wxHtmlLinkInfo("https://www.wxwidgets.org"));
                dialog->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        ShowAboutBox(nullptr, "Orvale Professional", "1.2.8");
        EXPECT_EQ(handler.Count(), 1);
        EXPECT_EQ(title, "About Orvale Professional 1.2.8");
        wxFileSystem files;
        // A logo left registered under the memory: filesystem would open here; after each round it
        // must not.
        std::unique_ptr<wxFSFile> leftover(files.OpenFile("memory:about.png"));
        EXPECT_EQ(leftover, nullptr) << "the logo is gone once the box is closed";
    }
    // One link is followed per round, so two URLs, both the same.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://www.wxwidgets.org");
}

}  // namespace
