/*
 * Tests the HTML of the About page and its helpers. BuildAboutPage assembles a page from an
 * AboutPageContent, showing link rows only for addresses that are given and third-party notices
 * only for the bits that are set. AboutBoxTitle and GetBuildYear produce the title and the year,
 * FormatReleaseDate writes the compiler-style build date through each language's pattern, and
 * WithLineBreakChances marks break points in text without spaces. Tests that switch the current
 * interface language set the previous one back, because that setting is global.
 */
#include "app/core/help/about_page.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/translate.h"

namespace {

// Counts matches that may overlap, because each search restarts one character after the last match
// rather than after its end.
int CountOf(const wxString& text, const char* part) {
    int count = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

AboutPageContent Content() {
    AboutPageContent content;
    // Channels 1 and 2 need a leading zero, so the expected "#0102ab" shows every channel written
    // as two hex digits.
    content.background = wxColour(1, 2, 171);
    content.product = "Orvale Professional";
    content.version = "1.2.8";
    content.buildDate = "Aug  1 2006";
    return content;
}

TEST(AboutPage, TheBackgroundIsASixDigitColour) {
    const wxString page = BuildAboutPage(Content());
    EXPECT_TRUE(page.StartsWith("<html><body bgcolor=\"#0102ab\">")) << page;
    EXPECT_TRUE(page.Contains("<img src=\"memory:about.png\">"));
    EXPECT_TRUE(page.Contains("<b>Orvale Professional 1.2.8</b>"));
    EXPECT_TRUE(page.Contains("<td nowrap>Release date:</td><td>01 August 2006</td>"));
    EXPECT_TRUE(page.Contains("Copyright (c) 2006 Quorbel. Orvale Professional is protected"));
    EXPECT_TRUE(page.EndsWith("</body></html>"));
}

TEST(AboutPage, LinksAppearOnlyForAGivenServiceAndNoticesByTheirBits) {
    AboutPageContent content = Content();
    content.notices = 0;
    wxString page = BuildAboutPage(content);
    EXPECT_FALSE(page.Contains("Internet-site")) << "no row without an address";
    EXPECT_FALSE(page.Contains("Support"));
    EXPECT_TRUE(page.Contains("<a href=\"https://www.wxwidgets.org\">"));
    EXPECT_FALSE(page.Contains("Independent JPEG Group"));
    EXPECT_FALSE(page.Contains("LibTIFF"));

    content.siteAddress = "https://quorbel.example.com/";
    content.supportAddress = "https://quorbel.example.com/visit.php?page=support&product=x";
    content.notices = kAboutNoticeJpeg | kAboutNoticeTiff;
    page = BuildAboutPage(content);
    EXPECT_TRUE(page.Contains("<a href=\"https://quorbel.example.com/\">"));
    // The ampersand in the support address must appear escaped as &amp; inside the href attribute.
    EXPECT_TRUE(page.Contains("<a href=\"https://quorbel.example.com/visit.php?page=support&amp;product=x\">"));
    EXPECT_TRUE(page.Contains("<tr><td nowrap>Internet-site :</td><td><a href="));
    EXPECT_TRUE(page.Contains("<hr>This software is based in part on the work of the Independent JPEG Group"));
    EXPECT_TRUE(page.Contains("LibTIFF which is:<br><br>Copyright (c) 1988-1997 Sam Leffler<br>Copyright"));
}

TEST(AboutPage, TitleAndDates) {
    EXPECT_EQ(AboutBoxTitle("Orvale Professional", "1.2.8"), "About Orvale Professional 1.2.8");
    EXPECT_EQ(AboutBoxTitle("Orvale Professional", ""), "About Orvale Professional");
    EXPECT_EQ(GetBuildYear("Aug  1 2006"), 2006);
    EXPECT_EQ(GetBuildYear("Dec 31 2025"), 2025);
    // Each malformed input falls back to the current year: an empty string, an unknown month, an
    // impossible day, a missing year and trailing text.
    for (const char* notADate : {"", "Foo  1 2006", "Feb 30 2006", "Aug 1", "Aug  1 2006 x"})
        EXPECT_EQ(GetBuildYear(notADate), wxDateTime::GetCurrentYear()) << notADate;
    EXPECT_EQ(FormatReleaseDate("Feb 29 2024"), "29 February 2024");
    // The raw build date is compared only to show that it gets reformatted, since its exact text
    // depends on when the build ran.
    EXPECT_NE(FormatReleaseDate(GetBuildDate()), GetBuildDate()) << "the compiler's date is read";
}

// Japanese and Chinese may break between any two characters, but not before closing punctuation or after an
// opening bracket; text with spaces keeps to them.
TEST(AboutPage, TextWithoutSpacesGetsLineBreakChances) {
    const struct {
        const char* text;
        const char* marked;
    } cases[] = {
        {"is protected by copyright law", "is protected by copyright law"},
        {"저작권법의 보호", "저작권법의 보호"},  // Korean keeps to its spaces
        {"禁じられています。ご使用", "禁<wbr>じ<wbr>ら<wbr>れ<wbr>て<wbr>い<wbr>ま<wbr>す。<wbr>ご<wbr>使<wbr>用"},
        {"「許可」なく", "「許<wbr>可」<wbr>な<wbr>く"},
        {"%s は著作", "%s は<wbr>著<wbr>作"},
        {"Quorbel。其使用", "Quorbel。<wbr>其<wbr>使<wbr>用"},
        {"ちょっと", "ちょっ<wbr>と"},
    };
    // The cases show <wbr> placed between breakable characters and withheld before 。 and 」, after
    // 「, and before ょ and っ. No marks are added to Korean or Latin text.
    for (const auto& c : cases)
        EXPECT_EQ(WithLineBreakChances(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.marked)) << c.text;

    const int previous = GetCurrentLanguage();
    SetCurrentLanguage(FindLanguageIndex("ja_JP", false));
    const wxString page = BuildAboutPage(Content());
    SetCurrentLanguage(previous);
    EXPECT_TRUE(page.Contains(wxString::FromUTF8("配<wbr>布<wbr>す<wbr>る<wbr>こ<wbr>と<wbr>は<wbr>禁"))) << page;
}

// Each language writes the date in its own words and order.
TEST(AboutPage, TheDateIsWrittenAsEachLanguageWritesIt) {
    const int previous = GetCurrentLanguage();
    const struct {
        const char* locale;
        const char* date;
    } cases[] = {
        {"en_GB", "01 August 2006"},      {"da_DK", "1. august 2006"},    {"de_DE", "1. August 2006"},
        {"es_ES", "1 de agosto de 2006"}, {"fr_FR", "1 août 2006"},       {"it_IT", "1 agosto 2006"},
        {"ja_JP", "2006年8月1日"},        {"ko_KR", "2006년 8월 1일"},    {"nl_NL", "1 augustus 2006"},
        {"pl_PL", "1 sierpnia 2006"},     {"ru_RU", "1 августа 2006 г."}, {"cs_CZ", "1. srpna 2006"},
        {"sr_YU", "1. avgusta 2006."},    {"fi_FI", "1. elokuuta 2006"},  {"sv_SE", "1 augusti 2006"},
        {"tr_TR", "1 Ağustos 2006"},      {"zh_CN", "2006年8月1日"},
    };
    // The table must hold one case per language, so a language added without a case fails here
    // instead of going untested.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(GetLanguageCount()));
    for (const auto& c : cases) {
        SetCurrentLanguage(FindLanguageIndex(c.locale, false));
        // Confirms the lookup selected exactly this locale before its date is checked.
        ASSERT_EQ(wxString(GetLanguageLocaleCode()), c.locale);
        EXPECT_EQ(FormatReleaseDate("Aug  1 2006"), wxString::FromUTF8(c.date)) << c.locale;
    }
    SetCurrentLanguage(FindLanguageIndex("de_DE", false));
    // A second date checks that the day and the month name follow the input, not just the single
    // fixed case above.
    EXPECT_EQ(FormatReleaseDate("Dec 15 2026"), "15. Dezember 2026");
    SetCurrentLanguage(FindLanguageIndex("ja_JP", false));
    EXPECT_EQ(FormatReleaseDate("Dec 15 2026"), wxString::FromUTF8("2026年12月15日"));
    SetCurrentLanguage(previous);
}

// Every language's pattern names the day, the month and the year once each.
TEST(AboutPage, EveryDatePatternHoldsDayMonthAndYearOnce) {
    for (int language = 0; language < GetLanguageCount(); ++language) {
        const wxString pattern = TranslateTo(kDatePattern, language);
        const auto count = [&pattern](const char* field) { return CountOf(pattern, field); };
        EXPECT_EQ(count("{month}"), 1) << pattern;
        EXPECT_EQ(count("{year}"), 1) << pattern;
        // The day field has two spellings, {d} and {dd}, and exactly one of them must appear.
        EXPECT_EQ(count("{d}") + count("{dd}"), 1) << pattern;
        // With three fields already counted, exactly three opening braces means the pattern holds
        // no other field.
        EXPECT_EQ(pattern.Freq('{'), 3) << pattern << ": no other field";
    }
}

}  // namespace
