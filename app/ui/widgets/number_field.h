// The program's numeric entry field: a text field with spin arrows beside it that keeps a number between
// a minimum and a maximum, changes it by steps with the arrows and the keyboard, reads a decimal point or
// comma and posts an event of its own type for every change of the value.
#pragma once

#include <optional>
#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "app/core/widgets/range_value.h"

class NumberField;

// Posted to the field, once per change of its value; a command event, so it travels on to the field's
// parents. Id and object are the field's; receivers read the value from the field.
wxDECLARE_EVENT(kNumberFieldChangedEvent, wxCommandEvent);

// The field's text control.
class NumberFieldText : public wxTextCtrl {
public:
    explicit NumberFieldText(NumberField* owner);
    NumberField* GetOwner() const { return m_owner; }

private:
    // The field sees a press first; the text control handles it when the field does not.
    void OnLeftDown(wxMouseEvent& event);

    NumberField* m_owner;
};

// The field's spin arrows. Only their clicks count: the position stays in mid-range, so that each click
// is told apart as up or down by the change of position, even where the arrows wrap around. They take no
// focus from the keyboard, so that Tab moves from the text past the whole field.
class NumberFieldSpin : public wxSpinButton {
public:
    explicit NumberFieldSpin(NumberField* owner);
    NumberField* GetOwner() const { return m_owner; }

private:
    void OnLineUp(wxSpinEvent& event);
    void OnLineDown(wxSpinEvent& event);
    // The toolkit reports a new position after the up or down event; it is put back to mid-range here.
    void OnPositionReported(wxSpinEvent& event);

    NumberField* m_owner;
};

class NumberField : public wxPanel {
public:
    // For dynamic creation: an empty field without text field or arrows.
    NumberField();
    NumberField(wxWindow* parent, wxWindowID id, double value, double min, double max, double step, int minIntDigits,
                int minFracDigits, int maxFracDigits);

    double GetValue() const { return m_value.Get(); }
    double GetMin() const { return m_value.GetMin(); }
    double GetMax() const { return m_value.GetMax(); }
    double GetStep() const { return m_value.GetStep(); }
    void SetStep(double step) { m_value.SetStep(step); }
    // Neither re-clamps nor redraws: the next change of the value does.
    void SetRange(double min, double max) { m_value.SetRange(min, max); }
    void SetFormat(int minIntDigits, int minFracDigits, int maxFracDigits);
    double Clamp(double value) const { return m_value.Clamp(value); }

    // Stores the clamped value; when that changed it and notify is set, posts one value-changed event.
    // The text is left as it is.
    void SetValue(double value, bool notify);
    // SetValue, then the text shows the stored value (also when it did not change).
    void SetValueAndShow(double value, bool notify);
    // The text shows the stored value in the field's format; typed text that was not read is dropped. The
    // program's own text is no typing: the text field reports no change.
    void UpdateText();
    // Puts the text into the text field as if typed (a number in it becomes the value); an empty text
    // shows that there is no single value.
    void SetText(const wxString& text);
    // The number in the text field, if it holds one.
    std::optional<double> ParseText() const;

    // From now on the field refuses typed characters that no number holds (letters, blanks); keys with Alt,
    // Control or Meta still reach the window's menus and shortcuts.
    void TakeNumberCharactersOnly() { m_numberCharactersOnly = true; }
    // Whether the field refuses the typed character (its Unicode code, or a letter as key-down events report it).
    bool RefusesTyped(int character) const {
        return m_numberCharactersOnly && RangeNumberCharRefused(character, wxMOD_NONE);
    }

    NumberFieldText* GetTextField() const { return m_text; }
    NumberFieldSpin* GetSpinButton() const { return m_spin; }

    // Moves the value by steps x step and shows it, as the arrows and keys do.
    void StepBy(double steps) { SetValueAndShow(m_value.Stepped(steps), true); }

private:
    void OnChar(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnTextLosesFocus(wxFocusEvent& event);
    // Leaving the field or Escape: the stored value is shown again, unless the field shows that there is
    // no single value and was not typed into, which stays empty.
    void RestoreText();

    RangeValue m_value{0.0, 0.0, 0.0, {}};
    // The empty text of SetText, not typed into since: the value the field still holds is no one's.
    bool m_showsNoValue = false;
    bool m_numberCharactersOnly = false;
    NumberFieldText* m_text = nullptr;
    NumberFieldSpin* m_spin = nullptr;

    wxDECLARE_DYNAMIC_CLASS(NumberField);
};
