/*
 * Tests translation lookup against the generated table and against SmallTable. Keys are found
 * ignoring ASCII case in a table sorted that way, and a run of keys that are equal ignoring case
 * resolves to its first member. Each language falls back to the key as the table spells it, and
 * converted texts are cached for one language at a time. It also checks the language accessors and
 * their out-of-range fallbacks, complex-script detection, UTF-8 conversion, displayability under
 * the system encoding, and concurrent lookups.
 */
#include "foundation/i18n/translate.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/i18n/i18n_test_support.h"
#include "foundation/i18n/translation_table.h"

namespace {

// Only ASCII letters change, so the bytes of multi-byte UTF-8 sequences pass through untouched.
std::string AsciiCase(std::string text, bool upper) {
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The first keyCount entries of texts are the keys, and they double as the English row.
const char* Key(int key) { return kTranslationTable.texts[key]; }

// Rows are stored language after language, keyCount entries each. For example, German (2) key 5 is
// texts[2*keyCount+5].
const char* Entry(int language, int key) {
    return kTranslationTable.texts[static_cast<size_t>(language) * kTranslationTable.keyCount + key];
}

int KeyCount() { return static_cast<int>(kTranslationTable.keyCount); }

// What a language shows for key: its translation, else the key as the table spells it.
wxString Expected(int language, int key) {
    // English always shows the key. Other languages show their UTF-8 entry, or the key when the
    // entry is nullptr.
    const char* entry = Entry(language, key);
    return language == 0 || entry == nullptr ? wxString(Key(key)) : Utf8(entry);
}

class TranslateTest : public testing::Test {
protected:
    TranslationStateGuard m_guard;
};

// The keys of the data file: its lines that are neither empty nor comments ('#' not followed by a digit).
unsigned KeysInDataFile() {
    // The path is fixed at build time. A missing file counts 0 keys and so fails the comparison.
    std::ifstream keys(ORVALE_SOURCE_DIR "/data/translations/keys.txt");
    unsigned count = 0;
    // The bool adds 1 or 0: "#10 Envelope" counts, but "# Keys." and empty lines do not.
    for (std::string line; std::getline(keys, line);)
        count +=
            !line.empty() && (line[0] != '#' || (line.size() > 1 && std::isdigit(static_cast<unsigned char>(line[1]))));
    return count;
}

// The indexes are fixed by the generated table. The key count must equal the data file's keys, so
// the generator dropped none.
TEST_F(TranslateTest, TableHasTheLanguagesAndTheKeysOfTheDataFiles) {
    EXPECT_EQ(GetLanguageCount(), 17);
    EXPECT_GT(kTranslationTable.keyCount, 350u);
    EXPECT_EQ(kTranslationTable.keyCount, KeysInDataFile());
    EXPECT_STREQ(GetLanguageLocaleCode(0), "en_GB");
    EXPECT_STREQ(GetLanguageLocaleCode(2), "de_DE");
    EXPECT_STREQ(GetLanguageLocaleCode(12), "sr_YU");
    EXPECT_STREQ(GetLanguageLocaleCode(16), "zh_CN");
    EXPECT_STREQ(GetLanguageEnglishName(16), "Chinese (Simplified)");
    EXPECT_EQ(GetLanguageDisplayName(3), Utf8("Espa\xc3\xb1ol"));
    EXPECT_EQ(GetLanguageDisplayName(10), Utf8("\xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"));
}

// In English a lookup returns its argument unchanged, even a key in another case, and converts
// nothing.
TEST_F(TranslateTest, EnglishReturnsTheTextItself) {
    EXPECT_EQ(GetCurrentLanguage(), 0);
    EXPECT_EQ(Translate("original SIZE"), "original SIZE");
    EXPECT_EQ(Translate("Hello"), "Hello");
    EXPECT_EQ(Translate(wxString("Print...")), "Print...");
    EXPECT_EQ(GetTranslationCacheStats().conversions, 0);
}

// Every key must be found in every language from its own spelling, its upper-case and lower-case
// forms, and a wxString.
TEST_F(TranslateTest, EveryKeyIsFoundInEveryLanguageIgnoringCase) {
    for (int language = 0; language < GetLanguageCount(); ++language) {
        for (int key = 0; key < KeyCount(); ++key) {
            // Keys that differ only in case are all found at the first of them.
            int found = key;
            // Keys equal ignoring case sit side by side in the sort, so stepping back finds the
            // first of the run.
            while (found > 0 && AsciiCase(Key(found - 1), false) == AsciiCase(Key(key), false))
                --found;
            const wxString expected = Expected(language, found);
            SCOPED_TRACE(testing::Message() << GetLanguageLocaleCode(language) << " '" << Key(key) << "'");
            // English returns the argument's own spelling, not that of the first equal key.
            if (language == 0) {
                EXPECT_EQ(TranslateTo(Key(key), language), wxString(Key(key)));
                continue;
            }
            EXPECT_EQ(TranslateTo(Key(key), language), expected);
            EXPECT_EQ(TranslateTo(AsciiCase(Key(key), true).c_str(), language), expected);
            EXPECT_EQ(TranslateTo(AsciiCase(Key(key), false).c_str(), language), expected);
            EXPECT_EQ(TranslateTo(wxString(Key(key)), language), expected);
        }
    }
}

// "Original size" and "Original Size" are neighbours, and any case form of either resolves to the
// index of the first.
TEST_F(TranslateTest, KeysDifferingOnlyInCaseAreFoundAtTheFirst) {
    const int first = FindTranslationKey("Original size", kTranslationTable.texts, KeyCount());
    ASSERT_GE(first, 0);
    EXPECT_STREQ(Key(first), "Original size");
    EXPECT_STREQ(Key(first + 1), "Original Size");
    EXPECT_EQ(FindTranslationKey("Original Size", kTranslationTable.texts, KeyCount()), first);
    EXPECT_EQ(FindTranslationKey("original SIZE", kTranslationTable.texts, KeyCount()), first);
    // German: 'original SIZE' shows the text of "Original size".
    EXPECT_EQ(TranslateTo("original SIZE", 2), Expected(2, first));
    EXPECT_EQ(TranslateTo("Original Size", 2), Expected(2, first));
}

// The equal pair can land anywhere the search happens to probe, and "M" must still resolve to the
// index of "m".
TEST_F(TranslateTest, KeysDifferingOnlyInCaseAreFoundAtTheFirstWhereverTheProbesMeetThem) {
    // The run of equal keys at every position of lists of every length up to 40.
    for (int count = 2; count <= 40; ++count) {
        for (int at = 0; at + 1 < count; ++at) {
            // Sorted ignoring case: "a1xx" keys, then "m" and "M", then "z1xx" keys.
            std::vector<std::string> names;
            // For example, count 4 with at 1 gives a100, m, M, z103, and both lookups must return
            // 1.
            for (int i = 0; i < count; ++i) {
                const std::string number = std::to_string(100 + i);
                names.push_back(i < at ? "a" + number : i == at ? "m" : i == at + 1 ? "M" : "z" + number);
            }
            // The c_str pointers stay valid because names is not changed afterwards.
            std::vector<const char*> keys;
            for (const std::string& name : names)
                keys.push_back(name.c_str());
            EXPECT_EQ(FindTranslationKey("M", keys.data(), count), at) << "count " << count << " at " << at;
            EXPECT_EQ(FindTranslationKey("m", keys.data(), count), at) << "count " << count << " at " << at;
        }
    }
}

// Only the first count keys are searched, so a key at or past count gives -1, and count 0 always
// does. An empty text, one that falls between keys, one past the last key, and nullptr are never
// found.
TEST_F(TranslateTest, FindTranslationKeyWithAnyCount) {
    const char* keys[] = {"a", "B", "c", "D", "e", "F", "g"};
    for (int count = 0; count <= 7; ++count) {
        for (int key = 0; key < 7; ++key) {
            const std::string lower = AsciiCase(keys[key], false);
            EXPECT_EQ(FindTranslationKey(lower.c_str(), keys, count), key < count ? key : -1)
                << "count " << count << " key " << keys[key];
        }
        EXPECT_EQ(FindTranslationKey("", keys, count), -1);
        EXPECT_EQ(FindTranslationKey("bb", keys, count), -1);
        EXPECT_EQ(FindTranslationKey("z", keys, count), -1);
    }
    EXPECT_EQ(FindTranslationKey(nullptr, keys, 7), -1);
}

// Text that is no key comes back unchanged in every language, whether it is given as UTF-8 char
// text or as wxString.
TEST_F(TranslateTest, TextThatIsNoKeyIsReturnedInEveryLanguage) {
    for (int language = 0; language < GetLanguageCount(); ++language) {
        EXPECT_EQ(TranslateTo("Hello", language), "Hello");
        EXPECT_EQ(TranslateTo(wxString("Hello"), language), "Hello");
        EXPECT_EQ(TranslateTo(Utf8("Gr\xc3\xb6\xc3\x9f"
                                   "e"),
                              language),
                  Utf8("Gr\xc3\xb6\xc3\x9f"
                       "e"));
        EXPECT_EQ(TranslateTo("Gr\xc3\xb6\xc3\x9f"
                              "e",
                              language),
                  Utf8("Gr\xc3\xb6\xc3\x9f"
                       "e"));
    }
    // A long text that is no key.
    const std::string longText(20000, 'x');
    // A 20000-character text shows that long input that matches no key is returned whole.
    EXPECT_EQ(TranslateTo(longText.c_str(), 2), wxString(longText));
}

// Both kCurrentLanguage and -1 mean the current language. Index 3 is past the small table's three
// languages, so translation and names fall back to English, while a negative index for the locale
// code means the current one.
TEST_F(TranslateTest, CurrentLanguageArguments) {
    SmallTable small;
    SetTranslationTable(&small.table);
    SetCurrentLanguage(1);
    EXPECT_EQ(Translate("languages"), "Sprachen");
    EXPECT_EQ(TranslateTo("languages", kCurrentLanguage), "Sprachen");
    EXPECT_EQ(TranslateTo("languages", -1), "Sprachen");
    EXPECT_EQ(TranslateTo("languages", 0), "languages");
    EXPECT_EQ(TranslateTo("languages", 3), "languages");  // out of range: English
    EXPECT_STREQ(GetLanguageLocaleCode(), "de_DE");
    EXPECT_STREQ(GetLanguageLocaleCode(-5), "de_DE");
    EXPECT_STREQ(GetLanguageLocaleCode(3), "en_GB");
    EXPECT_EQ(GetLanguageDisplayName(), "Deutsch");
    EXPECT_EQ(GetLanguageDisplayName(17), "English");
}

// German's entry for OK is nullptr, so the table's spelling "OK" is returned rather than the
// lower-case argument.
TEST_F(TranslateTest, UntranslatedKeyReturnsTheKeyAsTheTableSpellsIt) {
    SmallTable small;
    SetTranslationTable(&small.table);
    EXPECT_EQ(TranslateTo("ok", 1), "OK");
    EXPECT_EQ(TranslateTo("ok", 2), Utf8("\xd0\x9e\xd0\x9a"));
}

// German's Broken entry fails to convert from UTF-8, so the key is shown instead, while Russian
// converts.
TEST_F(TranslateTest, TranslationThatCannotBeConvertedShowsTheKey) {
    SmallTable small;
    SetTranslationTable(&small.table);
    EXPECT_EQ(TranslateTo("BROKEN", 1), "Broken");
    EXPECT_EQ(TranslateTo("BROKEN", 2), Utf8("\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0"));
}

// Counting conversions tells cache hits from misses: the second lookup in another case costs
// nothing.
TEST_F(TranslateTest, SwitchingTheLanguageEmptiesTheCache) {
    SmallTable small;
    SetTranslationTable(&small.table);
    SetCurrentLanguage(1);
    const long start = GetTranslationCacheStats().conversions;
    EXPECT_EQ(Translate("Languages"), "Sprachen");
    EXPECT_EQ(GetTranslationCacheStats().conversions, start + 1);
    EXPECT_EQ(GetTranslationCacheStats().cachedLanguage, 1);
    EXPECT_EQ(Translate("LANGUAGES"), "Sprachen");
    EXPECT_EQ(GetTranslationCacheStats().conversions, start + 1);  // from the cache

    // Switching the current language clears the cache, so language 1 has to be converted again.
    SetCurrentLanguage(2);
    EXPECT_EQ(GetTranslationCacheStats().cachedLanguage, -123);
    SetCurrentLanguage(1);
    EXPECT_EQ(Translate("Languages"), "Sprachen");
    EXPECT_EQ(GetTranslationCacheStats().conversions, start + 2);  // converted again

    // Another language's text also empties the cache.
    EXPECT_EQ(TranslateTo("Languages", 2), Utf8("\xd0\xaf\xd0\xb7\xd1\x8b\xd0\xba\xd0\xb8"));
    EXPECT_EQ(GetTranslationCacheStats().cachedLanguage, 2);
    EXPECT_EQ(Translate("Languages"), "Sprachen");
    // Two more conversions: one for the Russian text, and one for German again because language 2
    // took over the cache.
    EXPECT_EQ(GetTranslationCacheStats().conversions, start + 4);

    // The cleanup also drops the cache, so the next lookup converts again (start+5).
    TranslationCleanup();
    EXPECT_EQ(Translate("Languages"), "Sprachen");
    EXPECT_EQ(GetTranslationCacheStats().conversions, start + 5);
}

// An index above or below the range sets English; it is not clamped to the nearest end.
TEST_F(TranslateTest, SetCurrentLanguageOutOfRangeBecomesEnglish) {
    SetCurrentLanguage(4);
    EXPECT_EQ(GetCurrentLanguage(), 4);
    SetCurrentLanguage(17);
    EXPECT_EQ(GetCurrentLanguage(), 0);
    SetCurrentLanguage(4);
    SetCurrentLanguage(-1);
    EXPECT_EQ(GetCurrentLanguage(), 0);
}

TEST_F(TranslateTest, LocaleCodeOutOfRangeIsEnglish) {
    EXPECT_STREQ(GetLanguageLocaleCode(17), "en_GB");
    EXPECT_STREQ(GetLanguageEnglishName(100), "English");
    EXPECT_EQ(GetLanguageDisplayName(17), "English");
}

// The locale form goes by the code's language part, ignoring case, so "ko" alone counts, while a
// one-letter, empty or null code is false. With no argument the index form follows the current
// language.
TEST_F(TranslateTest, ComplexScripts) {
    EXPECT_TRUE(LocaleNeedsComplexScript("ja_JP"));
    EXPECT_TRUE(LocaleNeedsComplexScript("ZH_cn"));
    EXPECT_TRUE(LocaleNeedsComplexScript("ko"));
    EXPECT_TRUE(LocaleNeedsComplexScript("th_TH"));
    EXPECT_TRUE(LocaleNeedsComplexScript("ar_EG"));
    EXPECT_FALSE(LocaleNeedsComplexScript("ru_RU"));
    EXPECT_FALSE(LocaleNeedsComplexScript("j"));
    EXPECT_FALSE(LocaleNeedsComplexScript(""));
    EXPECT_FALSE(LocaleNeedsComplexScript(nullptr));
    EXPECT_TRUE(LanguageNeedsComplexScript(6));  // Japanese
    EXPECT_TRUE(LanguageNeedsComplexScript(16));  // Chinese
    EXPECT_FALSE(LanguageNeedsComplexScript(10));  // Russian
    EXPECT_FALSE(LanguageNeedsComplexScript());  // English current
    SetCurrentLanguage(7);
    EXPECT_TRUE(LanguageNeedsComplexScript());
}

// On failure the result is empty and ok is false. An empty input still succeeds.
TEST_F(TranslateTest, ConvertFromUtf8) {
    bool ok = false;
    EXPECT_EQ(ConvertFromUtf8("Fran\xc3\xa7"
                              "ais",
                              &ok),
              Utf8("Fran\xc3\xa7"
                   "ais"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ConvertFromUtf8("", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ConvertFromUtf8("bad \xc3", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ConvertFromUtf8(nullptr, &ok), "");
    EXPECT_FALSE(ok);
}

// Under UTF-8, German's one entry that is not UTF-8 makes it undisplayable. Under the C locale,
// Cyrillic is undisplayable, and index 5 is out of range, so it counts as English.
TEST_F(TranslateTest, CanDisplayLanguageFollowsTheSystemEncoding) {
    SmallTable small;
    SetTranslationTable(&small.table);
    {
        ScopedLocaleEnv utf8("C.UTF-8", "C.UTF-8");
        EXPECT_TRUE(CanDisplayLanguage(0));
        EXPECT_FALSE(CanDisplayLanguage(1));  // its "Broken" entry is not UTF-8
        EXPECT_TRUE(CanDisplayLanguage(2));
    }
    {
        ScopedLocaleEnv ascii("C", "C");
        EXPECT_TRUE(CanDisplayLanguage(0));
        EXPECT_FALSE(CanDisplayLanguage(2));  // Cyrillic
        EXPECT_TRUE(CanDisplayLanguage(5));  // out of range: English
    }
    // With the generated table back, every language must be displayable under UTF-8, so a data
    // file that yields bad UTF-8 fails here.
    SetTranslationTable(nullptr);
    ScopedLocaleEnv utf8("C.UTF-8", "C.UTF-8");
    for (int language = 0; language < GetLanguageCount(); ++language)
        EXPECT_TRUE(CanDisplayLanguage(language)) << GetLanguageLocaleCode(language);
}

}  // namespace

// Save jobs report their errors from worker threads while the main thread translates too.
TEST_F(TranslateTest, ThreadsTranslatingAtOnceSeeTheSameTexts) {
    // Four threads each translate every key 20 times in German at once, and each result must equal
    // the single-thread expectation.
    SetCurrentLanguage(2);
    std::vector<std::thread> threads;
    // The counter is atomic because all four threads increment it.
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&mismatches] {
            for (int round = 0; round < 20; ++round) {
                for (int key = 0; key < KeyCount(); ++key) {
                    if (Translate(Key(key)) != Expected(2, key))
                        ++mismatches;
                }
            }
        });
    }
    // Joining before the check makes sure that every round has finished.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}
