// Whether the C library finds a locale of this name (on LOCPATH or among the system's): tests that need one
// skip where none is installed.
#pragma once

#include <locale.h>

inline bool HasLocale(const char* name) {
    const locale_t locale = newlocale(LC_MESSAGES_MASK, name, nullptr);
    if (locale == nullptr)
        return false;
    freelocale(locale);
    return true;
}
