// The string class Str: storage, comparison, pieces, searching and splitting (declared in str.h).
#include "foundation/base/str.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/base/memory.h"
#include "foundation/base/str_bytes.h"

using namespace str_bytes;

// ---- Str: storage ------------------------------------------------------------------------------------

Str::Str() { Reserve(0); }

// strnlen stops at the first NUL within len bytes, so Str("ab", 10) copies two bytes; for a null s
// or len <= 0, n stays 0 and AssignBytes still gives an allocated empty text.
Str::Str(const char* s, std::int32_t len) {
    std::size_t n = 0;
    if (s && len > 0)
        n = len == kWhole ? std::strlen(s) : strnlen(s, static_cast<std::size_t>(len));
    AssignBytes(s, n);
}

Str::Str(std::string_view s) {
    // Stop at an embedded NUL, as the text ends there anyway.
    const std::size_t nul = s.find('\0');
    AssignBytes(s.data(), nul == std::string_view::npos ? s.size() : nul);
}

Str::Str(std::int32_t value) { AssignInt(value); }

// Copying a Str with no data (cleared or moved from) copies zero bytes, which still allocates, so
// the copy holds an empty 256-byte buffer rather than a null one.
Str::Str(const Str& other) { AssignBytes(other.m_data, static_cast<std::size_t>(other.Length())); }

Str::Str(Str&& other) noexcept : m_data(other.m_data), m_capacity(other.m_capacity) {
    other.m_data = nullptr;
    other.m_capacity = 0;
}

Str::~Str() { MemFree(m_data); }

Str& Str::operator=(const Str& other) {
    if (this != &other)
        AssignBytes(other.m_data, static_cast<std::size_t>(other.Length()));
    return *this;
}

// The receiver's old buffer is freed before it takes the other's; the other is left without data,
// as after Clear.
Str& Str::operator=(Str&& other) noexcept {
    if (this != &other) {
        MemFree(m_data);
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_capacity = 0;
    }
    return *this;
}

Str& Str::operator=(const char* s) {
    Assign(s);
    return *this;
}

void Str::Assign(const char* s) { AssignBytes(s, StrLength(s)); }

void Str::Assign(const Str& other) { *this = other; }

void Str::AssignInt(std::int32_t value) {
    // Sixteen bytes hold the longest result, "-2147483648" (11 characters); to_chars writes no
    // NUL, so the length comes from result.ptr and AssignBytes adds the terminator.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AssignBytes(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void Str::Clear() {
    MemFree(m_data);
    m_data = nullptr;
    m_capacity = 0;
}

bool Str::Reserve(std::uint64_t n) {
    // An allocated buffer whose capacity is above n is kept as it is; otherwise the new buffer
    // receives the old text up to its NUL, which fits because n >= old capacity > old length.
    if (m_data && n < m_capacity)  // n + 1 <= capacity, without the wrap of n + 1
        return true;
    if (n >= kMaxCapacity)
        return false;
    // Rounds past n up to a multiple of 256: n = 255 gives 256 and n = 256 gives 512; the check
    // above caps the result at kMaxCapacity, which fits in 32 bits.
    const auto capacity = static_cast<std::uint32_t>((n + 256) & ~std::uint64_t{0xFF});
    auto* buffer = static_cast<char*>(MemAlloc(capacity));
    if (!buffer)
        return false;
    if (m_data)
        std::memcpy(buffer, m_data, std::strlen(m_data) + 1);
    else
        buffer[0] = '\0';
    MemFree(m_data);
    m_data = buffer;
    m_capacity = capacity;
    return true;
}

void Str::AssignBytes(const char* p, std::size_t n) {
    const std::less_equal<const char*> notAfter;
    // std::less_equal gives a total order on pointers, so the test whether p lies in [m_data,
    // m_data + m_capacity) is defined even for an unrelated p; Assign(c_str() + 2) on "abcd" thus
    // moves "cd" to the front.
    if (p && m_data && notAfter(m_data, p) && !notAfter(m_data + m_capacity, p)) {
        // Part of our own text: keep it in place.
        std::memmove(m_data, p, n);
        m_data[n] = '\0';
        return;
    }
    // The text is emptied before Reserve so a reallocation copies no stale text; if Reserve fails,
    // the receiver is left empty rather than holding the old text.
    if (m_data)
        m_data[0] = '\0';
    if (!Reserve(n))
        return;
    if (n)
        std::memcpy(m_data, p, n);
    m_data[n] = '\0';
}

void Str::AppendBytes(const char* p, std::size_t n) {
    if (n == 0)
        return;
    const std::size_t length = static_cast<std::size_t>(Length());
    // The sum is formed in 64 bits so length + n cannot wrap; the text fits when total + 1 bytes,
    // NUL included, are within the capacity. A failed growth returns with the text unchanged.
    const std::uint64_t total = std::uint64_t{length} + n;
    if (!m_data || total + 1 > m_capacity) {
        // Grow into a new buffer before freeing the old one: p may point into our own text.
        if (total >= kMaxCapacity)
            return;
        const auto capacity = static_cast<std::uint32_t>((total + 256) & ~std::uint64_t{0xFF});
        auto* buffer = static_cast<char*>(MemAlloc(capacity));
        if (!buffer)
            return;
        if (length)
            std::memcpy(buffer, m_data, length);
        std::memcpy(buffer + length, p, n);
        buffer[total] = '\0';
        MemFree(m_data);
        m_data = buffer;
        m_capacity = capacity;
        return;
    }
    std::memmove(m_data + length, p, n);
    m_data[total] = '\0';
}

// The length is counted with strlen on every call; kMaxCapacity keeps the count within int32.
std::int32_t Str::Length() const { return m_data ? static_cast<std::int32_t>(std::strlen(m_data)) : 0; }

// ---- Str: comparison and appending -------------------------------------------------------------------

bool Str::operator==(const char* s) const { return StrCompare(m_data, s) == 0; }

bool Str::operator==(const Str& s) const { return StrCompare(m_data, s.m_data) == 0; }

int Str::CompareNoCase(const char* s) const {
    // Empty and null sides are settled here before CompareBytes: "" against null gives 0, "a"
    // against "" gives 1, "" against "a" gives -1.
    if (!s || !*s)
        return IsEmpty() ? 0 : 1;
    if (IsEmpty())
        return -1;
    return CompareBytes(m_data, s, true);
}

Str& Str::operator+=(const char* s) {
    AppendBytes(s, StrLength(s));
    return *this;
}

Str& Str::operator+=(const Str& s) {
    AppendBytes(s.m_data, static_cast<std::size_t>(s.Length()));
    return *this;
}

void Str::AppendChar(char c) {
    // Appending a NUL would end the text where it already ends, so only the allocation is ensured.
    if (c == '\0') {
        Reserve(static_cast<std::uint64_t>(Length()));  // the text stays as it is, but allocated
        return;
    }
    AppendBytes(&c, 1);
}

void Str::AppendInt(std::int32_t value) { *this += Str(value); }

// Each operator+ copies the left side into a new Str and appends the right side; both operands
// stay unchanged.
Str operator+(const Str& a, const Str& b) {
    Str r(a);
    r += b;
    return r;
}

Str operator+(const char* a, const Str& b) {
    Str r(a);
    r += b;
    return r;
}

Str operator+(const Str& a, const char* b) {
    Str r(a);
    r += b;
    return r;
}

// ---- Str: pieces -------------------------------------------------------------------------------------

char* Str::CharPtr(std::int32_t index) { return const_cast<char*>(static_cast<const Str*>(this)->CharPtr(index)); }

const char* Str::CharPtr(std::int32_t index) const {
    if (!m_data)
        return nullptr;
    const std::int64_t length = Length();
    // Counting from the end: for "abc", -1 gives index 2 ('c'), -3 gives 0, -4 gives -1 and so
    // null; index 3 is allowed and points at the terminating NUL.
    const std::int64_t at = index < 0 ? length + index : index;
    if (at < 0 || at > length)
        return nullptr;
    return m_data + at;
}

Str Str::Upper() const {
    Str r(*this);
    // Only ASCII "a"-"z" are changed; every other byte, UTF-8 sequences included, is copied as it
    // is.
    for (char* p = r.m_data; p && *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return r;
}

Str Str::Lower() const {
    Str r(*this);
    for (char* p = r.m_data; p && *p; ++p)
        *p = FoldCase(*p);
    return r;
}

Str Str::Left(std::int32_t n) const {
    if (n <= 0)
        return Str();
    return Str(m_data, n >= Length() ? Length() : n);
}

Str Str::Right(std::int32_t n) const {
    const std::int32_t length = Length();
    if (n <= 0)
        return Str();
    if (n >= length)
        return *this;
    return Str(m_data + (length - n), n);
}

Str Str::Mid(std::int32_t start, std::int32_t count) const {
    // Start and count are widened to 64 bits so count + start cannot overflow. For "abcdef",
    // Mid(-2, 5) shortens the count to 3 from index 0 and gives "abc"; Mid(4, 10) cuts the count
    // to 2 and gives "ef".
    const std::int64_t length = Length();
    std::int64_t from = start;
    std::int64_t n = count;
    if (from < 0) {
        n += from;
        from = 0;
    }
    if (n <= 0 || from >= length)
        return Str();
    if (n > length - from)
        n = length - from;
    return Str(m_data + from, static_cast<std::int32_t>(n));
}

namespace {

// A length computed in 64 bits, brought back into the 32-bit range (negative stays negative).
std::int32_t ClampLength(std::int64_t n) {
    // Any value below zero becomes -1, which Left and Right answer with an empty text; values
    // above INT32_MAX become INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, -1, INT32_MAX));
}

}  // namespace

// For "abcdef", DropLeft(2) is Right(4), "cdef"; an n above the length gives a negative count and
// so an empty text, a negative n a count above the length and so the whole text. The 64-bit
// subtraction keeps n = INT32_MIN from overflowing.
Str Str::DropLeft(std::int32_t n) const { return Right(ClampLength(std::int64_t{Length()} - n)); }

Str Str::DropRight(std::int32_t n) const { return Left(ClampLength(std::int64_t{Length()} - n)); }

Str Str::Erase(std::int32_t pos, std::int32_t count) const {
    if (count <= 0)
        return *this;
    Str r = Left(pos);
    // For "abcdef", Erase(1, 2) keeps Left(1), "a", then Right(6 - 1 - 2 = 3), "def", giving
    // "adef".
    r += Right(ClampLength(std::int64_t{Length()} - pos - count));
    return r;
}

Str Str::Reversed() const {
    Str r(*this);
    if (r.m_data) {
        const std::int32_t length = r.Length();
        // Bytes are swapped from both ends, so a multibyte UTF-8 sequence comes out with its bytes
        // in reverse order.
        for (std::int32_t i = 0, j = length - 1; i < j; ++i, --j)
            std::swap(r.m_data[i], r.m_data[j]);
    }
    return r;
}

Str Str::PadLeft(const char* fill, std::int32_t width, bool cut) const {
    const std::int32_t length = Length();
    if (length > width && cut)
        return Right(width);
    const std::size_t fillLength = StrLength(fill);
    if (length < width && fillLength) {
        Str r;
        // Room for width characters lets the padding be written straight into m_data; if the
        // reservation fails, the unpadded text is returned.
        if (!r.Reserve(static_cast<std::uint64_t>(width)))
            return *this;
        const std::int32_t pad = width - length;
        // Fill is repeated cyclically: "42".PadLeft("0", 5) writes three zeros, giving "00042";
        // "x".PadLeft("ab", 5) writes "abab" and then "x".
        for (std::int32_t i = 0; i < pad; ++i)
            r.m_data[i] = fill[static_cast<std::size_t>(i) % fillLength];
        r.m_data[pad] = '\0';
        r += *this;
        return r;
    }
    return *this;
}

std::int32_t Str::SpanOf(const char* set, std::int32_t start) const {
    const std::int32_t length = Length();
    if (start < 0)
        start = 0;
    if (start >= length || !set)
        return 0;
    std::int32_t n = 0;
    while (start + n < length && InSet(set, m_data[start + n]))
        ++n;
    return n;
}

std::int32_t Str::SpanOfFromEnd(const char* set) const {
    const std::int32_t length = Length();
    if (!set)
        return 0;
    std::int32_t n = 0;
    while (n < length && InSet(set, m_data[length - 1 - n]))
        ++n;
    return n;
}

Str Str::TrimLeft(const char* set) const { return DropLeft(SpanOf(set)); }

Str Str::TrimRight(const char* set) const { return DropRight(SpanOfFromEnd(set)); }

// The left trim runs first; when every character is in the set it yields an empty text, whose
// trailing span is 0.
Str Str::Trim(const char* set) const { return TrimLeft(set).TrimRight(set); }

// ---- Str: searching ----------------------------------------------------------------------------------

std::int32_t Str::Find(const char* s, std::int32_t start, int exact) const {
    const std::size_t n = StrLength(s);
    if (n == 0 || !m_data)
        return -1;
    const std::int64_t length = Length();
    // Each position from start is tried in turn with StrEqualN; pos + n is a 64-bit sum so it
    // cannot wrap, and a start past the last possible position runs no iteration and gives -1.
    for (std::int64_t pos = start < 0 ? 0 : start; pos + static_cast<std::int64_t>(n) <= length; ++pos)
        if (StrEqualN(m_data + pos, s, n, exact))
            return static_cast<std::int32_t>(pos);
    return -1;
}

std::int32_t Str::FindChar(char c, std::int32_t start) const {
    const std::int32_t length = Length();
    if (start < 0)
        start = 0;
    if (c == '\0')
        return start <= length && m_data ? length : -1;
    if (start >= length)
        return -1;
    const void* hit = std::memchr(m_data + start, c, static_cast<std::size_t>(length - start));
    return hit ? static_cast<std::int32_t>(static_cast<const char*>(hit) - m_data) : -1;
}

bool Str::Contains(const char* s, int exact) const { return Find(s, 0, exact) >= 0; }

bool Str::ContainsChar(char c, int exact) const {
    // For c == NUL the one-character text is empty, and Find gives -1 for an empty text, so
    // ContainsChar('\0') is false.
    const char text[2] = {c, '\0'};
    return Contains(text, exact);
}

bool Str::MatchAt(const char* s, std::int32_t pos, int exact) const {
    const std::size_t n = StrLength(s);
    if (n == 0 || pos < 0 || !m_data)
        return false;
    if (std::int64_t{pos} + static_cast<std::int64_t>(n) > Length())
        return false;
    return StrEqualN(m_data + pos, s, n, exact);
}

Str Str::Replace(const char* from, const char* to, int exact) const {
    const std::size_t n = StrLength(from);
    if (n == 0 || !m_data)
        return *this;
    Str r;
    std::int32_t done = 0;
    // Each search resumes after the previous match, so replaced text is never scanned again and
    // overlapping occurrences are not all taken: "aaa" with "aa" replaced by "b" gives "ba".
    for (std::int32_t hit = Find(from, 0, exact); hit >= 0; hit = Find(from, done, exact)) {
        r.AppendBytes(m_data + done, static_cast<std::size_t>(hit - done));
        r += to;
        done = hit + static_cast<std::int32_t>(n);
    }
    r += m_data + done;
    return r;
}

// ---- Str: splitting ----------------------------------------------------------------------------------

Str Str::SplitToken(const char* delimiters, const char* quotes, int flags) {
    if (!m_data)
        return Str();
    const char* delims = OrEmpty(delimiters);
    const char* quoteSet = OrEmpty(quotes);
    std::string text(m_data);  // worked on a copy: without a split the receiver stays unchanged
    int depth = 0;
    char open = 0;
    char close = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0) {
            const char* q = InSet(quoteSet, c) ? std::strchr(quoteSet, c) : nullptr;
            if (q) {
                // Clearing the low bit maps either member of a pair to its opening index, so with
                // quotes "()" a ")" met outside quotes also opens a quoted stretch that a later
                // ")" closes. The quote characters stay in the text.
                const std::size_t pair = static_cast<std::size_t>(q - quoteSet) & ~std::size_t{1};
                open = quoteSet[pair];
                close = quoteSet[pair + 1];  // NUL when the last pair is incomplete: never closes
                depth = 1;
                continue;
            }
            if (!InSet(delims, c))
                continue;
            // With flag 1 and delimiter ",", in "a,,b,c" the first comma is erased and the loop
            // moves past the second, so the split comes at the comma before "c": the receiver
            // keeps "a,b" and "c" is returned.
            if ((flags & 1) && i + 1 < text.size() && text[i + 1] == c) {
                text.erase(i, 1);  // the doubled delimiter stands for one literal delimiter
                continue;
            }
            Str before(text.data(), static_cast<std::int32_t>(i));
            Str after(text.c_str() + i + 1);
            if (flags & 2) {
                *this = std::move(after);
                return before;
            }
            *this = std::move(before);
            return after;
        }
        // Inside quotes, delimiters are ignored. A pair of one character toggles depth between 1
        // and 0; a pair of two characters counts nesting, so "(a(b),c)" closes only at its last
        // ")".
        if (open == close) {
            if (c == close)
                depth += (depth & 1) ? -1 : 1;
        } else if (c == close) {
            --depth;
        } else if (c == open) {
            ++depth;
        }
    }
    // Reached when no delimiter lies outside quotes, including after an unclosed quote; the
    // receiver was never assigned, so it keeps its text.
    return Str();
}
