/*
 * Makes a value setting's row and its two controls, which talk through the row. Moving the slider
 * maps its position to a value and sets the entry through FollowSlider. A changed entry value has
 * the row take it through TakeEditValue, which moves the slider, enables the slider group and
 * marks the value defined; the event then goes on to the page. ShowDisabled, ShowValue and
 * ShowMixed set the controls from the row's stored value and state.
 */
#include "app/ui/method/value_setting_row.h"

#include "app/core/method/slider_scale.h"

// These give both controls wx's runtime type information, which is why each has a default
// constructor with a null owner.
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

// Binding every scroll type makes the entry follow the slider while the thumb is dragged, not only
// when it is let go.
const wxEventTypeTag<wxScrollEvent> kSliderScrollTypes[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

wxStaticText* CreateRangeText(wxWindow* parent, double bound, int width) {
    // A fixed width, right-aligned and not resized to its text, gives every row's minimum and
    // maximum texts the same width, so the sliders of different rows line up.
    return new wxStaticText(parent, wxID_ANY, SliderBoundText(bound), wxDefaultPosition, wxSize(width, -1),
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
}

}  // namespace

ValueSettingField::ValueSettingField(ValueSettingRow* owner, wxWindow* parent, double value, double min, double max)
    : NumberField(parent, wxID_ANY, value, min, max, kEditStep, kEditFormat.minIntDigits, kEditFormat.minFracDigits,
                  kEditFormat.maxFracDigits),
      m_owner(owner) {
    Bind(kNumberFieldChangedEvent, &ValueSettingField::OnValueChanged, this);
}

void ValueSettingField::OnValueChanged(wxCommandEvent& event) {
    // The panel hears of the change after the widget has taken it.
    event.Skip();
    // A default-constructed field has no owner and only passes the event on.
    if (m_owner)
        m_owner->TakeEditValue();
}

ValueSettingSlider::ValueSettingSlider(ValueSettingRow* owner, wxWindow* parent, int position)
    : wxSlider(parent, wxID_ANY, position, 0, kSliderPositions, wxDefaultPosition,
               parent->FromDIP(wxSize(kSliderWidth, -1)), wxSL_AUTOTICKS, wxDefaultValidator, "slider"),
      m_owner(owner) {
    for (const auto& type : kSliderScrollTypes)
        Bind(type, &ValueSettingSlider::OnScroll, this);
}

void ValueSettingSlider::OnScroll(wxScrollEvent&) {
    if (m_owner)
        m_owner->FollowSlider(GetValue());
}

ValueSettingRow::ValueSettingRow(wxWindow* parent, const wxString& label, double min, double max) : SettingRow(parent) {
    if (!label.empty())
        m_label = new wxStaticText(parent, wxID_ANY, label);
    m_edit = new ValueSettingField(this, parent, kFirstValue, min, max);
    // The range texts are as wide as "100" in the parent's font. A width of 0 from the font falls
    // back to 24 DIP.
    const int measured = parent->GetTextExtent(kRangeTextSample).GetWidth();
    const int rangeTextWidth = measured > 0 ? measured : parent->FromDIP(kFallbackRangeTextWidth);
    m_minText = CreateRangeText(parent, min, rangeTextWidth);
    m_maxText = CreateRangeText(parent, max, rangeTextWidth);
    // The slider's range is 0 to kSliderPositions, and its starting position is mapped from the
    // first value against the maximum.
    m_slider = new ValueSettingSlider(this, parent, SliderPositionForValue(kFirstValue, max));
    m_slider->SetTickFreq(SliderTickFrequency(max));

    if (m_label) {
        m_sizer->Add(m_label, 0, wxALIGN_CENTER_VERTICAL);
        m_sizer->AddStretchSpacer(1);
    }
    m_sizer->Add(m_edit, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, parent->FromDIP(kEditBorder));
    m_sizer->Add(m_minText, 0, wxALIGN_CENTER_VERTICAL);
    m_sizer->Add(m_slider, 0, wxALIGN_CENTER_VERTICAL);
    m_sizer->Add(m_maxText, 0, wxALIGN_CENTER_VERTICAL);
    // Stores the first value last, once every control exists.
    SetValue(kFirstValue);
}

void ValueSettingRow::EnableSliderGroup(bool enable) {
    // Only the slider is checked; the range texts are always switched together with it, so they
    // share its state.
    if (m_slider->IsEnabled() == enable)
        return;
    m_slider->Enable(enable);
    m_minText->Enable(enable);
    m_maxText->Enable(enable);
}

void ValueSettingRow::TakeEditValue() {
    // The value is stored before ShowSliderPosition, which reads it back.
    SetValue(float(m_edit->GetValue()));
    ShowSliderPosition();
    EnableSliderGroup(true);
    SetDefined(kOn);
}

void ValueSettingRow::FollowSlider(int position) {
    // The slider position is mapped to a value against the entry's maximum. The entry is then set
    // with true, which per the header sends its value-changed event.
    m_edit->SetValueAndShow(SliderValueForPosition(position, m_edit->GetMax()), true);
}

void ValueSettingRow::ShowDisabled() {
    m_edit->Disable();
    m_edit->SetText(wxString());
    EnableSliderGroup(false);
    // The slider keeps showing the stored value, greyed, while the entry is emptied and disabled.
    ShowSliderPosition();
}

void ValueSettingRow::ShowValue() {
    // Enables the entry only when it is disabled, which skips redundant calls.
    if (!m_edit->IsEnabled())
        m_edit->Enable();
    m_edit->SetValueAndShow(GetValue(), false);
    ShowSliderPosition();
    EnableSliderGroup(true);
}

void ValueSettingRow::ShowMixed() {
    // The entry is emptied but stays enabled, so a value can be typed. It keeps its value, which
    // MethodPage records as the mixed baseline.
    m_edit->SetText(wxString());
    EnableSliderGroup(false);
}

void ValueSettingRow::ShowSliderPosition() { m_slider->SetValue(SliderPositionForValue(GetValue(), m_edit->GetMax())); }
