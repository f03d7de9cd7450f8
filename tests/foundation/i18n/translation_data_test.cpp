// Checks of the built-in table as compiled from data/translations: every translation keeps its
// key's printf directives (the same ones, in the same order) and its line breaks, is valid UTF-8,
// and the keys are in the order the lookup relies on.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"

namespace {

// The printf directives of a text in order; a '%' that starts no directive counts as "%?".
std::vector<std::string> Directives(const std::string& text) {
    // The pattern takes an optional "n$" position, flags, a width or '*', a precision, a length
    // modifier and a conversion character. Because '%' is itself a conversion, "%%" counts as one
    // directive.
    static const std::regex directive(
        R"(%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*)?)?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcCsSpn%])");
    std::vector<std::string> found;
    // match_continuous anchors the match at the '%' just found. Moving past the whole match keeps
    // the second '%' of "%%" from starting a directive, so "100%% %5.2f" yields "%%" and then
    // "%5.2f".
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
        std::smatch match;
        if (std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), match, directive,
                              std::regex_constants::match_continuous)) {
            found.push_back(match.str());
            at += match.length();
        } else {
            // Stepping one character past a stray '%' lets the search continue, so "50 %!" gives
            // exactly one "%?".
            found.push_back("%?");
            ++at;
        }
    }
    return found;
}

std::string Printable(std::string text) {
    // The inserted backslash and 'r' are not '\r', so searching again from the same position moves
    // on rather than looping.
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at))
        text.replace(at, 1, "\\r");
    return text;
}

TEST(TranslationDataTest, DirectivesAreRecognised) {
    EXPECT_EQ(Directives("%d of %d"), (std::vector<std::string>{"%d", "%d"}));
    // "%1s" has no '$', so its 1 is a width and the whole text is one directive.
    EXPECT_EQ(Directives("%1s and %2$s, 100%% %5.2f %ld"),
              (std::vector<std::string>{"%1s", "%2$s", "%%", "%5.2f", "%ld"}));
    EXPECT_EQ(Directives("50 %!"), (std::vector<std::string>{"%?"}));
    EXPECT_TRUE(Directives("none").empty());
}

TEST(TranslationDataTest, EveryTranslationKeepsItsKeysDirectivesAndLineBreaks) {
    const TranslationTable& table = kTranslationTable;
    int checked = 0;
    // Language 0 is skipped because the first keyCount entries are the English keys themselves;
    // entry language * keyCount + key is that key's translation.
    for (unsigned language = 1; language < table.languageCount; ++language) {
        for (unsigned key = 0; key < table.keyCount; ++key) {
            const char* text = table.texts[language * table.keyCount + key];
            // A null entry means the key has no text in that language.
            if (text == nullptr)
                continue;
            const std::string english = table.texts[key];
            const std::string translation = text;
            SCOPED_TRACE(testing::Message() << table.localeCodes[language] << ": '" << Printable(english) << "' -> '"
                                            << Printable(translation) << "'");
            EXPECT_EQ(Directives(translation), Directives(english));
            // Line breaks are held as '\r' in the table, so their counts must match and no '\n'
            // may appear.
            EXPECT_EQ(std::count(translation.begin(), translation.end(), '\r'),
                      std::count(english.begin(), english.end(), '\r'));
            EXPECT_EQ(translation.find('\n'), std::string::npos);
            bool ok = false;
            // Only the ok flag of the conversion is checked.
            ConvertFromUtf8(text, &ok);
            EXPECT_TRUE(ok) << "not UTF-8";
            ++checked;
        }
    }
    // The count goes to the test report as a property.
    RecordProperty("translations", checked);
}

TEST(TranslationDataTest, KeysAreAsciiAndSortedIgnoringCase) {
    const TranslationTable& table = kTranslationTable;
    ASSERT_GT(table.keyCount, 0u);
    // The lambda folds only ASCII letters, which is enough because the loop below also checks that
    // every key byte is below 0x80.
    auto lower = [](const std::string& text) {
        std::string result = text;
        for (char& c : result)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return result;
    };
    for (unsigned key = 0; key < table.keyCount; ++key) {
        const std::string text = table.texts[key];
        for (unsigned char c : text) {
            EXPECT_LT(c, 0x80) << "'" << text << "'";
        }
        if (key > 0) {
            // EXPECT_LE lets neighbouring keys be equal once lowered.
            EXPECT_LE(lower(table.texts[key - 1]), lower(text)) << "'" << text << "'";
        }
    }
}

TEST(TranslationDataTest, NamesAndCodesOfEveryLanguage) {
    const TranslationTable& table = kTranslationTable;
    for (unsigned language = 0; language < table.languageCount; ++language) {
        EXPECT_NE(table.englishNames[language], nullptr);
        EXPECT_NE(table.nativeNames[language], nullptr);
        const std::string code = table.localeCodes[language];
        EXPECT_TRUE(std::regex_match(code, std::regex("[a-z]{2}_[A-Z]{2}"))) << code;
    }
}

}  // namespace
