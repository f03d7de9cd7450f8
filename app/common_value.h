// The widget of a value setting: its label, an entry field, the range's minimum, a slider and the
// maximum. The slider's positions 0 to 100 stand for the values 0 to the maximum; the minimum only limits
// the entry. Every change of the value, from the slider or the entry, reaches the panel as the entry's
// value-changed event.
#pragma once

#include <wx/slider.h>
#include <wx/stattext.h>

#include "app/edit_range.h"
#include "app/setting_widgets.h"

class CommonValue;

// The widget's entry field: a change of its value moves the slider and makes the widget show one value.
class CommonValueEdit : public qbEditRange {
public:
    CommonValueEdit() = default;
    CommonValueEdit(CommonValue* owner, wxWindow* parent, double value, double min, double max);
    CommonValue* GetOwner() const { return owner_; }

private:
    void OnValueChanged(wxCommandEvent& event);

    CommonValue* owner_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CommonValueEdit);
};

// The widget's slider: moving it sets the entry's value.
class CommonValueSlider : public wxSlider {
public:
    CommonValueSlider() = default;
    CommonValueSlider(CommonValue* owner, wxWindow* parent, int position);
    CommonValue* GetOwner() const { return owner_; }

private:
    void OnScroll(wxScrollEvent& event);

    CommonValue* owner_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CommonValueSlider);
};

class CommonValue : public TriStateContainer {
public:
    // An empty label leaves the label out.
    CommonValue(wxWindow* parent, const wxString& label, double min, double max);

    // Enables or disables the slider and the two range texts together, when the slider is not so already.
    void EnableSliderGroup(bool enable);

    wxStaticText* GetLabelText() const { return label_; }
    CommonValueEdit* GetEdit() const { return edit_; }
    CommonValueSlider* GetSlider() const { return slider_; }
    wxStaticText* GetMinText() const { return minText_; }
    wxStaticText* GetMaxText() const { return maxText_; }

    // For the edit and the slider.
    void TakeEditValue();
    void FollowSlider(int position);

private:
    void ShowDisabled() override;
    void ShowValue() override;
    void ShowMixed() override;
    void ShowSliderPosition();

    wxStaticText* label_ = nullptr;
    CommonValueEdit* edit_;
    wxStaticText* minText_;
    CommonValueSlider* slider_;
    wxStaticText* maxText_;
};
