#include "foundation/i18n/language_choice.h"

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/uilocale.h>

#include "foundation/i18n/languages_menu.h"
#include "foundation/i18n/message_prompt.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_scope.h"

namespace {

// The stored code's default: it means that no language has been chosen.
const char* const kNoChoice = "EN_US";

// The language that was current when the user first changed the language in this run; after an
// accepted change, the chosen one.
struct ChoiceState {
    bool remembered = false;
    int language = 0;
};

ChoiceState& Choice() {
    static ChoiceState state;
    return state;
}

// The code of the system's language ("de_DE"), or code itself when the system's language is unknown.
// The language comes from the user's preferred interface languages (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG): the toolkit's own system language also needs the locale to be installed, and is unknown
// without it.
wxString SystemLanguageCode(const wxString& code) {
    wxString result = code;
    const wxLanguageInfo* info = nullptr;
    const wxVector<wxString> preferred = wxUILocale::GetPreferredUILanguages();
    if (!preferred.empty())
        info = wxUILocale::FindLanguageInfo(preferred.front());
    if (info == nullptr) {
        const int language = wxLocale::GetSystemLanguage();
        if (language != wxLANGUAGE_UNKNOWN)
            info = wxLocale::GetLanguageInfo(language);
    }
    if (info != nullptr)
        result = info->CanonicalName;
    if (wxLocale::GetSystemEncoding() == wxFONTENCODING_CP932)
        result = "ja_JP";
    return result;
}

}  // namespace

int FindLanguageIndex(const wxString& code, bool fallbackToEnglish) {
    const int count = GetLanguageCount();
    for (int language = 0; language < count; ++language) {
        if (code.IsSameAs(GetLanguageLocaleCode(language), false))
            return language;
    }
    const wxString prefix = code.Left(2);
    if (prefix.length() == 2) {
        for (int language = 0; language < count; ++language) {
            if (prefix.IsSameAs(wxString(GetLanguageLocaleCode(language)).Left(2), false))
                return language;
        }
    }
    return fallbackToEnglish ? 0 : -1;
}

int ChooseStartupLanguage(const wxString& code) {
    wxString chosen = code.empty() ? ReadLanguageSetting(kNoChoice) : code;
    if (chosen.Upper() == kNoChoice)
        chosen = SystemLanguageCode(chosen);
    const int language = FindLanguageIndex(chosen, false);
    if (language < 0)
        return 0;
    SetCurrentLanguage(language);
    return language;
}

bool ChangeLanguage(const wxString& code, MessagePrompt& prompt) {
    if (ReadLanguageSetting(kNoChoice).IsSameAs(code, false))
        return true;
    ChoiceState& choice = Choice();
    if (!choice.remembered) {
        choice.language = GetCurrentLanguage();
        choice.remembered = true;
    }

    // The message is shown in the chosen language.
    const int language = FindLanguageIndex(code, true);
    const int previous = GetCurrentLanguage();
    SetCurrentLanguage(language);
    wxString message;
    long style;
    if (CanDisplayLanguage(language)) {
        message = Translate("This setting will be effective the next time the program is run.");
        style = wxOK | wxICON_INFORMATION | wxCENTRE;
    } else {
        message = wxString::Format(
            Translate("Your current regional setting does not seem capable of displaying text in this "
                      "language.\rAre you sure you want to select %s?\r\rIf you choose Yes, it will be "
                      "effective the next time the program is run."),
            GetLanguageDisplayName(language));
        style = wxYES_NO | wxICON_EXCLAMATION | wxCENTRE;
    }
    const int answer = prompt.ShowMessage(message, style);
    SetCurrentLanguage(previous);

    if (answer != wxYES && answer != wxOK) {
        CheckLanguageMenuItem(choice.language);
        return false;
    }
    WriteLanguageSetting(code, false);
    choice.language = language;
    return true;
}

void ResetLanguageChoice() { Choice() = ChoiceState(); }
