/*
 * Tests the About box that ShowAboutBox opens as a modal dialog. A ScopedDialogHandler sees each
 * dialog as it opens and queues its checks with CallAfter, so they run from the event loop while
 * the dialog is showing. The queued work reads the page, may save a screenshot and ends the dialog
 * with EndModal, which lets ShowAboutBox return. The first test also replaces the browser launcher
 * with one that records each URL instead of opening it. The second test switches the interface
 * language and sets it back at its end.
 */
#include "app/ui/help/about_dialog.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/datetime.h>
#include <wx/filesys.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>

#include "app/core/help/about_page.h"
#include "app/core/help/browser.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/translate.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/screenshot.h"

namespace {

TEST(AboutBox, ShowsTwiceWithItsTitleAndOpensLinksInTheBrowser) {
    std::vector<wxString> opened;
    ScopedBrowserLauncher browser([&](const wxString& url, const BrowserFailure&) { opened.push_back(url); });
    // Two rounds check that the box opens again after it has been closed and that each closing
    // removes the logo.
    for (int round = 0; round < 2; ++round) {
        wxString title;
        ScopedDialogHandler handler([&](wxDialog* dialog) {
            title = dialog->GetTitle();
            dialog->CallAfter([dialog, round] {
                auto* about = dynamic_cast<AboutDialog*>(dialog);
                ASSERT_NE(about, nullptr);
                SettleWindow(dialog);
                // The screenshot is taken only once, on the first round.
                if (round == 0) {
                    EXPECT_NE(SaveScreenshot(dialog, "about_box"), "");
                }
                // A link click goes straight to the page window, and the recording launcher should
                // receive it.
                about->GetPageWindow()->OnLinkClicked(wxHtmlLinkInfo("https://www.wxwidgets.org"));
                dialog->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        ShowAboutBox(nullptr, "Orvale Professional", "1.2.8");
        EXPECT_EQ(handler.Count(), 1);
        EXPECT_EQ(title, "About Orvale Professional 1.2.8");
        wxFileSystem files;
        // OpenFile gives null when the memory file system holds no about.png, so any other result
        // means the logo outlived the box.
        std::unique_ptr<wxFSFile> leftover(files.OpenFile("memory:about.png"));
        EXPECT_EQ(leftover, nullptr) << "the logo is gone once the box is closed";
    }
    // One recorded URL per round.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://www.wxwidgets.org");
}

// The page's cells that run past its visible width: text cut off at the window's edge.
std::vector<wxString> CellsPastTheEdge(wxHtmlWindow* page) {
    std::vector<wxString> cut;
    const wxHtmlContainerCell* root = page->GetInternalRepresentation();
    const int width = page->GetClientSize().x;
    // Walks every terminal cell, such as a word or an image, from the first to the last.
    for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell)
        if (cell->GetAbsPos().x + cell->GetWidth() > width)
            cut.push_back(cell->ConvertToText(nullptr));
    // Empty when every line fits, so the comparison with an empty vector prints the cut texts on
    // failure.
    return cut;
}

// The release date's month is the interface language's, and every line of the page fits its width: Chinese
// and Japanese, written without spaces, wrap between characters. Screenshots of each go to build/screenshots.
TEST(AboutBox, TheReleaseMonthIsInTheInterfaceLanguageAndEveryLineFits) {
    // Kept so that the language can be set back after the loop.
    const int previous = GetCurrentLanguage();
    wxString englishMonth;  // the build date's: "Dec 14 2026"
    for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month) {
        const wxString name = wxDateTime::GetEnglishMonthName(static_cast<wxDateTime::Month>(month));
        // Matches the build date's three-letter month to its full English name, so that "Mar"
        // picks "March".
        if (name.StartsWith(GetBuildDate().Left(3)))
            englishMonth = name;
    }
    // Without a match, the language checks below would test nothing.
    ASSERT_FALSE(englishMonth.empty());
    for (const char* locale : {"de_DE", "ru_RU", "ja_JP", "zh_CN", "ko_KR"}) {
        SetCurrentLanguage(FindLanguageIndex(locale, false));
        wxString page;
        std::vector<wxString> cut;
        ScopedDialogHandler handler([&](wxDialog* dialog) {
            // page and cut are filled here and read only after ShowAboutBox returns.
            dialog->CallAfter([dialog, locale, &page, &cut] {
                SettleWindow(dialog);
                wxHtmlWindow* window = static_cast<AboutDialog*>(dialog)->GetPageWindow();
                page = window->ToText();
                cut = CellsPastTheEdge(window);
                EXPECT_NE(SaveScreenshot(dialog, wxString("about_box_") + locale), "");
                dialog->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        ShowAboutBox(nullptr, "Orvale Professional", "1.2.8");
        EXPECT_TRUE(page.Contains(Translate(englishMonth))) << locale << ": " << page;
        // This passes only while each of these languages translates the month to something other
        // than its English name.
        EXPECT_FALSE(page.Contains(englishMonth)) << locale;
        EXPECT_EQ(cut, std::vector<wxString>{}) << locale;
    }
    SetCurrentLanguage(previous);
}

}  // namespace
