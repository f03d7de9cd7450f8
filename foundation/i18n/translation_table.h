// The built-in translation table.
//
// The definition of kTranslationTable is generated at build time by
// data/generate_translations.py from data/translations/ (keys.txt, languages.txt and
// one <locale>.txt per language) and compiled into the orvale_data library. This header holds
// plain C types only, so that the generated source needs nothing but itself.
#pragma once

struct TranslationTable {
    unsigned keyCount;  // number of keys (rows of keys.txt)
    unsigned languageCount;  // 17
    const char* const* englishNames;  // languageCount names in English ("German")
    const char* const* nativeNames;  // languageCount names in their own language, UTF-8
    const char* const* localeCodes;  // languageCount locale codes ("de_DE")
    // languageCount x keyCount texts, row-major by language: texts[language * keyCount + key].
    // Row 0 holds the English keys (ASCII), sorted by their bytes after ASCII lower-casing; the
    // other rows hold UTF-8 translations, nullptr where a key has no translation.
    const char* const* texts;
};

extern const TranslationTable kTranslationTable;

// Replaces the built-in table by another one (nullptr: back to the built-in table), for tests of
// the lookup with a small table of their own. English becomes current and the cache is emptied.
void SetTranslationTable(const TranslationTable* table);
