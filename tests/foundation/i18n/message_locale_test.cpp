#include "foundation/i18n/message_locale.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>
#include <string>

#include "foundation/i18n/i18n_test_support.h"
#include "support/foundation/installed_locale.h"

namespace {

// Puts the C library's message locale back as the test found it.
class MessageLocaleGuard {
public:
    MessageLocaleGuard() : m_previous(std::setlocale(LC_MESSAGES, nullptr)) {}
    ~MessageLocaleGuard() { std::setlocale(LC_MESSAGES, m_previous.c_str()); }
    MessageLocaleGuard(const MessageLocaleGuard&) = delete;
    MessageLocaleGuard& operator=(const MessageLocaleGuard&) = delete;

private:
    std::string m_previous;
};

// The file chooser's Cancel button as the toolkit's catalogue gives it in the current message language.
std::string ToolkitCancel() { return dgettext("gtk30", "_Cancel"); }

std::string FormattedHalf() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    return text;
}

// The toolkit's texts follow the program's language, whether it came from the session or was chosen under
// Options > Languages; the numbers keep their decimal point whatever the language.
TEST(FollowLanguageInMessagesTest, TheToolkitSpeaksTheProgramsLanguage) {
    if (!HasLocale("de_DE.UTF-8"))
        SKIP_OR_FAIL_WITHOUT_LOCALE("de_DE.UTF-8");
    ASSERT_EQ(std::string(dgettext("gtk30", "_Cancel")), "_Cancel") << "the test starts in the C locale";
    struct Case {
        const char* lang;
        const char* languageList;
        const char* code;
        const char* cancel;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", nullptr, "de_DE", "_Abbrechen"},  // a German session
        {"C.UTF-8", nullptr, "de_DE", "_Abbrechen"},  // German chosen in an English session
        {"C.UTF-8", "fr:en", "de_DE", "_Abbrechen"},  // the environment's LANGUAGE list gives way
        {"de_DE.UTF-8", nullptr, "en_GB", "_Cancel"},  // English chosen in a German session
        {"de_DE.UTF-8", nullptr, "sr_YU", "_Cancel"},  // a language the system has no locale for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + (c.languageList ? c.languageList : "-") + " " + c.code);
        const MessageLocaleGuard guard;
        const ScopedLocaleEnv session(c.lang);
        const ScopedEnv languageList("LANGUAGE", c.languageList);
        FollowLanguageInMessages(c.code);
        EXPECT_EQ(ToolkitCancel(), c.cancel);
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        EXPECT_EQ(FormattedHalf(), "2.5");
    }
}

}  // namespace
