// Switches the C library to a German locale (decimal comma) for the life of the object, when one is
// installed; restores the previous locale afterwards. A test that needs it ends with
// SKIP_OR_FAIL_WITHOUT_LOCALE when it is not active.
#pragma once

#include <clocale>
#include <string>

#include "support/foundation/installed_locale.h"

class GermanNumericLocale {
public:
    GermanNumericLocale() {
        m_previous = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                break;
            }
        }
    }
    ~GermanNumericLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    GermanNumericLocale(const GermanNumericLocale&) = delete;
    GermanNumericLocale& operator=(const GermanNumericLocale&) = delete;

    // False when no German locale is installed.
    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
