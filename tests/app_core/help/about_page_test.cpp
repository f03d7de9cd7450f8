#include "app/core/help/about_page.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include "foundation/i18n/translate.h"

namespace {

AboutPageContent Content() {
    AboutPageContent content;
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
    for (const char* notADate : {"", "Foo  1 2006", "Feb 30 2006", "Aug 1", "Aug  1 2006 x"})
        EXPECT_EQ(GetBuildYear(notADate), wxDateTime::GetCurrentYear()) << notADate;
    EXPECT_EQ(FormatReleaseDate("Feb 29 2024"), "29 February 2024");
    EXPECT_NE(FormatReleaseDate(GetBuildDate()), GetBuildDate()) << "the compiler's date is read";
}

TEST(AboutPage, TheMonthIsInTheInterfaceLanguage) {
    const int previous = GetCurrentLanguage();
    const struct {
        const char* locale;
        const char* date;
    } cases[] = {{"de_DE", "14 Dezember 2026"}, {"ru_RU", "14 декабря 2026"}, {"fr_FR", "14 décembre 2026"}};
    for (const auto& c : cases) {
        for (int language = 0; language < GetLanguageCount(); ++language)
            if (wxString(GetLanguageLocaleCode(language)) == c.locale)
                SetCurrentLanguage(language);
        EXPECT_EQ(FormatReleaseDate("Dec 14 2026"), wxString::FromUTF8(c.date)) << c.locale;
    }
    SetCurrentLanguage(previous);
}

}  // namespace
