/*
 * Checks the charset table's lookups by locale code: the HTML charset, the font encoding, the row
 * found for a code, and the HTML head built from the current language. A code with no row of its
 * own can still match through its language prefix. A code that matches nothing falls back to
 * iso-8859-1 for HTML and to wxFONTENCODING_SYSTEM for fonts.
 */
#include "foundation/i18n/charset_table.h"

#include <gtest/gtest.h>

#include "foundation/i18n/i18n_test_support.h"

namespace {

TEST(CharsetTableTest, HtmlCharsetOfLocaleCodes) {
    EXPECT_STREQ(GetLocaleHtmlCharset("cs_CZ"), "iso-8859-1");  // no row
    EXPECT_STREQ(GetLocaleHtmlCharset("sr_YU"), "iso-8859-2");  // through "sr_"
    EXPECT_STREQ(GetLocaleHtmlCharset("ja_JP"), "shift-JIS");
    EXPECT_STREQ(GetLocaleHtmlCharset("de_DE"), "iso-8859-1");
    EXPECT_STREQ(GetLocaleHtmlCharset("ru_RU"), "iso-8859-5");
    EXPECT_STREQ(GetLocaleHtmlCharset("ar_EG"), "iso-8859-6");  // through "ar_"
    EXPECT_STREQ(GetLocaleHtmlCharset("zh_TW"), "big5");
    // A null code gets the same iso-8859-1 fallback as cs_CZ, which has no row.
    EXPECT_STREQ(GetLocaleHtmlCharset(nullptr), "iso-8859-1");
}

TEST(CharsetTableTest, FontEncodingOfLocaleCodes) {
    EXPECT_EQ(GetLocaleFontEncoding("fr_FR"), wxFONTENCODING_MACROMAN);
    EXPECT_EQ(GetLocaleFontEncoding("pl_PL"), wxFONTENCODING_MACCENTRALEUR);
    EXPECT_EQ(GetLocaleFontEncoding("tr_TR"), wxFONTENCODING_MACTURKISH);
    EXPECT_EQ(GetLocaleFontEncoding("zh_CN"), wxFONTENCODING_MACCHINESESIMP);
    EXPECT_EQ(GetLocaleFontEncoding("ko_KR"), wxFONTENCODING_MACKOREAN);
    EXPECT_EQ(GetLocaleFontEncoding("cs_CZ"), wxFONTENCODING_SYSTEM);
    EXPECT_EQ(GetLocaleFontEncoding("x"), wxFONTENCODING_SYSTEM);
}

// he_IL must hit its own row. hu_XX has no whole-code row and lands on the same row as pl_PL, so
// the two pointers compare equal. xx_XX matches neither way and gives nullptr.
TEST(CharsetTableTest, FindCharsetEntryPrefersTheWholeCode) {
    const CharsetEntry* row = FindCharsetEntry("he_IL");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->htmlCharset, "iso-8859-8");
    EXPECT_EQ(FindCharsetEntry("hu_XX"), FindCharsetEntry("pl_PL"));
    EXPECT_EQ(FindCharsetEntry("xx_XX"), nullptr);
}

// The guard resets the language to English first, so the head starts with iso-8859-1. After the
// switch to ja_JP, the next call carries shift-JIS, so the head follows the current language on
// every call.
TEST(CharsetTableTest, HtmlHeadFollowsTheCurrentLanguage) {
    TranslationStateGuard guard;
    EXPECT_EQ(GetHtmlHead(),
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>");
    SetCurrentLanguage(FindLanguageIndex("ja_JP", false));
    EXPECT_EQ(GetHtmlHead(),
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift-JIS\"></head>");
    SetCurrentLanguage(0);
}

}  // namespace
