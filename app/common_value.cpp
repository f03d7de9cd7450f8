/*
 * Builds a value setting's row out of an optional label, a numeric entry, the minimum and maximum
 * texts and a slider, and keeps the entry and the slider in step. Moving the slider sets the
 * entry's value through SetValueAndShow. The entry's value-changed handler then calls
 * TakeEditValue, which hands the value to the container's SetValue, moves the slider to match and
 * calls SetDefined(kOn). The container's ShowDisabled, ShowValue and ShowMixed overrides only
 * redraw the row for the three states. Conversions between slider positions and values always use
 * the entry's maximum.
 */
#include "app/common_value.h"

#include "app/core/slider_scale.h"

// wxIMPLEMENT_DYNAMIC_CLASS needs the default constructors declared in the header. Those leave
// owner_ null, which is why both event handlers test it before use.
wxIMPLEMENT_DYNAMIC_CLASS(CommonValueEdit, qbEditRange);
wxIMPLEMENT_DYNAMIC_CLASS(CommonValueSlider, wxSlider);

namespace {

// The value a widget holds until the panel gives it the setting's.
constexpr float kFirstValue = 4.0f;
// The constructor reads the format's fields in order as minimum integer digits, minimum fraction
// digits and maximum fraction digits. The entry therefore steps by 1 and shows 2 to 4 decimals.
constexpr double kEditStep = 1.0;
constexpr RangeNumberFormat kEditFormat{0, 2, 4};

// The range texts are as wide as this text in the parent's font.
const char kRangeTextSample[] = "100";
constexpr int kFallbackRangeTextWidth = 24;
constexpr int kSliderWidth = 100;
constexpr int kEditBorder = 4;

// Each scroll event type is bound, so clicks, arrow keys, page keys, dragging and release all
// reach OnScroll.
const wxEventTypeTag<wxScrollEvent> kSliderScrollTypes[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

wxStaticText* CreateRangeText(wxWindow* parent, double bound, int width) {
    return new wxStaticText(parent, wxID_ANY, SliderBoundText(bound), wxDefaultPosition, wxSize(width, -1),
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
}

}  // namespace

CommonValueEdit::CommonValueEdit(CommonValue* owner, wxWindow* parent, double value, double min, double max)
    : qbEditRange(parent, wxID_ANY, value, min, max, kEditStep, kEditFormat.minIntDigits, kEditFormat.minFracDigits,
                  kEditFormat.maxFracDigits),
      owner_(owner) {
    Bind(qbEditRangeValueChangedEvent, &CommonValueEdit::OnValueChanged, this);
}

void CommonValueEdit::OnValueChanged(wxCommandEvent& event) {
    // The panel hears of the change after the widget has taken it.
    event.Skip();
    // A default-constructed entry has no owner, and its changes go no further than its own event.
    if (owner_)
        owner_->TakeEditValue();
}

CommonValueSlider::CommonValueSlider(CommonValue* owner, wxWindow* parent, int position)
    : wxSlider(parent, wxID_ANY, position, 0, kSliderPositions, wxDefaultPosition,
               parent->FromDIP(wxSize(kSliderWidth, -1)), wxSL_AUTOTICKS, wxDefaultValidator, "slider"),
      owner_(owner) {
    for (const auto& type : kSliderScrollTypes)
        Bind(type, &CommonValueSlider::OnScroll, this);
}

void CommonValueSlider::OnScroll(wxScrollEvent&) {
    // The slider's current position is read on every event, so a drag updates the entry
    // continuously.
    if (owner_)
        owner_->FollowSlider(GetValue());
}

CommonValue::CommonValue(wxWindow* parent, const wxString& label, double min, double max) : TriStateContainer(parent) {
    if (!label.empty())
        label_ = new wxStaticText(parent, wxID_ANY, label);
    edit_ = new CommonValueEdit(this, parent, kFirstValue, min, max);
    // A measured width of 0 or less falls back to 24 DIP, scaled by FromDIP. Both range texts
    // share the width, so slider rows with different bounds line up.
    const int measured = parent->GetTextExtent(kRangeTextSample).GetWidth();
    const int rangeTextWidth = measured > 0 ? measured : parent->FromDIP(kFallbackRangeTextWidth);
    minText_ = CreateRangeText(parent, min, rangeTextWidth);
    maxText_ = CreateRangeText(parent, max, rangeTextWidth);
    // The slider starts at kFirstValue's position against max. Its tick spacing is also derived
    // from max alone, while min plays no part in the slider.
    slider_ = new CommonValueSlider(this, parent, SliderPositionForValue(kFirstValue, max));
    slider_->SetTickFreq(SliderTickFrequency(max));

    // With a label, the stretch spacer keeps the label at the left and pushes the other controls
    // to the right edge. Without a label, the controls pack from the left.
    if (label_) {
        sizer_->Add(label_, 0, wxALIGN_CENTER_VERTICAL);
        sizer_->AddStretchSpacer(1);
    }
    sizer_->Add(edit_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, parent->FromDIP(kEditBorder));
    sizer_->Add(minText_, 0, wxALIGN_CENTER_VERTICAL);
    sizer_->Add(slider_, 0, wxALIGN_CENTER_VERTICAL);
    sizer_->Add(maxText_, 0, wxALIGN_CENTER_VERTICAL);
    // The container takes kFirstValue here, and the panel replaces it with the setting's value
    // later.
    SetValue(kFirstValue);
}

void CommonValue::EnableSliderGroup(bool enable) {
    // The slider's enabled state stands for the whole group. Enabling a range text on its own
    // would make this early return skip the other parts.
    if (slider_->IsEnabled() == enable)
        return;
    slider_->Enable(enable);
    minText_->Enable(enable);
    maxText_->Enable(enable);
}

void CommonValue::TakeEditValue() {
    // SetValue must run first, because ShowSliderPosition reads the new value back through
    // GetValue.
    SetValue(float(edit_->GetValue()));
    ShowSliderPosition();
    EnableSliderGroup(true);
    SetDefined(kOn);
}

void CommonValue::FollowSlider(int position) {
    // For example, with a maximum of 10 the slider's position is mapped to a value between 0 and
    // 10 and written to the entry, which then raises its own value-changed path.
    edit_->SetValueAndShow(SliderValueForPosition(position, edit_->GetMax()), true);
}

void CommonValue::ShowDisabled() {
    // The disabled state blanks the entry's text, but the slider still moves to the stored value
    // behind the disabled group.
    edit_->Disable();
    edit_->SetText(wxString());
    EnableSliderGroup(false);
    ShowSliderPosition();
}

void CommonValue::ShowValue() {
    // The entry is enabled again only if ShowDisabled had turned it off. SetValueAndShow is passed
    // false here, unlike the slider's path.
    if (!edit_->IsEnabled())
        edit_->Enable();
    edit_->SetValueAndShow(GetValue(), false);
    ShowSliderPosition();
    EnableSliderGroup(true);
}

void CommonValue::ShowMixed() {
    // The mixed state blanks the entry but leaves it enabled, so typing a value defines the
    // setting again. The slider keeps its last position while its group is disabled.
    edit_->SetText(wxString());
    EnableSliderGroup(false);
}

void CommonValue::ShowSliderPosition() { slider_->SetValue(SliderPositionForValue(GetValue(), edit_->GetMax())); }
