/*
 * Builds a numeric field from a text control and spin arrows set side by side in a row sizer, with
 * the panel holding the number in a RangeValue. Each edit of the text is parsed, and a number
 * found is stored. Arrow clicks and step keys go through StepBy, which stores the number and
 * redraws it, while leaving the field or pressing Escape shows the stored value again. Every
 * change that SetValue stores is announced by a queued kNumberFieldChangedEvent.
 */
#include "app/ui/widgets/number_field.h"

#include <wx/sizer.h>

wxDEFINE_EVENT(kNumberFieldChangedEvent, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(NumberField, wxPanel);

namespace {

// The text field is as wide as this text in the field's font.
const char kWidestText[] = "####.####";
constexpr int kFallbackTextWidth = 80;

// The arrows' range is the toolkit's default; they rest in its middle.
constexpr int kSpinRest = 50;

}  // namespace

NumberFieldText::NumberFieldText(NumberField* owner)
    : wxTextCtrl(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0), m_owner(owner) {
    const int width = owner->GetTextExtent(kWidestText).GetWidth();
    // A zero width means the font could not measure the text, so a fixed width scaled for the
    // screen is used instead.
    SetInitialSize(wxSize(width > 0 ? width : owner->FromDIP(kFallbackTextWidth), wxDefaultCoord));
    Bind(wxEVT_LEFT_DOWN, &NumberFieldText::OnLeftDown, this);
}

void NumberFieldText::OnLeftDown(wxMouseEvent& event) {
    // Skip is called only when the owner did not handle the press, so a handler on the field can
    // keep it from the text control.
    if (!m_owner->GetEventHandler()->ProcessEvent(event))
        event.Skip();
}

NumberFieldSpin::NumberFieldSpin(NumberField* owner)
    : wxSpinButton(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP,
                   "wxSpinButton"),
      m_owner(owner) {
    DisableFocusFromKeyboard();
    // Starting in mid-range lets the first click go either way, even with wrapping on.
    SetValue(kSpinRest);
    Bind(wxEVT_SPIN_UP, &NumberFieldSpin::OnLineUp, this);
    Bind(wxEVT_SPIN_DOWN, &NumberFieldSpin::OnLineDown, this);
    Bind(wxEVT_SPIN, &NumberFieldSpin::OnPositionReported, this);
}

void NumberFieldSpin::OnLineUp(wxSpinEvent&) { m_owner->StepBy(1.0); }

void NumberFieldSpin::OnLineDown(wxSpinEvent&) { m_owner->StepBy(-1.0); }

void NumberFieldSpin::OnPositionReported(wxSpinEvent&) { SetValue(kSpinRest); }

NumberField::NumberField() = default;

NumberField::NumberField(wxWindow* parent, wxWindowID id, double value, double min, double max, double step,
                         int minIntDigits, int minFracDigits, int maxFracDigits)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER) {
    m_text = new NumberFieldText(this);
    m_spin = new NumberFieldSpin(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_text, 0, wxALL | wxALIGN_CENTER_VERTICAL, FromDIP(4));
    row->AddSpacer(FromDIP(4));
    row->Add(m_spin, 0, wxTOP | wxALIGN_CENTER_VERTICAL, FromDIP(1));
    row->AddSpacer(FromDIP(2));
    SetSizerAndFit(row);

    m_text->Bind(wxEVT_TEXT, &NumberField::OnTextChanged, this);
    m_text->Bind(wxEVT_KILL_FOCUS, &NumberField::OnTextLosesFocus, this);
    m_text->Bind(wxEVT_CHAR, &NumberField::OnChar, this);

    // The format comes first, so that the first text shown uses it. The range comes before the
    // value, so the value is clamped. notify is false, so building the field posts no event.
    SetFormat(minIntDigits, minFracDigits, maxFracDigits);
    SetRange(min, max);
    SetValueAndShow(value, false);
    SetStep(step);
}

void NumberField::SetFormat(int minIntDigits, int minFracDigits, int maxFracDigits) {
    m_value.SetFormat({minIntDigits, minFracDigits, maxFracDigits});
}

void NumberField::SetValue(double value, bool notify) {
    // No event when the clamped value equals the stored one, for example a typed 120 with a
    // maximum of 100 while 100 is already stored.
    if (!m_value.Set(value) || !notify)
        return;
    wxCommandEvent changed(kNumberFieldChangedEvent, GetId());
    changed.SetEventObject(this);
    // The event is queued, so receivers run after the current handler returns and read the value
    // already stored.
    GetEventHandler()->AddPendingEvent(changed);
}

void NumberField::SetValueAndShow(double value, bool notify) {
    SetValue(value, notify);
    UpdateText();
}

void NumberField::UpdateText() {
    // A field made by the default constructor has no text control, so this does nothing.
    if (!m_text)
        return;
    m_showsNoValue = false;
    // ChangeValue sends no text event, so OnTextChanged does not run for the program's own text.
    m_text->ChangeValue(m_value.Text());
    if (!m_spin->IsEnabled())
        m_spin->Enable();
}

void NumberField::SetText(const wxString& text) {
    if (!m_text)
        return;
    // wxTextCtrl::SetValue sends a text event, and OnTextChanged parses the text and clears
    // m_showsNoValue. The flag is set after the call so that it keeps the empty-text state.
    m_text->SetValue(text);
    m_showsNoValue = text.empty();
    if (!text.empty())
        m_spin->Enable();
}

std::optional<double> NumberField::ParseText() const {
    if (!m_text)
        return std::nullopt;
    return ParseRangeNumber(m_text->GetValue());
}

void NumberField::OnTextChanged(wxCommandEvent& event) {
    event.Skip();
    m_showsNoValue = false;
    // Text that holds no number leaves the stored value alone until focus leaves, when the stored
    // value is shown again.
    if (const auto number = ParseText()) {
        SetValue(*number, true);
        Enable(true);
    }
}

void NumberField::OnTextLosesFocus(wxFocusEvent& event) {
    event.Skip();
    // While the window is being destroyed, its text is not rewritten.
    if (!IsBeingDeleted())
        RestoreText();
}

void NumberField::RestoreText() {
    if (!m_showsNoValue)
        UpdateText();
}

void NumberField::OnChar(wxKeyEvent& event) {
    const RangeKey key = RangeKeyFor(event.GetKeyCode(), event.GetModifiers());
    switch (key.action) {
        case RangeKeyAction::kStep: StepBy(key.steps); break;
        case RangeKeyAction::kRestoreText: RestoreText(); break;
        case RangeKeyAction::kNone: break;
    }
    // Filtered here rather than by a validator, which would also swallow Alt and a letter and with it the
    // menu bar's mnemonic.
    const bool refused = m_numberCharactersOnly && RangeNumberCharRefused(event.GetUnicodeKey(), event.GetModifiers());
    // A key that RangeKeyFor keeps, or a character the field refuses, is not skipped, so the text
    // control never sees it.
    if (key.passedOn && !refused)
        event.Skip();
}
