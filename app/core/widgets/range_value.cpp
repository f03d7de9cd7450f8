/*
 * Keeps a number inside its range: Set stores the clamped value and reports whether it changed,
 * and Text formats it with the format's digit counts. The free functions judge keyboard input for
 * such a field. RangeKeyFor turns a key and its modifiers into a signed step count, scaled by
 * StepMultiplier, for Stepped to apply. ParseRangeNumber and RangeNumberCharRefused judge typed
 * text.
 */
#include "app/core/widgets/range_value.h"

#include <cmath>
#include <string_view>
#include <wx/defs.h>

#include "foundation/units/number_format.h"

namespace {

// Page keys move ten times as far as arrow keys.
constexpr double kPageSteps = 10.0;

std::optional<double> ParseCNumber(const wxString& text) {
    double number = 0.0;
    // ToCDouble reads in the C locale whatever the process's locale is. Rejecting NaN and infinity
    // means Clamp only ever gets finite numbers.
    if (!text.ToCDouble(&number) || !std::isfinite(number))
        return std::nullopt;
    return number;
}

}  // namespace

// With crossed bounds the maximum wins: min 5, max 3, value 4 becomes 5, then 3.
double RangeValue::Clamp(double value) const {
    if (value < m_min)
        value = m_min;
    if (value > m_max)
        value = m_max;
    return value;
}

bool RangeValue::Set(double value) {
    const double clamped = Clamp(value);
    // The comparison is exact: Set(4) twice gives true, then false. A first Set that clamps to
    // kUnset (-1) gives false.
    if (clamped == m_value)
        return false;
    m_value = clamped;
    return true;
}

wxString RangeValue::Text() const {
    return FormatNumber(m_value, m_format.minIntDigits, m_format.minFracDigits, m_format.maxFracDigits);
}

std::optional<double> ParseRangeNumber(const wxString& text) {
    if (const auto number = ParseCNumber(text))
        return number;
    wxString withPoints = text;
    // Without a comma the first attempt already failed on the same text. "1,000" becomes "1.000",
    // read as 1; "1,000.5" fails.
    if (withPoints.Replace(",", ".") == 0)
        return std::nullopt;
    return ParseCNumber(withPoints);
}

double StepMultiplier(int modifiers) {
    // Shift, Control and Alt together give 2 x 10 x 100 = 2000.
    double multiplier = (modifiers & wxMOD_SHIFT) ? 2.0 : 1.0;
    if (modifiers & wxMOD_CONTROL)
        multiplier *= 10.0;
    if (modifiers & wxMOD_ALT)
        multiplier *= 100.0;
    return multiplier;
}

RangeKey RangeKeyFor(int keyCode, int modifiers) {
    const double steps = StepMultiplier(modifiers);
    switch (keyCode) {
        // Page Up with Shift moves 10 x 2 = 20 steps.
        case WXK_PAGEUP: return {RangeKeyAction::kStep, kPageSteps * steps, false};
        case WXK_PAGEDOWN: return {RangeKeyAction::kStep, -kPageSteps * steps, false};
        case WXK_UP: return {RangeKeyAction::kStep, steps, false};
        case WXK_DOWN: return {RangeKeyAction::kStep, -steps, false};
        case WXK_ESCAPE: return {RangeKeyAction::kRestoreText, 0.0, true};
        case WXK_TAB: return {RangeKeyAction::kNone, 0.0, true};
        // Space does nothing yet is not passed on, so it is swallowed. Other keys fall to the
        // default: no action, passed on.
        case WXK_SPACE: return {RangeKeyAction::kNone, 0.0, false};
        default: return {};
    }
}

bool RangeNumberCharRefused(int character, int modifiers) {
    // Checked first, so Alt+A or Control+V are never refused.
    if ((modifiers & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_META)) != 0)
        return false;
    if (character < WXK_SPACE || character == WXK_DELETE)
        return false;
    if (character >= '0' && character <= '9')
        return false;
    constexpr std::string_view kNumberSigns = ".,+-eE";
    // Every code above 0x7F is refused, so the cast to char only ever sees ASCII codes.
    return character > 0x7F || kNumberSigns.find(static_cast<char>(character)) == std::string_view::npos;
}
