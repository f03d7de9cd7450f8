// The method panel's widgets for a method's settings: one per setting, each at once the setting's shown
// value (state and number) and a row of controls. Setting state and value together through Set shows
// them; setting the value alone does not. A widget's controls belong to the window given to it and its
// row to the sizer it is added to, so the widget itself owns nothing.
#pragma once

#include <cstdint>
#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "engine/setting_value.h"

class SettingRow : public SettingValue {
public:
    SettingRow(const SettingRow&) = delete;

    // Shows a state: one value, mixed (the selected documents disagree), anything else disabled.
    void SetState(std::uint8_t state);
    void OnChanged(std::uint8_t defined) final { SetState(defined); }

    wxBoxSizer* GetSizer() const { return m_sizer; }
    wxWindow* GetParent() const { return m_parent; }

protected:
    explicit SettingRow(wxWindow* parent);

    virtual void ShowDisabled() = 0;
    virtual void ShowValue() = 0;
    virtual void ShowMixed() = 0;

    // The widget's row, horizontal.
    wxBoxSizer* m_sizer;
    // Owns the widget's controls.
    wxWindow* m_parent;
};

// A check box that knows the widget it belongs to (not owned), so that the panel handling its clicks finds
// the widget. Three states, of which the user can choose two; the third shows a mixed value.
template <class Owner>
class SettingCheckBox : public wxCheckBox {
public:
    SettingCheckBox(Owner* owner, wxWindow* parent, const wxString& label)
        : wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE, wxDefaultValidator,
                     "check"),
          m_owner(owner) {}

    Owner* GetOwner() const { return m_owner; }

private:
    Owner* m_owner;
};

// A switch that turns the group of settings after it on or off: a check box set in a line. Shows on
// (checked) whenever it has a value; its number plays no part.
class SwitchRow : public SettingRow {
public:
    using CheckBox = SettingCheckBox<SwitchRow>;

    // leadWidth: the short line before the check box (left out when 0); gap: the space on either side of it.
    SwitchRow(wxWindow* parent, const wxString& label, int leadWidth, int gap);
    CheckBox* GetCheckBox() const { return m_checkBox; }

private:
    void ShowDisabled() override;
    void ShowValue() override;
    void ShowMixed() override;

    CheckBox* m_checkBox;
};

// A group's heading: its label set in a line. Has no value to show.
class HeadingRow : public SettingRow {
public:
    HeadingRow(wxWindow* parent, const wxString& label);

private:
    void ShowDisabled() override {}
    void ShowValue() override {}
    void ShowMixed() override {}
};

// A yes/no setting: checked when its number truncates to 1.
class CheckBoxRow : public SettingRow {
public:
    using CheckBox = SettingCheckBox<CheckBoxRow>;

    CheckBoxRow(wxWindow* parent, const wxString& label);
    CheckBox* GetCheckBox() const { return m_checkBox; }

private:
    void ShowDisabled() override;
    void ShowValue() override;
    void ShowMixed() override;

    CheckBox* m_checkBox;
};

// A heading row: a short line (left out when leadWidth is 0), the label and a line taking the rest of
// the width, gap pixels apart.
wxBoxSizer* CreateLabelledLine(wxWindow* parent, const wxString& label, int leadWidth, int gap);
