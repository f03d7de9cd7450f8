#include "foundation/i18n/translate.h"

#include <wx/intl.h>
#include <wx/strconv.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/i18n/translation_table.h"

namespace {

constexpr int kNoLanguage = -123;

// Translation state. The cache holds the decoded texts of one language: slots 0 .. keyCount-1
// the translations, then one slot per language for its native name. Save jobs translate their
// messages on worker threads, so the cache is used only under the lock.
struct TranslationState {
    std::atomic<int> currentLanguage = 0;
    std::mutex lock;
    int cachedLanguage = kNoLanguage;
    std::vector<wxString> cache;
    long conversions = 0;
};

TranslationState& State() {
    static TranslationState state;
    return state;
}

const TranslationTable* g_replacedTable = nullptr;

const TranslationTable& Table() { return g_replacedTable != nullptr ? *g_replacedTable : kTranslationTable; }

int LanguageCount() { return static_cast<int>(Table().languageCount); }

int KeyCount() { return static_cast<int>(Table().keyCount); }

// CurrentLanguage and negative values stand for the current language.
int ResolveLanguage(int language) {
    if (language == kCurrentLanguage || language < 0)
        return State().currentLanguage;
    return language;
}

// A language index in range, out-of-range ones as English.
int LanguageOrEnglish(int language) {
    language = ResolveLanguage(language);
    return language < LanguageCount() ? language : 0;
}

const char* TextOf(int language, int key) {
    return Table().texts[static_cast<size_t>(language) * Table().keyCount + key];
}

// The cache slots, emptied when they belonged to another language.
std::vector<wxString>& CacheFor(int language) {
    TranslationState& state = State();
    if (state.cache.empty())
        state.cache.resize(Table().keyCount + Table().languageCount);
    if (state.cachedLanguage != language) {
        for (wxString& slot : state.cache)
            slot.clear();
        state.cachedLanguage = language;
    }
    return state.cache;
}

// The decoded text of a cache slot; false (and the slot left empty) when utf8 does not decode.
bool CachedText(int language, size_t slot, const char* utf8, wxString& out) {
    std::lock_guard<std::mutex> guard(State().lock);
    std::vector<wxString>& cache = CacheFor(language);
    if (cache[slot].empty()) {
        bool ok = false;
        ++State().conversions;
        wxString text = ConvertFromUtf8(utf8, &ok);
        if (!ok || text.empty())
            return false;
        cache[slot] = std::move(text);
    }
    out = cache[slot];
    return true;
}

// The text of key in language (not English): the cached translation, else the key as spelled.
wxString TranslateKey(int language, int key) {
    wxString translated;
    const char* utf8 = TextOf(language, key);
    if (utf8 != nullptr && CachedText(language, key, utf8, translated))
        return translated;
    return wxString::FromAscii(TextOf(0, key));
}

// A caller's text as a wxString: UTF-8 source text, else the C library's encoding.
wxString TextAsGiven(const char* text) {
    if (text == nullptr)
        return wxString();
    wxString converted = wxString::FromUTF8(text);
    return converted.empty() && *text != '\0' ? wxString(text) : converted;
}

// Case-insensitive comparison of a key with a text, byte by byte after ASCII lower-casing.
// Equal to the toolkit's CmpNoCase for every text that can equal an (ASCII) key.
int CompareNoCase(const char* key, const char* text) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; ++key, ++text) {
        const int a = lower(static_cast<unsigned char>(*key));
        const int b = lower(static_cast<unsigned char>(*text));
        if (a != b || a == 0)
            return a - b;
    }
}

}  // namespace

int FindTranslationKey(const char* text, const char* const* keys, int count) {
    if (text == nullptr || count <= 0)
        return -1;
    int bits = 2;
    while ((1LL << bits) <= count)
        ++bits;
    int found = 0;
    for (int bit = bits; bit >= 0; --bit) {
        const int probe = found | (1 << bit);
        if (probe >= count)
            continue;
        const int order = CompareNoCase(keys[probe], text);
        if (order == 0) {
            found = probe;
            break;
        }
        if (order < 0)
            found = probe;
    }
    if (CompareNoCase(keys[found], text) != 0)
        return -1;
    // Keys that differ only in case stand next to each other; the probe may have met a later one.
    while (found > 0 && CompareNoCase(keys[found - 1], text) == 0)
        --found;
    return found;
}

wxString TranslateTo(const char* text, int language) {
    language = ResolveLanguage(language);
    if (language == 0 || language >= LanguageCount() || text == nullptr)
        return TextAsGiven(text);
    const int key = FindTranslationKey(text, Table().texts, KeyCount());
    if (key < 0)
        return TextAsGiven(text);
    return TranslateKey(language, key);
}

wxString TranslateTo(const wxString& text, int language) {
    language = ResolveLanguage(language);
    if (language == 0 || language >= LanguageCount())
        return text;
    const int key = FindTranslationKey(text.utf8_str(), Table().texts, KeyCount());
    if (key < 0)
        return text;
    return TranslateKey(language, key);
}

wxString Translate(const char* text) { return TranslateTo(text, kCurrentLanguage); }

wxString Translate(const wxString& text) { return TranslateTo(text, kCurrentLanguage); }

int GetLanguageCount() { return LanguageCount(); }

const char* GetLanguageLocaleCode(int language) { return Table().localeCodes[LanguageOrEnglish(language)]; }

const char* GetLanguageEnglishName(int language) { return Table().englishNames[LanguageOrEnglish(language)]; }

wxString GetLanguageDisplayName(int language) {
    language = LanguageOrEnglish(language);
    wxString name;
    if (CachedText(State().currentLanguage, Table().keyCount + language, Table().nativeNames[language], name))
        return name;
    return wxString::FromAscii(Table().englishNames[language]);
}

int GetCurrentLanguage() { return State().currentLanguage; }

void SetCurrentLanguage(int language) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.currentLanguage = language >= 0 && language < LanguageCount() ? language : 0;
    for (wxString& slot : state.cache)
        slot.clear();
    state.cachedLanguage = kNoLanguage;
}

bool CanDisplayLanguage(int language) {
    language = LanguageOrEnglish(language);
    // The system's own encoding, asked afresh: the C library's locale may have changed.
    wxCSConv system(wxLocale::GetSystemEncoding());
    if (!system.IsOk())
        return true;
    for (int key = 0; key < KeyCount(); ++key) {
        const char* utf8 = TextOf(language, key);
        if (utf8 == nullptr)
            continue;
        bool ok = false;
        const wxString text = ConvertFromUtf8(utf8, &ok);
        if (!ok || (!text.empty() && text.mb_str(system).length() == 0))
            return false;
    }
    return true;
}

bool LocaleNeedsComplexScript(const char* code) {
    if (code == nullptr || code[0] == '\0' || code[1] == '\0')
        return false;
    const wxString prefix = wxString(code, 2).Lower();
    return prefix == "ja" || prefix == "zh" || prefix == "ko" || prefix == "th" || prefix == "ar";
}

bool LanguageNeedsComplexScript(int language) { return LocaleNeedsComplexScript(GetLanguageLocaleCode(language)); }

wxString ConvertFromUtf8(const char* utf8, bool* ok) {
    if (ok != nullptr)
        *ok = false;
    if (utf8 == nullptr)
        return wxString();
    wxString text = wxString::FromUTF8(utf8);
    if (ok != nullptr)
        *ok = !text.empty() || *utf8 == '\0';
    return text;
}

void TranslationCleanup() {
    TranslationState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.cache.clear();
    state.cache.shrink_to_fit();
    state.cachedLanguage = kNoLanguage;
}

void SetTranslationTable(const TranslationTable* table) {
    g_replacedTable = table;
    TranslationState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.currentLanguage = 0;
    state.cachedLanguage = kNoLanguage;
    state.cache.clear();
    state.conversions = 0;
}

TranslationCacheStats GetTranslationCacheStats() {
    TranslationState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return {state.cachedLanguage, state.conversions};
}
