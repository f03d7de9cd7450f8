/*
 * A numeric entry made of a text field and vertical arrows on one panel. Typing is parsed into the
 * stored value, the arrows and step keys call StepBy, and leaving the field rewrites the text from
 * the value. A value change made with notify posts qbEditRangeValueChangedEvent on the panel.
 * textHandlingOn_ keeps the panel's own writes to the field from being parsed back.
 */
#include "app/edit_range.h"

#include <wx/sizer.h>

// Posted with the panel's id and the panel as event object, never sent synchronously.
wxDEFINE_EVENT(qbEditRangeValueChangedEvent, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(qbEditRange, wxPanel);

namespace {

// The text field is as wide as this text in the field's font.
const char kWidestText[] = "####.####";
// Used when measuring kWidestText gives no positive width; it is scaled with FromDIP.
constexpr int kFallbackTextWidth = 80;

// The arrows' range is the toolkit's default; they rest in its middle.
constexpr int kSpinRest = 50;

}  // namespace

qbEditRangeText::qbEditRangeText(qbEditRange* owner)
    : wxTextCtrl(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0), owner_(owner) {
    const int width = owner->GetTextExtent(kWidestText).GetWidth();
    // wxDefaultCoord leaves the height to the toolkit.
    SetInitialSize(wxSize(width > 0 ? width : owner->FromDIP(kFallbackTextWidth), wxDefaultCoord));
    Bind(wxEVT_LEFT_DOWN, &qbEditRangeText::OnLeftDown, this);
}

void qbEditRangeText::OnLeftDown(wxMouseEvent& event) {
    // The panel's handlers get the click first; the field's own handling runs only when none of
    // them processed it.
    if (!owner_->GetEventHandler()->ProcessEvent(event))
        event.Skip();
}

qbEditRangeSpin::qbEditRangeSpin(qbEditRange* owner)
    : wxSpinButton(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP,
                   "wxSpinButton"),
      owner_(owner) {
    // The arrows never take keyboard focus, so keys keep going to the text field and OnChar.
    DisableFocusFromKeyboard();
    SetValue(kSpinRest);
    Bind(wxEVT_SPIN_UP, &qbEditRangeSpin::OnLineUp, this);
    Bind(wxEVT_SPIN_DOWN, &qbEditRangeSpin::OnLineDown, this);
    Bind(wxEVT_SPIN, &qbEditRangeSpin::OnPositionReported, this);
}

void qbEditRangeSpin::OnLineUp(wxSpinEvent&) { owner_->StepBy(1.0); }

void qbEditRangeSpin::OnLineDown(wxSpinEvent&) { owner_->StepBy(-1.0); }

// Each reported position puts the arrows back at kSpinRest, keeping them away from the ends of
// their range, so every click still sends an up or down event.
void qbEditRangeSpin::OnPositionReported(wxSpinEvent&) { SetValue(kSpinRest); }

// A panel built this way has no text field; UpdateText, SetText and ParseText then do nothing or
// return nothing.
qbEditRange::qbEditRange() = default;

qbEditRange::qbEditRange(wxWindow* parent, wxWindowID id, double value, double min, double max, double step,
                         int minIntDigits, int minFracDigits, int maxFracDigits)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER) {
    text_ = new qbEditRangeText(this);
    spin_ = new qbEditRangeSpin(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text_, 0, wxALL | wxALIGN_CENTER_VERTICAL, FromDIP(4));
    row->AddSpacer(FromDIP(4));
    row->Add(spin_, 0, wxTOP | wxALIGN_CENTER_VERTICAL, FromDIP(1));
    row->AddSpacer(FromDIP(2));
    SetSizerAndFit(row);

    text_->Bind(wxEVT_TEXT, &qbEditRange::OnTextChanged, this);
    text_->Bind(wxEVT_KILL_FOCUS, &qbEditRange::OnTextLosesFocus, this);
    text_->Bind(wxEVT_CHAR, &qbEditRange::OnChar, this);

    // The format is set before the first value so the text first shown already uses it; notify
    // false posts no event for the starting value.
    SetFormat(minIntDigits, minFracDigits, maxFracDigits);
    SetRange(min, max);
    SetValueAndShow(value, false);
    SetStep(step);
}

void qbEditRange::SetFormat(int minIntDigits, int minFracDigits, int maxFracDigits) {
    value_.SetFormat({minIntDigits, minFracDigits, maxFracDigits});
}

void qbEditRange::SetValue(double value, bool notify) {
    // No event is posted when Set returns false or when notify is false.
    if (!value_.Set(value) || !notify)
        return;
    wxCommandEvent changed(qbEditRangeValueChangedEvent, GetId());
    changed.SetEventObject(this);
    // AddPendingEvent queues the event, so handlers run later from the event loop, not inside this
    // call.
    GetEventHandler()->AddPendingEvent(changed);
}

void qbEditRange::SetValueAndShow(double value, bool notify) {
    SetValue(value, notify);
    UpdateText();
}

void qbEditRange::UpdateText() {
    if (!text_)
        return;
    // Writing the field raises wxEVT_TEXT; with handling off, OnTextChanged ignores it instead of
    // parsing the formatted text back into the value.
    textHandlingOn_ = false;
    text_->SetValue(value_.Text());
    textHandlingOn_ = true;
    if (!spin_->IsEnabled())
        spin_->Enable();
}

void qbEditRange::SetText(const wxString& text) {
    if (!text_)
        return;
    // Unlike UpdateText, handling stays on here, so OnTextChanged parses this text; empty text
    // leaves the arrows as they are.
    text_->SetValue(text);
    if (!text.empty())
        spin_->Enable();
}

std::optional<double> qbEditRange::ParseText() const {
    if (!text_)
        return std::nullopt;
    return ParseRangeNumber(text_->GetValue());
}

void qbEditRange::OnTextChanged(wxCommandEvent& event) {
    // Skipped first so the text event still goes on to the parent, which the resize method panel's
    // OnValueText relies on.
    event.Skip();
    if (!textHandlingOn_)
        return;
    // Text that does not parse leaves the value unchanged; the field keeps what was typed until it
    // loses focus.
    if (const auto number = ParseText()) {
        SetValue(*number, true);
        Enable(true);
    }
}

void qbEditRange::OnTextLosesFocus(wxFocusEvent& event) {
    event.Skip();
    // Leaving the field replaces unparsed or partial input with the stored value's text; this is
    // skipped while the panel is being deleted.
    if (!IsBeingDeleted())
        UpdateText();
}

void qbEditRange::OnChar(wxKeyEvent& event) {
    // RangeKeyFor decides both the action and whether the key still reaches the field, through
    // passedOn.
    const RangeKey key = RangeKeyFor(event.GetKeyCode(), event.GetModifiers());
    switch (key.action) {
        case RangeKeyAction::kStep: StepBy(key.steps); break;
        case RangeKeyAction::kRestoreText: UpdateText(); break;
        case RangeKeyAction::kNone: break;
    }
    if (key.passedOn)
        event.Skip();
}
