/*
 * Tests how the program picks and changes its language. FindLanguageIndex maps a locale code to a
 * table index, and ChooseStartupLanguage picks from a given code, a stored setting or the locale
 * environment. ChangeLanguage shows a prompt and stores the choice for the next start, leaving the
 * running language as it is. Fixture tests run in a temporary configuration home with the
 * translation state reset, and ScopedLocaleEnv decides which variable is looked at.
 */
#include "foundation/i18n/language_choice.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "foundation/i18n/i18n_test_support.h"
#include "foundation/settings/config_scope.h"
#include "support/foundation/temp_config_home.h"

namespace {

// These are the two prompt styles: an OK notice when the system encoding can show the language,
// and a Yes/No warning when it cannot.
constexpr long kInformation = wxOK | wxICON_INFORMATION | wxCENTRE;
constexpr long kQuestion = wxYES_NO | wxICON_EXCLAMATION | wxCENTRE;

// Matching ignores case. A code whose language part alone matches (de_AT, de) is accepted. No
// match gives -1, or English 0 when the second argument asks for a fallback; an empty or
// one-letter code matches nothing.
TEST(FindLanguageIndexTest, ExactCodeThenLanguageThenFallback) {
    EXPECT_EQ(FindLanguageIndex("de_DE", false), 2);
    EXPECT_EQ(FindLanguageIndex("DE_de", false), 2);
    EXPECT_EQ(FindLanguageIndex("de_AT", false), 2);
    EXPECT_EQ(FindLanguageIndex("de", false), 2);
    EXPECT_EQ(FindLanguageIndex("ZH_cn", false), 16);
    EXPECT_EQ(FindLanguageIndex("en_US", false), 0);
    EXPECT_EQ(FindLanguageIndex("pt_BR", false), -1);
    EXPECT_EQ(FindLanguageIndex("pt_BR", true), 0);
    EXPECT_EQ(FindLanguageIndex("", false), -1);
    EXPECT_EQ(FindLanguageIndex("d", false), -1);
}

class LanguageChoiceTest : public TempConfigHome {
protected:
    TranslationStateGuard m_guard;
};

// With no stored setting LANG decides, and the result also becomes the current language.
TEST_F(LanguageChoiceTest, StartupFollowsLangWhenNothingIsStored) {
    ScopedLocaleEnv german("de_DE.UTF-8");
    EXPECT_EQ(ChooseStartupLanguage(), 2);
    EXPECT_EQ(GetCurrentLanguage(), 2);
    EXPECT_STREQ(GetLanguageLocaleCode(), "de_DE");
}

// LC_ALL outranks LANG, and a bare language code with no region still matches.
TEST_F(LanguageChoiceTest, StartupFollowsLcAllAndLanguageCodesWithoutRegion) {
    ScopedLocaleEnv french("de_DE.UTF-8", "fr_FR.UTF-8");
    EXPECT_EQ(ChooseStartupLanguage(), 4);
    ScopedEnv swedish("LC_ALL", "sv");
    EXPECT_EQ(ChooseStartupLanguage(), 14);
}

// A locale that matches no language, or the C locale, leaves English, index 0.
TEST_F(LanguageChoiceTest, StartupWithAnUnknownSystemLanguageKeepsEnglish) {
    ScopedLocaleEnv unknown("xx_XX.UTF-8");
    EXPECT_EQ(ChooseStartupLanguage(), 0);
    EXPECT_EQ(GetCurrentLanguage(), 0);
}

TEST_F(LanguageChoiceTest, StartupWithTheCLocaleIsEnglish) {
    ScopedLocaleEnv c("C");
    EXPECT_EQ(ChooseStartupLanguage(), 0);
    EXPECT_EQ(GetCurrentLanguage(), 0);
}

// A stored setting outranks the environment and is matched ignoring case.
TEST_F(LanguageChoiceTest, StartupUsesTheStoredLanguage) {
    ScopedLocaleEnv german("de_DE.UTF-8");
    ASSERT_TRUE(WriteLanguageSetting("ZH_cn"));
    EXPECT_EQ(ChooseStartupLanguage(), 16);
    EXPECT_EQ(GetCurrentLanguage(), 16);
}

// A stored code that matches nothing gives English; the choice does not fall back to LANG.
TEST_F(LanguageChoiceTest, StoredLanguageWithoutMatchKeepsEnglish) {
    ScopedLocaleEnv german("de_DE.UTF-8");
    ASSERT_TRUE(WriteLanguageSetting("pt_BR"));
    EXPECT_EQ(ChooseStartupLanguage(), 0);
    EXPECT_EQ(GetCurrentLanguage(), 0);
}

// A stored en_us counts as no choice, so LANG still decides.
TEST_F(LanguageChoiceTest, StoredEnUsMeansNoChoice) {
    ScopedLocaleEnv german("de_DE.UTF-8");
    ASSERT_TRUE(WriteLanguageSetting("en_us"));
    EXPECT_EQ(ChooseStartupLanguage(), 2);
}

// A code given by the caller is used first. A later code that matches nothing returns, and keeps,
// the current language rather than English.
TEST_F(LanguageChoiceTest, StartupWithAGivenCode) {
    ScopedLocaleEnv german("de_DE.UTF-8");
    EXPECT_EQ(ChooseStartupLanguage("it_IT"), 5);
    EXPECT_EQ(ChooseStartupLanguage("pt_PT"), 0);  // no match: the current language stays
    EXPECT_EQ(GetCurrentLanguage(), 5);
}

// C.UTF-8 lets every language be displayed, so only the OK notice is shown.
TEST_F(LanguageChoiceTest, ChangeLanguageAnsweredOkWritesTheCommonFile) {
    ScopedLocaleEnv utf8("C.UTF-8", "C.UTF-8");
    RecordingPrompt prompt(wxOK);
    EXPECT_TRUE(ChangeLanguage("de_DE", prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.styles[0], kInformation);
    // Shown in the chosen language.
    EXPECT_EQ(prompt.messages[0], TranslateTo("This setting will be effective the next time the program is run.", 2));
    // The running program keeps its language; the choice is stored for the next start.
    EXPECT_EQ(GetCurrentLanguage(), 0);
    // The argument is the default returned when nothing is stored, as the cancelled case shows.
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "de_DE");
    EXPECT_NE(ReadText(CommonFile()).find("Language=de_DE"), std::string::npos);

    // Choosing the stored language again does nothing and shows nothing.
    EXPECT_TRUE(ChangeLanguage("DE_de", prompt));
    EXPECT_EQ(prompt.messages.size(), 1u);
}

// A cancelled notice stores nothing, and the common configuration file is not even created.
TEST_F(LanguageChoiceTest, ChangeLanguageCancelledStoresNothing) {
    ScopedLocaleEnv utf8("C.UTF-8", "C.UTF-8");
    RecordingPrompt prompt(wxCANCEL);
    EXPECT_FALSE(ChangeLanguage("fr_FR", prompt));
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "EN_US");
    EXPECT_FALSE(std::filesystem::exists(CommonFile()));
}

// Under the C locale the small table's Cyrillic texts cannot be shown, so a Yes/No question is
// asked in the target language with its native name in place of %s. No changes nothing, and Yes
// stores the code.
TEST_F(LanguageChoiceTest, LanguageTheSystemCannotDisplayAsksYesOrNo) {
    SmallTable small;
    SetTranslationTable(&small.table);
    ScopedLocaleEnv ascii("C", "C");

    RecordingPrompt no(wxNO);
    EXPECT_FALSE(ChangeLanguage("ru_RU", no));
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_EQ(no.styles[0], kQuestion);
    // In Russian, with the language's own name.
    EXPECT_EQ(no.messages[0], Utf8("\xd0\x92\xd1\x8b\xd0\xb1\xd1\x80\xd0\xb0\xd1\x82\xd1\x8c "
                                   "\xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9?\r\r\xd0\x94\xd0\xb0?"));
    EXPECT_EQ(GetCurrentLanguage(), 0);
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "EN_US");

    RecordingPrompt yes(wxYES);
    EXPECT_TRUE(ChangeLanguage("ru_RU", yes));
    EXPECT_EQ(yes.styles.at(0), kQuestion);
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "ru_RU");
}

// A code outside the table is still stored exactly as given, and its notice falls back to the
// English key.
TEST_F(LanguageChoiceTest, UnknownCodeIsShownInEnglishAndStoredAsGiven) {
    ScopedLocaleEnv utf8("C.UTF-8", "C.UTF-8");
    RecordingPrompt prompt(wxOK);
    EXPECT_TRUE(ChangeLanguage("pt_BR", prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], "This setting will be effective the next time the program is run.");
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "pt_BR");
}

}  // namespace
