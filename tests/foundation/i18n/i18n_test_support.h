// Helpers of the translation tests: environment variables set for one test, a prompt that answers by
// itself, a small translation table of three languages, and a fixture that leaves the translation
// state as it found it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/languages_menu.h"
#include "foundation/i18n/message_prompt.h"
#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"

// Sets (or, with nullptr, removes) an environment variable and restores it when destroyed.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_previous)
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// The locale environment of one test: LANG and the system's encoding through LC_ALL / LC_CTYPE.
// LANGUAGE, LC_MESSAGES and LC_CTYPE are removed so that LANG (or LC_ALL when given) decides.
class ScopedLocaleEnv {
public:
    ScopedLocaleEnv(const char* lang, const char* lcAll = nullptr)
        : m_language("LANGUAGE", nullptr),
          m_messages("LC_MESSAGES", nullptr),
          m_ctype("LC_CTYPE", nullptr),
          m_all("LC_ALL", lcAll),
          m_lang("LANG", lang) {}

private:
    ScopedEnv m_language, m_messages, m_ctype, m_all, m_lang;
};

// Answers every message with a fixed answer and records what it was shown.
class RecordingPrompt : public MessagePrompt {
public:
    explicit RecordingPrompt(int answer) : m_answer(answer) {}
    int ShowMessage(const wxString& message, long style) override {
        messages.push_back(message);
        styles.push_back(style);
        return m_answer;
    }
    std::vector<wxString> messages;
    std::vector<long> styles;

private:
    int m_answer;
};

// Three languages and five keys (sorted ignoring ASCII case): English, German with one key left
// untranslated and one that is not UTF-8, and Russian in Cyrillic.
struct SmallTable {
    static constexpr const char* kOk = "OK";
    static constexpr const char* kEffective = "This setting will be effective the next time the program is run.";
    static constexpr const char* kRegional =
        "Your current regional setting does not seem capable of displaying text in this language.\r"
        "Are you sure you want to select %s?\r\rIf you choose Yes, it will be effective the next time the "
        "program is run.";

    const char* englishNames[3] = {"English", "German", "Russian"};
    const char* nativeNames[3] = {"English", "Deutsch", "\xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"};
    const char* localeCodes[3] = {"en_GB", "de_DE", "ru_RU"};
    const char* texts[3 * 5] = {
        // English: the keys.
        "Broken",
        "Languages",
        kOk,
        kEffective,
        kRegional,
        // German: "Broken" is not UTF-8, "OK" is untranslated.
        "Kaputt \xff",
        "Sprachen",
        nullptr,
        "Diese Einstellung wird beim n\xc3\xa4"
        "chsten Start wirksam.",
        "Ihre Regionaleinstellung kann diese Sprache nicht anzeigen.\r%s w\xc3\xa4hlen?\r\rJa gilt ab dem "
        "n\xc3\xa4"
        "chsten Start.",
        // Russian.
        "\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0",
        "\xd0\xaf\xd0\xb7\xd1\x8b\xd0\xba\xd0\xb8",
        "\xd0\x9e\xd0\x9a",
        "\xd0\x9f\xd0\xbe\xd1\x81\xd0\xbb\xd0\xb5 \xd0\xbf\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb7\xd0\xb0\xd0\xbf\xd1\x83\xd1\x81\xd0\xba\xd0\xb0.",
        "\xd0\x92\xd1\x8b\xd0\xb1\xd1\x80\xd0\xb0\xd1\x82\xd1\x8c %s?\r\r\xd0\x94\xd0\xb0?",
    };
    TranslationTable table{5, 3, englishNames, nativeNames, localeCodes, texts};
};

// Leaves the translation state, the language choice and the Languages menu as a fresh program has them.
class TranslationStateGuard {
public:
    TranslationStateGuard() { Reset(); }
    ~TranslationStateGuard() { Reset(); }
    TranslationStateGuard(const TranslationStateGuard&) = delete;
    TranslationStateGuard& operator=(const TranslationStateGuard&) = delete;

    static void Reset() {
        SetTranslationTable(nullptr);
        LanguagesMenuCleanup();
        ResetLanguageChoice();
    }
};

inline wxString Utf8(const char* text) { return wxString::FromUTF8(text); }
