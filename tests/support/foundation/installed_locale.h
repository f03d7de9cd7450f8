// Whether the C library finds a locale of this name (on LOCPATH or among the system's). A test that needs one
// skips where none is installed, but fails where the locales were made for the tests (`make test-locales`,
// which the Makefile's test targets name in ORVALE_TEST_LOCALES beside LOCPATH): there a missing locale is a
// fault of the set-up, not of the machine.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>

inline bool HasLocale(const char* name) {
    const locale_t locale = newlocale(LC_MESSAGES_MASK, name, nullptr);
    if (locale == nullptr)
        return false;
    freelocale(locale);
    return true;
}

// Whether the tests' own locales were made and put on LOCPATH for this run.
inline bool TestLocalesProvided() {
    const char* folder = std::getenv("ORVALE_TEST_LOCALES");
    return folder != nullptr && *folder != '\0';
}

// Ends the test for want of a locale: a failure where the tests' locales were provided, else a skip.
#define SKIP_OR_FAIL_WITHOUT_LOCALE(name)                                                                             \
    do {                                                                                                              \
        if (TestLocalesProvided())                                                                                    \
            FAIL() << "no " << (name) << " locale, though ORVALE_TEST_LOCALES=" << std::getenv("ORVALE_TEST_LOCALES") \
                   << " says it was made (LOCPATH: " << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset")   \
                   << ")";                                                                                            \
        GTEST_SKIP() << "no " << (name) << " locale installed (make test-locales, then LOCPATH=build/locale)";        \
    } while (false)
