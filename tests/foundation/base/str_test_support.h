// Lets test failures show a Str as its text.
#pragma once

#include <ostream>

#include "foundation/base/str.h"

inline void PrintTo(const Str& s, std::ostream* os) {
    if (s.c_str())
        *os << '"' << s.c_str() << '"';
    else
        *os << "(no data)";
}
