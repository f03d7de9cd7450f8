/*
 * Maps a locale code to a Mac font encoding and an HTML charset through a fixed table whose rows
 * hold comma-separated locale lists. A lookup first searches the rows for the whole code as a
 * substring, then for its two-letter language prefix followed by "_". Codes found by neither fall
 * back to wxFONTENCODING_SYSTEM and "iso-8859-1". GetHtmlHead puts the charset of the current
 * language into a meta tag.
 */
#include "foundation/i18n/charset_table.h"

#include <cstring>
#include <string>

#include "foundation/i18n/translate.h"

namespace {

// Row order matters, because the first row whose list contains the text wins. For example, "fr_CA"
// misses on the whole code, and its prefix "fr_" then matches the first row. "ar_EG" reaches the
// Arabic row the same way, through "ar_".
const CharsetEntry kCharsets[] = {
    {"en_GB,nl_NL,fr_FR,de_DE,it_IT,pt_PT,es_ES,da_DK,no_NO,sv_SE,fi_FI", wxFONTENCODING_MACROMAN, "iso-8859-1"},
    {"hu_HU,pl_PL,sr_SP", wxFONTENCODING_MACCENTRALEUR, "iso-8859-2"},
    {"ru_RU", wxFONTENCODING_MACCYRILLIC, "iso-8859-5"},
    {"el_GR", wxFONTENCODING_MACGREEK, "iso-8859-7"},
    {"ar_", wxFONTENCODING_MACARABIC, "iso-8859-6"},
    {"tr_TR", wxFONTENCODING_MACTURKISH, "iso-8859-9"},
    {"he_IL", wxFONTENCODING_MACHEBREW, "iso-8859-8"},
    {"zh_CN", wxFONTENCODING_MACCHINESESIMP, "GB2312"},
    {"zh_TW", wxFONTENCODING_MACCHINESETRAD, "big5"},
    {"ko_KR", wxFONTENCODING_MACKOREAN, "euc-kr"},
    {"th_TH", wxFONTENCODING_MACTHAI, "iso-8859-11"},
    {"ja_JP", wxFONTENCODING_MACJAPANESE, "shift-JIS"},
};

const CharsetEntry* FindRowHolding(const char* part) {
    for (const CharsetEntry& entry : kCharsets) {
        // strstr matches anywhere in the list, so any part of a listed code finds its row.
        if (std::strstr(entry.locales, part) != nullptr)
            return &entry;
    }
    return nullptr;
}

}  // namespace

const CharsetEntry* FindCharsetEntry(const char* code) {
    if (code == nullptr)
        return nullptr;
    if (const CharsetEntry* entry = FindRowHolding(code))
        return entry;
    // Codes shorter than two characters have no prefix to try.
    if (std::strlen(code) < 2)
        return nullptr;
    const std::string prefix = std::string(code, 2) + "_";
    return FindRowHolding(prefix.c_str());
}

wxFontEncoding GetLocaleFontEncoding(const char* code) {
    const CharsetEntry* entry = FindCharsetEntry(code);
    return entry != nullptr ? entry->fontEncoding : wxFONTENCODING_SYSTEM;
}

const char* GetLocaleHtmlCharset(const char* code) {
    const CharsetEntry* entry = FindCharsetEntry(code);
    return entry != nullptr ? entry->htmlCharset : "iso-8859-1";
}

// The charset comes from the locale code of kCurrentLanguage, so the head follows the current
// language.
wxString GetHtmlHead() {
    return wxString("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
           GetLocaleHtmlCharset(GetLanguageLocaleCode(kCurrentLanguage)) + "\"></head>";
}
