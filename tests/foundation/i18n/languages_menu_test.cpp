/*
 * Tests the Languages menu model. It is built once, with one item and one consecutive command id
 * per language. It checks the current language's item, passes checks on to a view, and handles
 * item commands by prompting and storing the choice as ChangeLanguage does. The model and view are
 * global, so each test starts from TranslationStateGuard's reset in a temporary configuration
 * home.
 */
#include "foundation/i18n/languages_menu.h"

#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "foundation/i18n/i18n_test_support.h"
#include "foundation/settings/config_scope.h"
#include "support/foundation/temp_config_home.h"

namespace {

// Records the ids passed to CheckItem so that tests can see what the menu asked the view to check.
class RecordingView : public LanguagesMenuView {
public:
    void CheckItem(int id) override { checked.push_back(id); }
    std::vector<int> checked;
};

class LanguagesMenuTest : public TempConfigHome {
protected:
    TranslationStateGuard m_guard;
};

// A limit of 0, a negative limit, or one above the 17 languages gives all 17; any other limit caps
// the count.
TEST_F(LanguagesMenuTest, ItemCount) {
    EXPECT_EQ(GetLanguagesMenuItemCount(0), 17);
    EXPECT_EQ(GetLanguagesMenuItemCount(5), 5);
    EXPECT_EQ(GetLanguagesMenuItemCount(40), 17);
    EXPECT_EQ(GetLanguagesMenuItemCount(-1), 17);
}

// Ids run from firstId to firstId+16 inclusive, and the title is translated into the current
// language. A second build returns false and leaves the first menu as it was.
TEST_F(LanguagesMenuTest, BuiltOnceWithOneItemPerLanguage) {
    EXPECT_EQ(GetLanguagesMenu(), nullptr);
    SetCurrentLanguage(2);
    ASSERT_TRUE(BuildLanguagesMenu(6400, 0));
    const LanguagesMenuModel* menu = GetLanguagesMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, TranslateTo("Languages", 2));
    EXPECT_EQ(menu->firstId, 6400);
    EXPECT_EQ(menu->lastId, 6416);
    ASSERT_EQ(menu->items.size(), 17u);
    for (int language = 0; language < 17; ++language) {
        EXPECT_EQ(menu->items[language].id, 6400 + language);
        EXPECT_EQ(menu->items[language].language, language);
        EXPECT_EQ(menu->items[language].label, GetLanguageDisplayName(language));
    }
    EXPECT_EQ(menu->items[4].label, Utf8("Fran\xc3\xa7"
                                         "ais"));
    EXPECT_EQ(menu->checkedId, 6402);  // the current language

    EXPECT_FALSE(BuildLanguagesMenu(7000, 3));
    EXPECT_EQ(GetLanguagesMenu()->firstId, 6400);
}

// With a limit of 3 the ids are 100 to 102. CheckLanguageMenuItem takes a language index and
// ignores one that has no item. Command 103 lies past lastId, so it is not handled and no prompt
// appears.
TEST_F(LanguagesMenuTest, AtMostMaxCountItems) {
    ASSERT_TRUE(BuildLanguagesMenu(100, 3));
    const LanguagesMenuModel* menu = GetLanguagesMenu();
    EXPECT_EQ(menu->items.size(), 3u);
    EXPECT_EQ(menu->lastId, 102);
    RecordingView view;
    SetLanguagesMenuView(&view);
    CheckLanguageMenuItem(10);  // no item
    EXPECT_TRUE(view.checked.empty());
    CheckLanguageMenuItem(1);
    EXPECT_EQ(view.checked, std::vector<int>{101});
    EXPECT_EQ(menu->checkedId, 101);
    RecordingPrompt prompt(wxOK);
    EXPECT_FALSE(HandleLanguageMenuCommand(103, prompt));
    EXPECT_TRUE(prompt.messages.empty());
}

// Before any build nothing is handled. After a build at 500, ids 499 and 517 fall just outside
// 500..516.
TEST_F(LanguagesMenuTest, CommandsOutsideTheItemsAreNotHandled) {
    RecordingPrompt prompt(wxOK);
    EXPECT_FALSE(HandleLanguageMenuCommand(500, prompt));  // no menu yet
    ASSERT_TRUE(BuildLanguagesMenu(500, 0));
    EXPECT_FALSE(HandleLanguageMenuCommand(499, prompt));
    EXPECT_FALSE(HandleLanguageMenuCommand(517, prompt));
    EXPECT_TRUE(prompt.messages.empty());
}

// Id 508 is item 8, whose code is nl_NL. It becomes checked and stored while the running language
// stays English.
TEST_F(LanguagesMenuTest, ChoosingAnItemStoresItsLanguage) {
    ScopedLocaleEnv utf8("C.UTF-8", "C.UTF-8");
    ASSERT_TRUE(BuildLanguagesMenu(500, 0));
    RecordingPrompt prompt(wxOK);
    EXPECT_TRUE(HandleLanguageMenuCommand(508, prompt));  // Dutch
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "nl_NL");
    EXPECT_EQ(GetLanguagesMenu()->checkedId, 508);
    EXPECT_EQ(GetCurrentLanguage(), 0);
}

TEST_F(LanguagesMenuTest, DeclineChecksTheLanguageCurrentBeforeTheFirstChange) {
    SmallTable small;
    SetTranslationTable(&small.table);
    ScopedLocaleEnv ascii("C", "C");
    // German at index 1 maps to id 11 and Russian to id 12, because the menu starts at 10.
    SetCurrentLanguage(1);  // German current at start-up
    ASSERT_TRUE(BuildLanguagesMenu(10, 0));
    RecordingView view;
    SetLanguagesMenuView(&view);

    RecordingPrompt no(wxNO);
    // Declining leaves the setting unset and makes the menu re-check German through the view.
    EXPECT_TRUE(HandleLanguageMenuCommand(12, no));  // Russian: cannot be displayed
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_EQ(view.checked, std::vector<int>{11});  // German again
    EXPECT_EQ(GetLanguagesMenu()->checkedId, 11);
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "EN_US");
    EXPECT_EQ(GetCurrentLanguage(), 1);

    // An accepted change becomes the language a later decline goes back to.
    RecordingPrompt ok(wxOK);
    EXPECT_TRUE(HandleLanguageMenuCommand(10, ok));  // English
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "en_GB");
    view.checked.clear();
    EXPECT_TRUE(HandleLanguageMenuCommand(12, no));
    EXPECT_EQ(view.checked, std::vector<int>{10});
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "en_GB");
}

}  // namespace
