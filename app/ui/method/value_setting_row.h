// The widget of a value setting: its label, an entry field, the range's minimum, a slider and the
// maximum. The slider's positions 0 to 100 stand for the values 0 to the maximum; the minimum only limits
// the entry. Every change of the value, from the slider or the entry, reaches the panel as the entry's
// value-changed event.
#pragma once

#include <wx/slider.h>
#include <wx/stattext.h>

#include "app/ui/method/setting_rows.h"
#include "app/ui/widgets/number_field.h"

class ValueSettingRow;

// The widget's entry field: a change of its value moves the slider and makes the widget show one value.
class ValueSettingField : public NumberField {
public:
    ValueSettingField() = default;
    ValueSettingField(ValueSettingRow* owner, wxWindow* parent, double value, double min, double max);
    ValueSettingRow* GetOwner() const { return m_owner; }

private:
    void OnValueChanged(wxCommandEvent& event);

    ValueSettingRow* m_owner = nullptr;

    wxDECLARE_DYNAMIC_CLASS(ValueSettingField);
};

// The widget's slider: moving it sets the entry's value.
class ValueSettingSlider : public wxSlider {
public:
    ValueSettingSlider() = default;
    ValueSettingSlider(ValueSettingRow* owner, wxWindow* parent, int position);
    ValueSettingRow* GetOwner() const { return m_owner; }

private:
    void OnScroll(wxScrollEvent& event);

    ValueSettingRow* m_owner = nullptr;

    wxDECLARE_DYNAMIC_CLASS(ValueSettingSlider);
};

class ValueSettingRow : public SettingRow {
public:
    // An empty label leaves the label out.
    ValueSettingRow(wxWindow* parent, const wxString& label, double min, double max);

    // Enables or disables the slider and the two range texts together, when the slider is not so already.
    void EnableSliderGroup(bool enable);

    wxStaticText* GetLabelText() const { return m_label; }
    ValueSettingField* GetEdit() const { return m_edit; }
    ValueSettingSlider* GetSlider() const { return m_slider; }
    wxStaticText* GetMinText() const { return m_minText; }
    wxStaticText* GetMaxText() const { return m_maxText; }

    // For the edit and the slider.
    void TakeEditValue();
    void FollowSlider(int position);

private:
    void ShowDisabled() override;
    void ShowValue() override;
    void ShowMixed() override;
    void ShowSliderPosition();

    wxStaticText* m_label = nullptr;
    ValueSettingField* m_edit;
    wxStaticText* m_minText;
    ValueSettingSlider* m_slider;
    wxStaticText* m_maxText;
};
