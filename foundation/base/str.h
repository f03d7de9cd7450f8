// The foundation's own 8-bit text: helpers on NUL-terminated C strings, and the string class Str with its
// positional printf. Characters are bytes; only the UTF-8 helpers know an encoding.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class Str;

// ---- C-string helpers (a null pointer where a text is read counts as an empty text) -------------------

// Copies src with its NUL into dst (which must have room); a null src gives an empty text.
void StrCopy(char* dst, const char* src);
// Bytes before the NUL; null gives 0.
std::size_t StrLength(const char* s);
// -1, 0 or 1 comparing bytes as signed 8-bit values (0x80-0xFF order before ASCII); a proper prefix is
// less; null and empty are equal.
int StrCompare(const char* a, const char* b);
// Advances a text cursor over spaces and tabs.
void SkipBlanks(const char*& cursor);
// Skips blanks, takes one optional "+" or "-", then decimal digits; advances the cursor past what it took.
// No digits give 0; no overflow check (32-bit wrap).
std::int32_t ParseInt(const char*& cursor);
// ParseInt on a copy of the pointer.
std::int32_t StrToInt(const char* s);
// Decodes one UTF-8 sequence at the cursor and advances it; returns the code point or -1. A NUL lead byte
// is returned as 0 and consumed; a NUL where a continuation byte should be gives -1 and stays under the
// cursor. Overlong forms and surrogates are not rejected; sequences of up to six bytes are read.
std::int32_t Utf8Decode(const char*& cursor);
// Appends the UTF-8 form (1 to 6 bytes) of a code point to a Str; returns the number of bytes appended
// (0 for a code point above 0x7FFFFFFF).
int Utf8Append(Str& str, std::uint32_t codepoint);
// True when Utf8Decode runs from the start to the terminating NUL without returning -1.
bool IsValidUtf8(const char* s);
// Compares exactly n bytes (NUL bytes are not special); with exact == 0, "A"-"Z" are folded to "a"-"z" on
// both sides first. A null side is equal only when n == 0 or both sides are null.
bool StrEqualN(const char* a, const char* b, std::size_t n, int exact);

// ---- Printf arguments --------------------------------------------------------------------------------

// One argument of Str::Printf, captured by its real type. Built implicitly from characters, integers of
// any width (and enums), floating-point values, C strings, Str, std::string and std::string_view.
// The text kinds only point at the caller's text, which lives until the end of the full expression.
class PrintfArg {
public:
    enum class Kind : std::uint8_t { kChar, kInt, kUInt, kDouble, kText };

    PrintfArg(char c) : m_kind(Kind::kChar), i_(static_cast<unsigned char>(c)) {}
    PrintfArg(bool b) : m_kind(Kind::kInt), i_(b ? 1 : 0) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) PrintfArg(T v) : m_kind(Kind::kInt), i_(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) PrintfArg(T v) : m_kind(Kind::kUInt), u_(v) {}
    template <class E>
    requires std::is_enum_v<E> PrintfArg(E e) : PrintfArg(static_cast<std::underlying_type_t<E>>(e)) {}
    PrintfArg(float v) : m_kind(Kind::kDouble), d_(v) {}
    PrintfArg(double v) : m_kind(Kind::kDouble), d_(v) {}
    PrintfArg(long double v) : m_kind(Kind::kDouble), d_(static_cast<double>(v)) {}
    PrintfArg(const char* s) : m_kind(Kind::kText), m_text(s ? s : "") {}
    PrintfArg(std::nullptr_t) : m_kind(Kind::kText), m_text("") {}
    PrintfArg(const std::string& s) : m_kind(Kind::kText), m_text(s) {}
    PrintfArg(std::string_view s) : m_kind(Kind::kText), m_text(s) {}
    PrintfArg(const Str& s);

    Kind kind() const { return m_kind; }
    // Char: the byte (0-255); Int: the value; UInt/Double/Text: not meaningful.
    std::int64_t AsInt() const { return i_; }
    std::uint64_t AsUInt() const { return u_; }
    double AsDouble() const { return d_; }
    std::string_view AsText() const { return m_text; }

private:
    Kind m_kind;
    union {
        std::int64_t i_;
        std::uint64_t u_;
        double d_;
    };
    std::string_view m_text;
};

// ---- Str ---------------------------------------------------------------------------------------------

// 8-bit NUL-terminated text whose buffer capacity is always 0 or a multiple of 256 bytes. Positions and
// lengths are signed 32-bit; -1 means "not found". A case flag named exact: 0 compares with ASCII case
// folding, any other value compares bytes exactly. Operations that return text leave the receiver as it is.
class Str {
public:
    // The len of Str(const char*, int) meaning "the whole C string".
    static constexpr std::int32_t kWhole = 0x7FFFFFFF;
    // Largest capacity a Str reaches; texts stay below 2^31 bytes so positions fit in 32 bits.
    static constexpr std::uint32_t kMaxCapacity = 0x7FFFFF00u;

    // Empty, allocated (capacity 256).
    Str();
    // Copies the first len bytes of s (stopping early at a NUL); kWhole means the whole C string;
    // null or len <= 0 gives an empty text.
    Str(const char* s, std::int32_t len = kWhole);
    Str(std::string_view s);
    // Decimal text of a signed 32-bit integer.
    explicit Str(std::int32_t value);
    Str(const Str& other);
    // Takes the other's buffer; the other is left as after Clear (no data).
    Str(Str&& other) noexcept;
    ~Str();

    Str& operator=(const Str& other);
    Str& operator=(Str&& other) noexcept;
    Str& operator=(const char* s);
    // Copies a C string (null gives empty) or another Str.
    void Assign(const char* s);
    void Assign(const Str& other);
    // Decimal text of a signed 32-bit integer.
    void AssignInt(std::int32_t value);
    // Frees the buffer: data null, capacity 0.
    void Clear();
    // Ensures room for n characters and the NUL, keeping the text: capacity becomes the smallest multiple
    // of 256 above n. Returns false (text unchanged) when n + 1 exceeds kMaxCapacity or memory is short.
    bool Reserve(std::uint64_t n);

    // Bytes up to the NUL (0 when there is no data).
    std::int32_t Length() const;
    bool IsEmpty() const { return !m_data || m_data[0] == '\0'; }
    // The character data: null only after Clear (or after being moved from).
    const char* c_str() const { return m_data; }
    const char* Data() const { return m_data; }
    char* Data() { return m_data; }
    // Bytes allocated: 0 or a multiple of 256.
    std::uint32_t Capacity() const { return m_capacity; }
    std::string_view View() const { return m_data ? std::string_view(m_data) : std::string_view(); }

    // StrCompare equal (or not, through the rewritten !=).
    bool operator==(const char* s) const;
    bool operator==(const Str& s) const;
    // -1, 0 or 1 after folding "A"-"Z" to "a"-"z" on both sides, bytes signed; a null or empty s gives 0
    // for an empty receiver and 1 otherwise; a proper prefix is less.
    int CompareNoCase(const char* s) const;

    // Appends a C string (null or empty: no change); the receiver's own text may be passed.
    Str& operator+=(const char* s);
    Str& operator+=(const Str& s);
    void AppendChar(char c);
    void AppendInt(std::int32_t value);

    // Address of the character at index; a negative index counts from the end (-1 is the last character).
    // An index outside 0..length (after counting from the end) gives null.
    char* CharPtr(std::int32_t index);
    const char* CharPtr(std::int32_t index) const;

    Str Upper() const;
    Str Lower() const;
    // The first or last n characters; n <= 0 gives empty, n >= length the whole text.
    Str Left(std::int32_t n) const;
    Str Right(std::int32_t n) const;
    // count characters from start: count <= 0 gives empty; the count is cut at the end of the text; a
    // negative start shortens the count by that much and starts at 0.
    Str Mid(std::int32_t start, std::int32_t count) const;
    // Right(length - n); Left(length - n).
    Str DropLeft(std::int32_t n) const;
    Str DropRight(std::int32_t n) const;
    // Left(pos) followed by Right(length - pos - count); count <= 0 returns the whole text.
    Str Erase(std::int32_t pos, std::int32_t count) const;
    // The bytes in reverse order.
    Str Reversed() const;
    // Longer than width and cut: the last width characters. Shorter than width and fill not empty:
    // width - length characters taken cyclically from fill, then the text. Otherwise the whole text.
    Str PadLeft(const char* fill, std::int32_t width, bool cut = false) const;
    // The text without leading, trailing or both runs of characters of the set.
    Str TrimLeft(const char* set = " \t") const;
    Str TrimRight(const char* set = " \t") const;
    Str Trim(const char* set = " \t") const;
    // Number of characters from start (negative start: 0) that occur in the set (exact); 0 when start is
    // at or past the end.
    std::int32_t SpanOf(const char* set, std::int32_t start = 0) const;
    // Number of trailing characters that occur in the set.
    std::int32_t SpanOfFromEnd(const char* set) const;

    // First position >= start (negative start: 0) where s occurs; -1 when s is null or empty, the receiver
    // has no data, or there is no match.
    std::int32_t Find(const char* s, std::int32_t start = 0, int exact = 1) const;
    // First position >= start (negative: 0) of byte c; for c == NUL and start <= length, the length;
    // -1 when start >= length or c does not occur.
    std::int32_t FindChar(char c, std::int32_t start = 0) const;
    bool Contains(const char* s, int exact = 1) const;
    bool ContainsChar(char c, int exact = 1) const;
    // True when s (not empty) occurs at pos (0 <= pos <= length - length of s).
    bool MatchAt(const char* s, std::int32_t pos, int exact = 1) const;
    // Every non-overlapping occurrence of from, scanned left to right, replaced by to (null: empty);
    // an empty from returns the text unchanged.
    Str Replace(const char* from, const char* to, int exact = 1) const;

    // Hexadecimal digits of a 64-bit value without leading zeros ("0" for 0).
    static Str FromHex(std::uint64_t value, bool upper = true);
    // A double's text under a flags text: optional "+" or "++" (sign mode), then up to three fields
    // "minInt.minFrac.maxFrac" (which ones are present decides their meaning; defaults 1, 0, 5).
    // Never writes "-0"; NaN gives "nan", infinities "inf" and "-inf" (after the sign mode's "+").
    static Str FromFloat(double value, const char* flags = "");

    // Positional printf: a directive is "%", a position (no digits: 0), optionally ":" and a flags text of
    // digits, "+" and ".", and a type letter (any case): c character, f double (flags as FromFloat),
    // h hexadecimal upper case zero-padded to the width in the flags, i decimal integer, s text. "%%"
    // writes "%". Arguments are taken by position from args, whatever their order in the format; a
    // directive whose argument is missing or whose type letter is unknown writes nothing; a mismatched
    // type is converted where sensible (numbers for s; integers and doubles between c, f, h, i) and
    // writes nothing otherwise (text for c, f, h, i). A directive cut off by the end of the format ends
    // the text there. Example: Printf("%1s=%0:4h", 171, "id") gives "id=00AB".
    template <class... Args>
    static Str Printf(const char* format, const Args&... args) {
        const std::array<PrintfArg, sizeof...(Args)> packed{PrintfArg(args)...};
        return PrintfArgs(format, packed.data(), packed.size());
    }
    // The same over an array of captured arguments.
    static Str PrintfArgs(const char* format, const PrintfArg* args, std::size_t count);

    // Splits the receiver at its first delimiter outside quotes. quotes lists open/close pairs (index 2k
    // opens, 2k + 1 closes; both may be the same character). Flag 1: a doubled delimiter stands for one
    // literal delimiter (one of the two is removed). Without flag 2 the receiver keeps the part before the
    // delimiter and the part after it is returned; with flag 2 the part before is returned and the receiver
    // keeps the part after. Without such a delimiter the result is empty and the receiver is unchanged.
    Str SplitToken(const char* delimiters, const char* quotes = "", int flags = 0);

private:
    // Appends n bytes from p (which may point into this text).
    void AppendBytes(const char* p, std::size_t n);
    // Sets the text to n bytes from p.
    void AssignBytes(const char* p, std::size_t n);

    char* m_data = nullptr;
    std::uint32_t m_capacity = 0;
};

Str operator+(const Str& a, const Str& b);
Str operator+(const char* a, const Str& b);
Str operator+(const Str& a, const char* b);

inline PrintfArg::PrintfArg(const Str& s) : m_kind(Kind::kText), m_text(s.View()) {}
