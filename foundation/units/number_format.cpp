#include "foundation/units/number_format.h"

#include "foundation/i18n/translate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int kMaxFracDigits = 30;
constexpr int kMaxIntDigits = 330;  // above the 309 integer digits of the largest double
// Sign, integer digits, point and fraction digits of the largest double at the most fraction digits.
constexpr int kFixedTextSize = 1 + 309 + 1 + kMaxFracDigits + 8;

}  // namespace

wxString FormatNumber(double value, int minIntDigits, int minFracDigits, int maxFracDigits) {
    maxFracDigits = std::clamp(maxFracDigits, 0, kMaxFracDigits);
    minFracDigits = std::clamp(minFracDigits, 0, maxFracDigits);
    minIntDigits = std::clamp(minIntDigits, 0, kMaxIntDigits);

    // Away from zero so that halves round up in magnitude; NaN fails both tests and becomes 0.
    if (value < -1e-12)
        value -= 1e-12;
    else if (value > 1e-12)
        value += 1e-12;
    else
        value = 0.0;
    if (std::isinf(value))
        return value < 0 ? wxString("-inf") : wxString("inf");

    // std::to_chars is independent of the locale, unlike printf's "%.*f".
    char fixed[kFixedTextSize];
    const auto result =
        std::to_chars(fixed, fixed + sizeof fixed, std::fabs(value), std::chars_format::fixed, maxFracDigits);
    const std::string_view digits(fixed, result.ptr - fixed);

    const std::size_t point = digits.find('.');
    const std::string_view intPart = digits.substr(0, point);
    std::string_view fracPart = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    while (fracPart.size() > static_cast<std::size_t>(minFracDigits) && fracPart.back() == '0')
        fracPart.remove_suffix(1);

    const bool isZero = digits.find_first_not_of("0.") == std::string_view::npos;
    std::string text;
    if (value < 0 && !isZero)
        text += '-';
    if (intPart.size() < static_cast<std::size_t>(minIntDigits))
        text.append(minIntDigits - intPart.size(), '0');
    text += intPart;
    if (!fracPart.empty()) {
        text += '.';
        text += fracPart;
    }
    return wxString::FromAscii(text.c_str());
}

wxString FormatByteSize(std::int64_t count) {
    struct ByteUnit {
        const char* name;
        double size;
    };
    static constexpr ByteUnit kUnits[] = {
        {"bytes", 1.0},
        {"KB", 1024.0},
        {"MB", 1024.0 * 1024.0},
        {"GB", 1024.0 * 1024.0 * 1024.0},
        {"TB", 1024.0 * 1024.0 * 1024.0 * 1024.0},
    };
    const ByteUnit* unit = &kUnits[0];
    for (const ByteUnit& candidate : kUnits)
        if (candidate.size <= static_cast<double>(count))
            unit = &candidate;
    return FormatNumber(static_cast<double>(count) / unit->size, 0, 0, 2) + " " + Translate(unit->name);
}

std::uint64_t EstimateImageBytes(std::uint32_t width, std::uint32_t height, PixelFormat format) {
    const double bytes = static_cast<double>(width) * static_cast<double>(height) *
                             static_cast<double>(PixelFormatBits(format)) * 0.125 +
                         0.5;
    // 2^64 as a double; anything at or above it does not fit.
    if (bytes >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(bytes);
}
