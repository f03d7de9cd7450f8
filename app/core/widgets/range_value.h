// The number a range field holds, without the field: kept between a minimum and a maximum, changed by
// steps from keys (made larger by the modifier keys held), read from typed text and shown in a fixed
// number format.
#pragma once

#include <optional>
#include <wx/string.h>

// Digit counts handed to FormatNumber.
struct RangeNumberFormat {
    int minIntDigits = 0;
    int minFracDigits = 0;
    int maxFracDigits = 0;
};

class RangeValue {
public:
    // The value before the first Set.
    static constexpr double kUnset = -1.0;

    RangeValue(double min, double max, double step, RangeNumberFormat format)
        : m_min(min), m_max(max), m_step(step), m_format(format) {}

    double Get() const { return m_value; }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetStep() const { return m_step; }

    // The stored value is not clamped again: it changes at the next Set.
    void SetRange(double min, double max) {
        m_min = min;
        m_max = max;
    }
    void SetStep(double step) { m_step = step; }
    void SetFormat(RangeNumberFormat format) { m_format = format; }

    // Raised to the minimum, then lowered to the maximum (the maximum wins when the bounds are crossed).
    double Clamp(double value) const;
    // Stores the clamped value; true when that changed the stored value, i.e. when a change is to be
    // announced.
    bool Set(double value);
    // The value moved by steps x step, not yet clamped.
    double Stepped(double steps) const { return m_value + steps * m_step; }
    // The stored value in the format.
    wxString Text() const;

private:
    double m_value = kUnset;
    double m_min;
    double m_max;
    double m_step;
    RangeNumberFormat m_format;
};

// A number typed into a range field: the whole text in the C locale's notation, else with every "," read
// as ".", so that "2.5" and "2,5" both work whatever the process's locale. Text with anything else in
// it, an empty text and texts naming no finite number ("nan", "inf") are no number.
std::optional<double> ParseRangeNumber(const wxString& text);

// The factor the modifier keys (wxMOD_ flags) give a step: 2 with Shift, times 10 with Control, times 100
// with Alt.
double StepMultiplier(int modifiers);

// What a key typed into a range field does.
enum class RangeKeyAction {
    kNone,
    kStep,  // the value moves by RangeKey::steps steps
    kRestoreText,  // the text shows the stored value again
};

struct RangeKey {
    RangeKeyAction action = RangeKeyAction::kNone;
    double steps = 0.0;
    // Whether the text control still gets the key: not for steps (the caret stays) nor for the space
    // (never inserted). Tab and Shift+Tab are passed on: the toolkit moves the focus, past the whole field
    // as its arrows take no focus from the keyboard. Moving the focus here as well would move it twice.
    bool passedOn = true;
};

// The key's meaning by its WXK_ code and the modifiers held.
RangeKey RangeKeyFor(int keyCode, int modifiers);

// Whether a field that takes number characters only refuses a typed character (its Unicode code, WXK_NONE
// for a key that types none). Digits, signs, points, commas and the exponent's "e" are taken, and so are
// control characters and keys that type none. A key with Alt, Control or Meta held is no typing and is never
// refused: the window's menu mnemonics and shortcuts get it.
bool RangeNumberCharRefused(int character, int modifiers);
