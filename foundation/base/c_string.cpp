// The C-string helpers and the UTF-8 helpers of the foundation's 8-bit text (declared in str.h).
#include "foundation/base/str.h"

#include <cstring>

#include "foundation/base/str_bytes.h"

using namespace str_bytes;

void StrCopy(char* dst, const char* src) { std::strcpy(dst, OrEmpty(src)); }

std::size_t StrLength(const char* s) { return s ? std::strlen(s) : 0; }

int StrCompare(const char* a, const char* b) { return CompareBytes(OrEmpty(a), OrEmpty(b), false); }

// Only spaces and tabs count as blanks.
void SkipBlanks(const char*& cursor) {
    if (!cursor)
        return;
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
}

// Reads blanks, one optional sign, then digits, stopping at the first non-digit with the cursor
// left there: "  -12x" gives -12 with the cursor on 'x'.
std::int32_t ParseInt(const char*& cursor) {
    if (!cursor)
        return 0;
    SkipBlanks(cursor);
    bool negative = false;
    if (*cursor == '+' || *cursor == '-') {
        negative = *cursor == '-';
        ++cursor;
    }
    std::uint32_t value = 0;  // unsigned, so the documented 32-bit wrap is well defined
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(*cursor - '0');
        ++cursor;
    }
    // Negating in unsigned keeps the wrap defined: "-2147483648" accumulates 0x80000000, and 0u
    // minus that is again 0x80000000, the smallest int32.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// s is a copy, so the caller's pointer does not move.
std::int32_t StrToInt(const char* s) { return ParseInt(s); }

std::int32_t Utf8Decode(const char*& cursor) {
    if (!cursor)
        return -1;
    const auto lead = static_cast<unsigned char>(*cursor++);
    if (lead < 0x80)
        return lead;
    int n = 0;
    while (n < 8 && (lead & (0x80u >> n)))
        ++n;
    if (n < 2 || n > 6)
        return -1;
    std::uint32_t value = lead & ((1u << (8 - n)) - 1);
    for (int i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(*cursor);
        if ((c & 0xC0) != 0x80) {
            // A NUL ends the sequence without being passed, so IsValidUtf8's loop still finds the
            // end; any other bad byte is consumed.
            if (c != 0)
                ++cursor;
            return -1;
        }
        ++cursor;
        value = value << 6 | (c & 0x3Fu);
    }
    return static_cast<std::int32_t>(value);  // at most 31 bits
}

int Utf8Append(Str& str, std::uint32_t codepoint) {
    if (codepoint < 0x80) {
        str.AppendChar(static_cast<char>(codepoint));
        return 1;
    }
    if (codepoint > 0x7FFFFFFFu)
        return 0;
    int bits = 0;
    for (std::uint32_t v = codepoint; v; v >>= 1)
        ++bits;
    // From 8 to 11 significant bits need 2 bytes, 12 to 16 need 3, 17 to 21 need 4, and so on up
    // to 6.
    const int count = (bits + 3) / 5;
    char bytes[7];
    std::uint32_t v = codepoint;
    for (int i = count - 1; i > 0; --i) {
        bytes[i] = static_cast<char>(0x80u | (v & 0x3Fu));
        v >>= 6;
    }
    // The low byte of 0xFF00 >> count has count leading ones: for 0xE9, count 2 gives the tail
    // 0xA9 and the lead 0xC0 | 3 = 0xC3.
    bytes[0] = static_cast<char>((0xFF00u >> count) | v);
    bytes[count] = '\0';
    const std::int32_t before = str.Length();
    str += bytes;
    return str.Length() - before;
}

bool IsValidUtf8(const char* s) {
    if (!s)
        return true;
    while (*s)
        if (Utf8Decode(s) < 0)
            return false;
    return true;
}

bool StrEqualN(const char* a, const char* b, std::size_t n, int exact) {
    if (n == 0 || (a == nullptr && b == nullptr))
        return true;
    if (!a || !b)
        return false;
    if (exact)
        return std::memcmp(a, b, n) == 0;
    // Neither branch stops at a terminator, so both pointers must have n readable bytes.
    for (std::size_t i = 0; i < n; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}
