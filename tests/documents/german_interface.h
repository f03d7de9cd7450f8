// German as the interface language for the life of the object.
#pragma once

#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/translate.h"

class GermanInterface {
public:
    GermanInterface() : m_previous(GetCurrentLanguage()) { SetCurrentLanguage(FindLanguageIndex("de_DE", false)); }
    ~GermanInterface() { SetCurrentLanguage(m_previous); }
    GermanInterface(const GermanInterface&) = delete;
    GermanInterface& operator=(const GermanInterface&) = delete;

private:
    int m_previous;
};
