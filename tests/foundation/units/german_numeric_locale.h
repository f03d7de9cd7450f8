// Switches the C library to a German locale (decimal comma) for the life of the object, when one is
// installed; restores the previous locale afterwards.
#pragma once

#include <clocale>
#include <string>

class GermanNumericLocale {
public:
    GermanNumericLocale() {
        previous_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
        }
    }
    ~GermanNumericLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    GermanNumericLocale(const GermanNumericLocale&) = delete;
    GermanNumericLocale& operator=(const GermanNumericLocale&) = delete;

    // False when no German locale is installed (the test then skips).
    bool IsActive() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};
