#include "foundation/base/str.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/base/memory.h"

// ---- C-string helpers --------------------------------------------------------------------------------

namespace {

const char* OrEmpty(const char* s) { return s ? s : ""; }

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// -1, 0 or 1 comparing bytes as signed 8-bit values, optionally folding "A"-"Z".
int CompareBytes(const char* a, const char* b, bool fold) {
    for (;; ++a, ++b) {
        const auto ca = static_cast<signed char>(fold ? FoldCase(*a) : *a);
        const auto cb = static_cast<signed char>(fold ? FoldCase(*b) : *b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

bool InSet(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

void StrCopy(char* dst, const char* src) { std::strcpy(dst, OrEmpty(src)); }

std::size_t StrLength(const char* s) { return s ? std::strlen(s) : 0; }

int StrCompare(const char* a, const char* b) { return CompareBytes(OrEmpty(a), OrEmpty(b), false); }

void SkipBlanks(const char*& cursor) {
    if (!cursor)
        return;
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
}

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
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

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
    const int count = (bits + 3) / 5;
    char bytes[7];
    std::uint32_t v = codepoint;
    for (int i = count - 1; i > 0; --i) {
        bytes[i] = static_cast<char>(0x80u | (v & 0x3Fu));
        v >>= 6;
    }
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
    for (std::size_t i = 0; i < n; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// ---- Str: storage ------------------------------------------------------------------------------------

Str::Str() { Reserve(0); }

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

Str::Str(const Str& other) { AssignBytes(other.data_, static_cast<std::size_t>(other.Length())); }

Str::Str(Str&& other) noexcept : data_(other.data_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.capacity_ = 0;
}

Str::~Str() { MemFree(data_); }

Str& Str::operator=(const Str& other) {
    if (this != &other)
        AssignBytes(other.data_, static_cast<std::size_t>(other.Length()));
    return *this;
}

Str& Str::operator=(Str&& other) noexcept {
    if (this != &other) {
        MemFree(data_);
        data_ = other.data_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.capacity_ = 0;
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
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AssignBytes(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void Str::Clear() {
    MemFree(data_);
    data_ = nullptr;
    capacity_ = 0;
}

bool Str::Reserve(std::uint64_t n) {
    if (data_ && n < capacity_)  // n + 1 <= capacity, without the wrap of n + 1
        return true;
    if (n >= kMaxCapacity)
        return false;
    const auto capacity = static_cast<std::uint32_t>((n + 256) & ~std::uint64_t{0xFF});
    auto* buffer = static_cast<char*>(MemAlloc(capacity));
    if (!buffer)
        return false;
    if (data_)
        std::memcpy(buffer, data_, std::strlen(data_) + 1);
    else
        buffer[0] = '\0';
    MemFree(data_);
    data_ = buffer;
    capacity_ = capacity;
    return true;
}

void Str::AssignBytes(const char* p, std::size_t n) {
    const std::less_equal<const char*> notAfter;
    if (p && data_ && notAfter(data_, p) && !notAfter(data_ + capacity_, p)) {
        // Part of our own text: keep it in place.
        std::memmove(data_, p, n);
        data_[n] = '\0';
        return;
    }
    if (data_)
        data_[0] = '\0';
    if (!Reserve(n))
        return;
    if (n)
        std::memcpy(data_, p, n);
    data_[n] = '\0';
}

void Str::AppendBytes(const char* p, std::size_t n) {
    if (n == 0)
        return;
    const std::size_t length = static_cast<std::size_t>(Length());
    const std::uint64_t total = std::uint64_t{length} + n;
    if (!data_ || total + 1 > capacity_) {
        // Grow into a new buffer before freeing the old one: p may point into our own text.
        if (total >= kMaxCapacity)
            return;
        const auto capacity = static_cast<std::uint32_t>((total + 256) & ~std::uint64_t{0xFF});
        auto* buffer = static_cast<char*>(MemAlloc(capacity));
        if (!buffer)
            return;
        if (length)
            std::memcpy(buffer, data_, length);
        std::memcpy(buffer + length, p, n);
        buffer[total] = '\0';
        MemFree(data_);
        data_ = buffer;
        capacity_ = capacity;
        return;
    }
    std::memmove(data_ + length, p, n);
    data_[total] = '\0';
}

std::int32_t Str::Length() const { return data_ ? static_cast<std::int32_t>(std::strlen(data_)) : 0; }

// ---- Str: comparison and appending -------------------------------------------------------------------

bool Str::operator==(const char* s) const { return StrCompare(data_, s) == 0; }

bool Str::operator==(const Str& s) const { return StrCompare(data_, s.data_) == 0; }

int Str::CompareNoCase(const char* s) const {
    if (!s || !*s)
        return IsEmpty() ? 0 : 1;
    if (IsEmpty())
        return -1;
    return CompareBytes(data_, s, true);
}

Str& Str::operator+=(const char* s) {
    AppendBytes(s, StrLength(s));
    return *this;
}

Str& Str::operator+=(const Str& s) {
    AppendBytes(s.data_, static_cast<std::size_t>(s.Length()));
    return *this;
}

void Str::AppendChar(char c) {
    if (c == '\0') {
        Reserve(static_cast<std::uint64_t>(Length()));  // the text stays as it is, but allocated
        return;
    }
    AppendBytes(&c, 1);
}

void Str::AppendInt(std::int32_t value) { *this += Str(value); }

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

char* Str::CharPtr(std::int32_t index) {
    return const_cast<char*>(static_cast<const Str*>(this)->CharPtr(index));
}

const char* Str::CharPtr(std::int32_t index) const {
    if (!data_)
        return nullptr;
    const std::int64_t length = Length();
    const std::int64_t at = index < 0 ? length + index : index;
    if (at < 0 || at > length)
        return nullptr;
    return data_ + at;
}

Str Str::Upper() const {
    Str r(*this);
    for (char* p = r.data_; p && *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return r;
}

Str Str::Lower() const {
    Str r(*this);
    for (char* p = r.data_; p && *p; ++p)
        *p = FoldCase(*p);
    return r;
}

Str Str::Left(std::int32_t n) const {
    if (n <= 0)
        return Str();
    return Str(data_, n >= Length() ? Length() : n);
}

Str Str::Right(std::int32_t n) const {
    const std::int32_t length = Length();
    if (n <= 0)
        return Str();
    if (n >= length)
        return *this;
    return Str(data_ + (length - n), n);
}

Str Str::Mid(std::int32_t start, std::int32_t count) const {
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
    return Str(data_ + from, static_cast<std::int32_t>(n));
}

namespace {

// A length computed in 64 bits, brought back into the 32-bit range (negative stays negative).
std::int32_t ClampLength(std::int64_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, -1, INT32_MAX));
}

}  // namespace

Str Str::DropLeft(std::int32_t n) const { return Right(ClampLength(std::int64_t{Length()} - n)); }

Str Str::DropRight(std::int32_t n) const { return Left(ClampLength(std::int64_t{Length()} - n)); }

Str Str::Erase(std::int32_t pos, std::int32_t count) const {
    if (count <= 0)
        return *this;
    Str r = Left(pos);
    r += Right(ClampLength(std::int64_t{Length()} - pos - count));
    return r;
}

Str Str::Reversed() const {
    Str r(*this);
    if (r.data_) {
        const std::int32_t length = r.Length();
        for (std::int32_t i = 0, j = length - 1; i < j; ++i, --j)
            std::swap(r.data_[i], r.data_[j]);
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
        if (!r.Reserve(static_cast<std::uint64_t>(width)))
            return *this;
        const std::int32_t pad = width - length;
        for (std::int32_t i = 0; i < pad; ++i)
            r.data_[i] = fill[static_cast<std::size_t>(i) % fillLength];
        r.data_[pad] = '\0';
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
    while (start + n < length && InSet(set, data_[start + n]))
        ++n;
    return n;
}

std::int32_t Str::SpanOfFromEnd(const char* set) const {
    const std::int32_t length = Length();
    if (!set)
        return 0;
    std::int32_t n = 0;
    while (n < length && InSet(set, data_[length - 1 - n]))
        ++n;
    return n;
}

Str Str::TrimLeft(const char* set) const { return DropLeft(SpanOf(set)); }

Str Str::TrimRight(const char* set) const { return DropRight(SpanOfFromEnd(set)); }

Str Str::Trim(const char* set) const { return TrimLeft(set).TrimRight(set); }

// ---- Str: searching ----------------------------------------------------------------------------------

std::int32_t Str::Find(const char* s, std::int32_t start, int exact) const {
    const std::size_t n = StrLength(s);
    if (n == 0 || !data_)
        return -1;
    const std::int64_t length = Length();
    for (std::int64_t pos = start < 0 ? 0 : start; pos + static_cast<std::int64_t>(n) <= length; ++pos)
        if (StrEqualN(data_ + pos, s, n, exact))
            return static_cast<std::int32_t>(pos);
    return -1;
}

std::int32_t Str::FindChar(char c, std::int32_t start) const {
    const std::int32_t length = Length();
    if (start < 0)
        start = 0;
    if (c == '\0')
        return start <= length && data_ ? length : -1;
    if (start >= length)
        return -1;
    const void* hit = std::memchr(data_ + start, c, static_cast<std::size_t>(length - start));
    return hit ? static_cast<std::int32_t>(static_cast<const char*>(hit) - data_) : -1;
}

bool Str::Contains(const char* s, int exact) const { return Find(s, 0, exact) >= 0; }

bool Str::ContainsChar(char c, int exact) const {
    const char text[2] = {c, '\0'};
    return Contains(text, exact);
}

bool Str::MatchAt(const char* s, std::int32_t pos, int exact) const {
    const std::size_t n = StrLength(s);
    if (n == 0 || pos < 0 || !data_)
        return false;
    if (std::int64_t{pos} + static_cast<std::int64_t>(n) > Length())
        return false;
    return StrEqualN(data_ + pos, s, n, exact);
}

Str Str::Replace(const char* from, const char* to, int exact) const {
    const std::size_t n = StrLength(from);
    if (n == 0 || !data_)
        return *this;
    Str r;
    std::int32_t done = 0;
    for (std::int32_t hit = Find(from, 0, exact); hit >= 0; hit = Find(from, done, exact)) {
        r.AppendBytes(data_ + done, static_cast<std::size_t>(hit - done));
        r += to;
        done = hit + static_cast<std::int32_t>(n);
    }
    r += data_ + done;
    return r;
}

// ---- Str: numbers ------------------------------------------------------------------------------------

Str Str::FromHex(std::uint64_t value, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[16];
    int n = 0;
    do {
        buffer[15 - n++] = digits[value & 0xF];
        value >>= 4;
    } while (value);
    return Str(buffer + 16 - n, n);
}

namespace {

// Field values beyond this are taken as this, so that no flags text makes a huge number text.
constexpr int kMaxDigitsField = 400;

struct FloatFlags {
    int signMode = 0;  // 1: "+" before values > 0; 2: "+" before values >= 0
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 5;
};

FloatFlags ParseFloatFlags(const char* flags) {
    FloatFlags f;
    const char* p = OrEmpty(flags);
    if (*p == '+') {
        f.signMode = 1;
        ++p;
        if (*p == '+') {
            f.signMode = 2;
            ++p;
        }
    }
    int values[3] = {0, 0, 0};
    bool present[3] = {false, false, false};
    int field = 0;
    for (; *p; ++p) {
        if (*p == '.') {
            if (++field == 3)
                break;
        } else if (*p >= '0' && *p <= '9') {
            present[field] = true;
            values[field] = std::min(values[field] * 10 + (*p - '0'), kMaxDigitsField);
        }
    }
    if (present[0])
        f.minInt = values[0];
    if (present[1] && present[2]) {
        f.minFrac = values[1];
        f.maxFrac = values[2];
    } else if (present[1]) {
        f.maxFrac = values[1];
    } else if (present[2]) {
        f.maxFrac = values[2];
    }
    if (f.maxFrac < f.minFrac)
        f.maxFrac = f.minFrac;
    return f;
}

// Fixed-point text of a finite value with `decimals` decimals, in the C locale's form.
std::string FixedText(double value, int decimals) {
    // A double's integer part has at most 309 digits.
    std::string text(static_cast<std::size_t>(320 + decimals), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                      decimals);
    text.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text.data()) : 0);
    return text;
}

}  // namespace

Str Str::FromFloat(double value, const char* flags) {
    const FloatFlags f = ParseFloatFlags(flags);
    if (std::isnan(value))
        return Str("nan");
    if (std::isinf(value))
        return Str(value < 0 ? "-inf" : (f.signMode ? "+inf" : "inf"));

    std::string digits;  // the number without its sign
    bool negative = false;
    if (f.maxFrac == 0) {
        double whole = std::trunc(value < 0 ? value - 0.5 : value + 0.5);
        negative = whole < 0;
        digits = FixedText(std::fabs(whole), 0);
        if (digits.size() < static_cast<std::size_t>(f.minInt))
            digits = std::string(static_cast<std::size_t>(f.minInt) - digits.size(), '0') + digits;
    } else {
        double v = value;
        if (std::fabs(v) < 1e-10)
            v = 0.0;
        else
            v += v > 0 ? 1e-10 : -1e-10;
        negative = v < 0;
        digits = FixedText(std::fabs(v), f.maxFrac);
        std::size_t point = digits.find('.');
        if (point == std::string::npos)
            point = digits.size();
        if (point < static_cast<std::size_t>(f.minInt)) {
            digits = std::string(static_cast<std::size_t>(f.minInt) - point, '0') + digits;
            point = static_cast<std::size_t>(f.minInt);
        }
        std::size_t lead = 0;
        while (point - lead > static_cast<std::size_t>(f.minInt) && digits[lead] == '0' &&
               lead + 1 < digits.size())
            ++lead;
        digits.erase(0, lead);
        point -= lead;
        if (point < digits.size()) {
            std::size_t end = digits.size();
            while (end - point - 1 > static_cast<std::size_t>(f.minFrac) && digits[end - 1] == '0')
                --end;
            if (end == point + 1)
                end = point;  // a "." left without digits
            digits.resize(end);
        }
        if (digits.empty())
            digits.push_back('0');  // zero with no integer digits asked for still shows one digit
    }
    // What reads as zero carries no "-" (and counts as zero for the sign mode).
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (zero)
        negative = false;
    Str r;
    if (!negative && ((f.signMode == 1 && !zero) || f.signMode == 2))
        r.AppendChar('+');
    if (negative)
        r.AppendChar('-');
    r.AppendBytes(digits.data(), digits.size());
    return r;
}

// ---- Str: printf -------------------------------------------------------------------------------------

namespace {

// Widest zero padding an "h" directive makes.
constexpr std::int32_t kMaxHexWidth = 4096;

bool IsFlagChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '.'; }

// The argument as an integer, when it is a number.
bool ArgAsInteger(const PrintfArg& arg, std::int64_t& out) {
    switch (arg.kind()) {
    case PrintfArg::Kind::Char:
    case PrintfArg::Kind::Int:
        out = arg.AsInt();
        return true;
    case PrintfArg::Kind::UInt:
        out = static_cast<std::int64_t>(arg.AsUInt());
        return true;
    case PrintfArg::Kind::Double: {
        const double d = arg.AsDouble();
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    case PrintfArg::Kind::Text:
        break;
    }
    return false;
}

void AppendDecimal(Str& out, const PrintfArg& arg) {
    char buffer[24];
    std::to_chars_result result{};
    if (arg.kind() == PrintfArg::Kind::UInt) {
        result = std::to_chars(buffer, buffer + sizeof buffer, arg.AsUInt());
    } else {
        std::int64_t v = 0;
        if (!ArgAsInteger(arg, v))
            return;
        result = std::to_chars(buffer, buffer + sizeof buffer, v);
    }
    out += Str(buffer, static_cast<std::int32_t>(result.ptr - buffer));
}

void AppendDirective(Str& out, char type, const std::string& flags, const PrintfArg& arg) {
    switch (type) {
    case 'c': {
        std::int64_t v = 0;
        if (ArgAsInteger(arg, v))
            out.AppendChar(static_cast<char>(v));
        break;
    }
    case 'f':
        if (arg.kind() == PrintfArg::Kind::Double)
            out += Str::FromFloat(arg.AsDouble(), flags.c_str());
        else if (arg.kind() == PrintfArg::Kind::UInt)
            out += Str::FromFloat(static_cast<double>(arg.AsUInt()), flags.c_str());
        else if (arg.kind() != PrintfArg::Kind::Text)
            out += Str::FromFloat(static_cast<double>(arg.AsInt()), flags.c_str());
        break;
    case 'h': {
        std::uint64_t v = 0;
        if (arg.kind() == PrintfArg::Kind::UInt) {
            v = arg.AsUInt();
        } else {
            std::int64_t i = 0;
            if (!ArgAsInteger(arg, i))
                break;
            // A negative 32-bit value shows as its unsigned 32-bit form, as the directive's type says.
            v = (i >= INT32_MIN && i <= INT32_MAX) ? static_cast<std::uint32_t>(i) : static_cast<std::uint64_t>(i);
        }
        Str hex = Str::FromHex(v, true);
        if (!flags.empty()) {
            const std::int32_t width = std::min(StrToInt(flags.c_str()), kMaxHexWidth);
            hex = hex.PadLeft("0", width, false);
        }
        out += hex;
        break;
    }
    case 'i':
        AppendDecimal(out, arg);
        break;
    case 's':
        if (arg.kind() == PrintfArg::Kind::Text)
            out += Str(arg.AsText());
        else if (arg.kind() == PrintfArg::Kind::Double)
            out += Str::FromFloat(arg.AsDouble(), flags.c_str());
        else
            AppendDecimal(out, arg);
        break;
    default:
        break;
    }
}

}  // namespace

Str Str::PrintfArgs(const char* format, const PrintfArg* args, std::size_t count) {
    Str out;
    const char* p = OrEmpty(format);
    while (*p) {
        const char* run = p;
        while (*p && *p != '%')
            ++p;
        out.AppendBytes(run, static_cast<std::size_t>(p - run));
        if (!*p)
            break;
        ++p;  // the "%"
        if (*p == '%') {
            out.AppendChar('%');
            ++p;
            continue;
        }
        const std::int32_t position = ParseInt(p);
        std::string flags;
        if (*p == ':') {
            ++p;
            while (IsFlagChar(*p))
                flags.push_back(*p++);
        }
        if (!*p)
            break;  // a directive cut off by the end of the format ends the text
        char type = *p++;
        if (type >= 'A' && type <= 'Z')
            type = static_cast<char>(type - 'A' + 'a');
        if (position >= 0 && static_cast<std::size_t>(position) < count)
            AppendDirective(out, type, flags, args[position]);
    }
    return out;
}

// ---- Str: splitting ----------------------------------------------------------------------------------

Str Str::SplitToken(const char* delimiters, const char* quotes, int flags) {
    if (!data_)
        return Str();
    const char* delims = OrEmpty(delimiters);
    const char* quoteSet = OrEmpty(quotes);
    std::string text(data_);  // worked on a copy: without a split the receiver stays unchanged
    int depth = 0;
    char open = 0;
    char close = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0) {
            const char* q = InSet(quoteSet, c) ? std::strchr(quoteSet, c) : nullptr;
            if (q) {
                const std::size_t pair = static_cast<std::size_t>(q - quoteSet) & ~std::size_t{1};
                open = quoteSet[pair];
                close = quoteSet[pair + 1];  // NUL when the last pair is incomplete: never closes
                depth = 1;
                continue;
            }
            if (!InSet(delims, c))
                continue;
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
        if (open == close) {
            if (c == close)
                depth += (depth & 1) ? -1 : 1;
        } else if (c == close) {
            --depth;
        } else if (c == open) {
            ++depth;
        }
    }
    return Str();
}
