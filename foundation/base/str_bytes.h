// Byte-level helpers that the string code's files share (c_string.cpp, str.cpp, str_format.cpp).
#pragma once

#include <cstring>

namespace str_bytes {

inline const char* OrEmpty(const char* s) { return s ? s : ""; }

inline char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// -1, 0 or 1 comparing bytes as signed 8-bit values, optionally folding "A"-"Z".
inline int CompareBytes(const char* a, const char* b, bool fold) {
    for (;; ++a, ++b) {
        const auto ca = static_cast<signed char>(fold ? FoldCase(*a) : *a);
        const auto cb = static_cast<signed char>(fold ? FoldCase(*b) : *b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

inline bool InSet(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace str_bytes
