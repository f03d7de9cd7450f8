// Str's number texts and its positional printf (declared in str.h).
#include "foundation/base/str.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/base/str_bytes.h"

using namespace str_bytes;

// ---- Str: numbers ------------------------------------------------------------------------------------

Str Str::FromHex(std::uint64_t value, bool upper) {
    // Digits fill the 16-byte buffer from its end, one nibble per step, and 16 places cover the 64
    // bits. The do-while makes 0 give "0". For example, 0x2F gives 'F' and then '2', n is 2, and
    // the result is the two bytes at buffer + 14, "2F".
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

// minInt is the fewest integer digits, minFrac the fewest decimals kept after trailing zeros are
// trimmed, and maxFrac the decimals the value is rounded to.
struct FloatFlags {
    int signMode = 0;  // 1: "+" before values > 0; 2: "+" before values >= 0
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 5;
};

// Reads "[+[+]]a.b.c": each '.' moves to the next field, and a third '.' stops the parse.
// Characters that are neither digits nor '.' are skipped. For example, "+3.2.4" gives signMode 1,
// minInt 3, minFrac 2 and maxFrac 4, while "2.3" gives minInt 2 and maxFrac 3.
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
            // Saturating at each digit keeps a long run such as "99999999999" at 400 instead of
            // overflowing int.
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
    // For example, "1.6.2" ends with six decimals as both minimum and maximum.
    if (f.maxFrac < f.minFrac)
        f.maxFrac = f.minFrac;
    return f;
}

// Fixed-point text of a finite value with `decimals` decimals, in the C locale's form.
std::string FixedText(double value, int decimals) {
    // A double's integer part has at most 309 digits.
    std::string text(static_cast<std::size_t>(320 + decimals), '\0');
    // On a to_chars error the text is resized to zero, so the caller gets an empty string.
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - text.data()) : 0);
    return text;
}

}  // namespace

// NaN ignores the sign flags. Negative infinity always shows "-inf", and any sign mode puts "+"
// before positive infinity.
Str Str::FromFloat(double value, const char* flags) {
    const FloatFlags f = ParseFloatFlags(flags);
    if (std::isnan(value))
        return Str("nan");
    if (std::isinf(value))
        return Str(value < 0 ? "-inf" : (f.signMode ? "+inf" : "inf"));

    std::string digits;  // the number without its sign
    bool negative = false;
    if (f.maxFrac == 0) {
        // Adding ±0.5 and truncating rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        // Then 7 with minInt 3 pads to "007".
        double whole = std::trunc(value < 0 ? value - 0.5 : value + 0.5);
        negative = whole < 0;
        digits = FixedText(std::fabs(whole), 0);
        if (digits.size() < static_cast<std::size_t>(f.minInt))
            digits = std::string(static_cast<std::size_t>(f.minInt) - digits.size(), '0') + digits;
    } else {
        double v = value;
        // The 1e-10 nudge away from zero lets a value stored just under a decimal half round up,
        // so 1.005 at two decimals gives "1.01". Magnitudes below 1e-10 become exactly 0, so the
        // nudge cannot make a nonzero result.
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
        // Leading zeros beyond minInt are dropped; with minInt 0, "0.50" becomes ".50". The lead +
        // 1 check keeps at least one character.
        std::size_t lead = 0;
        while (point - lead > static_cast<std::size_t>(f.minInt) && digits[lead] == '0' && lead + 1 < digits.size())
            ++lead;
        digits.erase(0, lead);
        point -= lead;
        if (point < digits.size()) {
            std::size_t end = digits.size();
            // Trailing zeros go down to minFrac decimals: with minFrac 0, "2.500" gives "2.5" and
            // "2.000" gives "2", while minFrac 1 keeps "2.0".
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
    // Mode 1 writes "+" only before a nonzero value, and mode 2 also before zero.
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

// Only these characters can follow ':' as flags, so the first other character is the directive's
// type.
bool IsFlagChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '.'; }

// The argument as an integer, when it is a number.
bool ArgAsInteger(const PrintfArg& arg, std::int64_t& out) {
    // Doubles are truncated toward zero. A non-finite double, one outside ±9.2e18 (inside the
    // int64 range) or a text argument gives false, and callers then append nothing.
    switch (arg.kind()) {
        case PrintfArg::Kind::kChar:
        case PrintfArg::Kind::kInt: out = arg.AsInt(); return true;
        case PrintfArg::Kind::kUInt: out = static_cast<std::int64_t>(arg.AsUInt()); return true;
        case PrintfArg::Kind::kDouble: {
            const double d = arg.AsDouble();
            if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
                return false;
            out = static_cast<std::int64_t>(d);
            return true;
        }
        case PrintfArg::Kind::kText: break;
    }
    return false;
}

void AppendDecimal(Str& out, const PrintfArg& arg) {
    char buffer[24];
    std::to_chars_result result{};
    // Unsigned values are printed directly, so values above INT64_MAX keep their value. The 24
    // bytes hold 20 digits and a sign.
    if (arg.kind() == PrintfArg::Kind::kUInt) {
        result = std::to_chars(buffer, buffer + sizeof buffer, arg.AsUInt());
    } else {
        std::int64_t v = 0;
        if (!ArgAsInteger(arg, v))
            return;
        result = std::to_chars(buffer, buffer + sizeof buffer, v);
    }
    out += Str(buffer, static_cast<std::int32_t>(result.ptr - buffer));
}

// 'c' appends the integer's low byte, 'f' formats through FromFloat with the flags, and 'i' prints
// decimal. An unknown type or an argument of the wrong kind appends nothing.
void AppendDirective(Str& out, char type, const std::string& flags, const PrintfArg& arg) {
    switch (type) {
        case 'c': {
            std::int64_t v = 0;
            if (ArgAsInteger(arg, v))
                out.AppendChar(static_cast<char>(v));
            break;
        }
        case 'f':
            if (arg.kind() == PrintfArg::Kind::kDouble)
                out += Str::FromFloat(arg.AsDouble(), flags.c_str());
            else if (arg.kind() == PrintfArg::Kind::kUInt)
                out += Str::FromFloat(static_cast<double>(arg.AsUInt()), flags.c_str());
            else if (arg.kind() != PrintfArg::Kind::kText)
                out += Str::FromFloat(static_cast<double>(arg.AsInt()), flags.c_str());
            break;
        case 'h': {
            std::uint64_t v = 0;
            if (arg.kind() == PrintfArg::Kind::kUInt) {
                v = arg.AsUInt();
            } else {
                std::int64_t i = 0;
                if (!ArgAsInteger(arg, i))
                    break;
                // A negative 32-bit value shows as its unsigned 32-bit form, as the directive's type says.
                v = (i >= INT32_MIN && i <= INT32_MAX) ? static_cast<std::uint32_t>(i) : static_cast<std::uint64_t>(i);
            }
            // For example, -1 passed as an int gives 0xFFFFFFFF and so "FFFFFFFF", while values
            // outside 32 bits keep all 16 digits.
            Str hex = Str::FromHex(v, true);
            if (!flags.empty()) {
                // Flags read as a number give the width passed to PadLeft with "0", capped at
                // kMaxHexWidth.
                const std::int32_t width = std::min(StrToInt(flags.c_str()), kMaxHexWidth);
                hex = hex.PadLeft("0", width, false);
            }
            out += hex;
            break;
        }
        case 'i': AppendDecimal(out, arg); break;
        case 's':
            // Text arguments are appended as they are, doubles go through FromFloat with the
            // flags, and other numbers are printed in decimal.
            if (arg.kind() == PrintfArg::Kind::kText)
                out += Str(arg.AsText());
            else if (arg.kind() == PrintfArg::Kind::kDouble)
                out += Str::FromFloat(arg.AsDouble(), flags.c_str());
            else
                AppendDecimal(out, arg);
            break;
        default: break;
    }
}

}  // namespace

// A directive is "%" plus an argument position, optional ":" flags and a one-letter type, and "%%"
// gives a literal "%". For example, "%1:.2f and %0s" with args {"x", 3.14159} gives "3.14 and x".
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
        // Folding the type letter makes "%0F" act as "%0f".
        if (type >= 'A' && type <= 'Z')
            type = static_cast<char>(type - 'A' + 'a');
        // A position that is negative or not below count drops the directive without output.
        if (position >= 0 && static_cast<std::size_t>(position) < count)
            AppendDirective(out, type, flags, args[position]);
    }
    return out;
}
