#include "foundation/i18n/message_locale.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>

namespace {

// The language of a locale name or code, lower-cased: "de" of "de_DE.UTF-8".
std::string LanguageOf(const std::string& name) {
    std::string language = name.substr(0, name.find_first_of("_.@"));
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

const char* SetMessages(const std::string& name) { return std::setlocale(LC_MESSAGES, name.c_str()); }

}  // namespace

void FollowLanguageInMessages(const wxString& code) {
    const std::string wanted = code.ToStdString();
    const char* set = SetMessages("");
    if (set == nullptr || LanguageOf(set) != LanguageOf(wanted)) {
        set = nullptr;
        for (const std::string& name : {wanted + ".UTF-8", wanted + ".utf8", wanted})
            if ((set = SetMessages(name)) != nullptr)
                break;
    }
    if (set == nullptr)
        SetMessages("C");
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr && *list != '\0')
        setenv("LANGUAGE", wanted.c_str(), 1);
}

void UseUtf8Characters() {
    // C.UTF-8 first: its case mapping of single bytes is ASCII's in every session, as the C locale's was.
    for (const char* name : {"C.UTF-8", "C.utf8", "", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && std::string(nl_langinfo(CODESET)) == "UTF-8")
            return;
    }
    std::setlocale(LC_CTYPE, "C");
}
