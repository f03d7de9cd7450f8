#include "app/ui/method/value_setting_row.h"

#include "app/core/method/slider_scale.h"

wxIMPLEMENT_DYNAMIC_CLASS(ValueSettingField, NumberField);
wxIMPLEMENT_DYNAMIC_CLASS(ValueSettingSlider, wxSlider);

namespace {

// The value a widget holds until the panel gives it the setting's.
constexpr float kFirstValue = 4.0f;
constexpr double kEditStep = 1.0;
constexpr RangeNumberFormat kEditFormat{0, 2, 4};

// The range texts are as wide as this text in the parent's font.
const char kRangeTextSample[] = "100";
constexpr int kFallbackRangeTextWidth = 24;
constexpr int kSliderWidth = 100;
constexpr int kEditBorder = 4;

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

ValueSettingField::ValueSettingField(ValueSettingRow* owner, wxWindow* parent, double value, double min, double max)
    : NumberField(parent, wxID_ANY, value, min, max, kEditStep, kEditFormat.minIntDigits, kEditFormat.minFracDigits,
                  kEditFormat.maxFracDigits),
      owner_(owner) {
    Bind(NumberFieldChangedEvent, &ValueSettingField::OnValueChanged, this);
}

void ValueSettingField::OnValueChanged(wxCommandEvent& event) {
    // The panel hears of the change after the widget has taken it.
    event.Skip();
    if (owner_)
        owner_->TakeEditValue();
}

ValueSettingSlider::ValueSettingSlider(ValueSettingRow* owner, wxWindow* parent, int position)
    : wxSlider(parent, wxID_ANY, position, 0, kSliderPositions, wxDefaultPosition,
               parent->FromDIP(wxSize(kSliderWidth, -1)), wxSL_AUTOTICKS, wxDefaultValidator, "slider"),
      owner_(owner) {
    for (const auto& type : kSliderScrollTypes)
        Bind(type, &ValueSettingSlider::OnScroll, this);
}

void ValueSettingSlider::OnScroll(wxScrollEvent&) {
    if (owner_)
        owner_->FollowSlider(GetValue());
}

ValueSettingRow::ValueSettingRow(wxWindow* parent, const wxString& label, double min, double max) : SettingRow(parent) {
    if (!label.empty())
        label_ = new wxStaticText(parent, wxID_ANY, label);
    edit_ = new ValueSettingField(this, parent, kFirstValue, min, max);
    const int measured = parent->GetTextExtent(kRangeTextSample).GetWidth();
    const int rangeTextWidth = measured > 0 ? measured : parent->FromDIP(kFallbackRangeTextWidth);
    minText_ = CreateRangeText(parent, min, rangeTextWidth);
    maxText_ = CreateRangeText(parent, max, rangeTextWidth);
    slider_ = new ValueSettingSlider(this, parent, SliderPositionForValue(kFirstValue, max));
    slider_->SetTickFreq(SliderTickFrequency(max));

    if (label_) {
        sizer_->Add(label_, 0, wxALIGN_CENTER_VERTICAL);
        sizer_->AddStretchSpacer(1);
    }
    sizer_->Add(edit_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, parent->FromDIP(kEditBorder));
    sizer_->Add(minText_, 0, wxALIGN_CENTER_VERTICAL);
    sizer_->Add(slider_, 0, wxALIGN_CENTER_VERTICAL);
    sizer_->Add(maxText_, 0, wxALIGN_CENTER_VERTICAL);
    SetValue(kFirstValue);
}

void ValueSettingRow::EnableSliderGroup(bool enable) {
    if (slider_->IsEnabled() == enable)
        return;
    slider_->Enable(enable);
    minText_->Enable(enable);
    maxText_->Enable(enable);
}

void ValueSettingRow::TakeEditValue() {
    SetValue(float(edit_->GetValue()));
    ShowSliderPosition();
    EnableSliderGroup(true);
    SetDefined(kOn);
}

void ValueSettingRow::FollowSlider(int position) {
    edit_->SetValueAndShow(SliderValueForPosition(position, edit_->GetMax()), true);
}

void ValueSettingRow::ShowDisabled() {
    edit_->Disable();
    edit_->SetText(wxString());
    EnableSliderGroup(false);
    ShowSliderPosition();
}

void ValueSettingRow::ShowValue() {
    if (!edit_->IsEnabled())
        edit_->Enable();
    edit_->SetValueAndShow(GetValue(), false);
    ShowSliderPosition();
    EnableSliderGroup(true);
}

void ValueSettingRow::ShowMixed() {
    edit_->SetText(wxString());
    EnableSliderGroup(false);
}

void ValueSettingRow::ShowSliderPosition() { slider_->SetValue(SliderPositionForValue(GetValue(), edit_->GetMax())); }
