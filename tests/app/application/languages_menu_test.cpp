/*
 * Checks the languages submenu. A fixture stores English (GB), builds a frame whose Options menu
 * holds the submenu, and answers prompts from a script. Choosing a language stores it for the next
 * start only when the restart message is accepted. The tick follows the language the program runs
 * in, and the toolkit's stock labels follow the interface language.
 */
#include "app/ui/application/languages_menu_ui.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

#include "app/core/prompt/prompt.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/languages_menu.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_scope.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/event_pump.h"

namespace {

class LanguagesMenuTest : public testing::Test {
protected:
    void SetUp() override {
        WriteLanguageSetting("en_GB", true);
        MakeMenuBar();
    }
    void MakeMenuBar() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Languages");
        auto* options = new wxMenu();
        options->AppendSubMenu(CreateLanguagesMenu(), Translate("Languages"));
        auto* bar = new wxMenuBar();
        bar->Append(options, Translate("Options"));
        m_frame->SetMenuBar(bar);
        // DestroyMenuBar clears the top window again before it destroys the frame.
        wxTheApp->SetTopWindow(m_frame);
    }
    void TearDown() override {
        // The menu is torn down first; then the choice is reset and the language captured when the
        // fixture was built is restored.
        DestroyMenuBar();
        ResetLanguageChoice();
        SetCurrentLanguage(m_runningLanguage);
    }
    void DestroyMenuBar() {
        DestroyLanguagesMenu();
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // Pumping lets the frame's deferred destruction finish before a test builds the next menu
        // bar.
        PumpEvents();
    }

    int ItemOf(const char* code) const {
        const int language = FindLanguageIndex(code, false);
        // The menu's items are indexed by language index; at() throws for a language the menu
        // lacks.
        return GetLanguagesMenu()->items.at(language).id;
    }
    bool IsChecked(const char* code) const { return m_frame->GetMenuBar()->FindItem(ItemOf(code))->IsChecked(); }
    // As a click does: the toolkit checks the radio item, then sends its command.
    void Choose(const char* code) {
        m_frame->GetMenuBar()->FindItem(ItemOf(code))->Check(true);
        // The command is posted, so its handler runs only while events are pumped, hence the
        // PumpUntil after each Choose.
        PostMenuCommand(m_frame, ItemOf(code));
    }

    wxFrame* m_frame = nullptr;
    // Captured at construction, before SetUp or a test changes the language.
    const int m_runningLanguage = GetCurrentLanguage();
    ScriptedPrompt m_prompt;
    // Declared after m_prompt, so it is built after the prompt and destroyed before it.
    ScopedPrompt m_scoped{m_prompt};
};

TEST_F(LanguagesMenuTest, ChoosingALanguageStoresItForTheNextStart) {
    EXPECT_EQ(m_frame->GetMenuBar()->FindItem(ItemOf("de_DE"))->GetItemLabelText(), "Deutsch");
    EXPECT_TRUE(IsChecked("en_GB"));
    m_prompt.AnswerMessage(wxOK, "Programmstart");  // told in the chosen language
    Choose("de_DE");
    ASSERT_TRUE(PumpUntil([this] { return m_prompt.Unanswered() == 0; }));
    EXPECT_TRUE(IsChecked("de_DE"));
    EXPECT_EQ(ReadLanguageSetting("none"), "de_DE");
    EXPECT_EQ(GetCurrentLanguage(), 0);  // the running program keeps its language
}

// The program started in a language other than the first of the menu: the menu is made with that
// language's item ticked.
TEST_F(LanguagesMenuTest, TicksTheLanguageTheProgramRunsIn) {
    for (const char* code : {"de_DE", "ja_JP", "ru_RU"}) {
        DestroyMenuBar();
        SetCurrentLanguage(FindLanguageIndex(code, false));
        MakeMenuBar();
        EXPECT_TRUE(IsChecked(code)) << code;
    }
}

TEST_F(LanguagesMenuTest, DeclinedChoiceChecksTheLanguageInUseAgain) {
    // Cancel declines the restart, so nothing is stored and the tick must return to English.
    m_prompt.AnswerMessage(wxCANCEL);
    Choose("fr_FR");
    ASSERT_TRUE(PumpUntil([this] { return m_prompt.Unanswered() == 0; }));
    EXPECT_TRUE(IsChecked("en_GB"));
    EXPECT_FALSE(IsChecked("fr_FR"));
    EXPECT_EQ(ReadLanguageSetting("none"), "en_GB");
}

TEST(ToolkitCatalogTest, StockLabelsFollowTheInterfaceLanguage) {
    const int previous = GetCurrentLanguage();
    SetCurrentLanguage(FindLanguageIndex("de_DE", false));
    LoadToolkitCatalog();
    const wxString cancel = wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS);
    // The language and the catalog are restored before the assertions, so that a failed
    // expectation does not leave German active for later tests.
    SetCurrentLanguage(previous);
    LoadToolkitCatalog();
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), "Cancel");
}

}  // namespace
