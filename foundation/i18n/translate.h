// Translation.
//
// Every user-visible text is written in English in the code and passes through Translate, which
// returns it in the current language. The table of keys and translations is generated at build
// time from data/translations/ into the orvale_data library (see translation_table.h).
//
// This is a Unicode (wxWidgets 3.2) build: translations are kept as Unicode wxStrings (decoded
// from the table's UTF-8 once per language and cached), not converted to a local 8-bit encoding.
// Translation state belongs to the main thread.
#pragma once

#include <wx/string.h>

// The language argument that stands for the current language (a negative value does the same).
inline constexpr int kCurrentLanguage = 0x789ABCDE;

// The text in the current language: TranslateTo(text, CurrentLanguage).
wxString Translate(const char* text);
wxString Translate(const wxString& text);

// The text in the given language: the text itself when the language is English or the text is
// no key; the key as the table spells it when the language has no translation for it; else the
// translation. Keys are found ignoring ASCII case. Keys holding line breaks hold CR (13).
// A language out of range counts as English.
wxString TranslateTo(const char* text, int language);
wxString TranslateTo(const wxString& text, int language);

// Index of the key equal to text ignoring ASCII case (binary search over keys sorted
// case-insensitively), or -1.
int FindTranslationKey(const char* text, const char* const* keys, int count);

// Number of languages of the table (17).
int GetLanguageCount();

// Locale code of a language ("de_DE"); CurrentLanguage gives the current one; an index out of
// range gives English's ("en_GB").
const char* GetLanguageLocaleCode(int language = kCurrentLanguage);

// English name of a language ("German"); out of range gives English's.
const char* GetLanguageEnglishName(int language = kCurrentLanguage);

// Native name of a language ("Deutsch"), else its English name; CurrentLanguage gives the
// current one; out of range gives English's.
wxString GetLanguageDisplayName(int language = kCurrentLanguage);

// The current language (0 = English until one is chosen).
int GetCurrentLanguage();

// Makes a language current (an index out of range becomes English) and empties the cache.
void SetCurrentLanguage(int language);

// True when every translation of the language is valid UTF-8 and can be written in the system's own
// encoding (the C library's charset of LC_ALL / LC_CTYPE / LANG, asked afresh on each call): under a
// UTF-8 locale every language, under the C locale only those written in Latin-1. An index out of
// range counts as English.
bool CanDisplayLanguage(int language);

// True when the first two letters of the code, lower-cased, are "ja", "zh", "ko", "th" or "ar".
bool LocaleNeedsComplexScript(const char* code);
bool LanguageNeedsComplexScript(int language = kCurrentLanguage);

// A UTF-8 text as a wxString; ok (when given) tells whether the text was valid UTF-8.
// Invalid UTF-8 gives an empty string.
wxString ConvertFromUtf8(const char* utf8, bool* ok = nullptr);

// Frees the translation state (cache) at program exit.
void TranslationCleanup();

// Diagnostics for tests: the language whose texts the cache holds (-123: none) and the number of
// conversions of table texts made so far.
struct TranslationCacheStats {
    int cachedLanguage;
    long conversions;
};
TranslationCacheStats GetTranslationCacheStats();
