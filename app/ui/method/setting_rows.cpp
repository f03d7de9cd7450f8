/*
 * Makes the row widgets for a method's settings. Each row class maps the state given to
 * SettingRow::SetState onto its controls: a switch stays enabled in every state, a heading shows
 * nothing, and a check box reads its number. AddDelimitedControl gives headings, switches and the
 * panel's own heading a line on either side of the control.
 */
#include "app/ui/method/setting_rows.h"

#include <cmath>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// The lead line and gap the method panel gives its headings and switches.
constexpr int kPanelLeadWidth = 4;
constexpr int kPanelGap = 4;

// Puts a short line, the control and a stretching line into the row.
void AddDelimitedControl(wxBoxSizer* row, wxWindow* parent, wxWindow* control, int leadWidth, int gap) {
    const int gapPixels = parent->FromDIP(gap);
    // A lead width of 0 leaves out the short line and the gap after it. With lead 4 and gap 4 at
    // 100%, the row is a 4-pixel line, 4 pixels of space, the control, 4 pixels and a line filling
    // the rest.
    if (leadWidth != 0) {
        auto* lead = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(parent->FromDIP(leadWidth), -1),
                                      wxLI_HORIZONTAL);
        row->Add(lead, 0, wxALIGN_CENTER_VERTICAL);
        row->AddSpacer(gapPixels);
    }
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(gapPixels);
    row->Add(new wxStaticLine(parent, wxID_ANY), 1, wxALIGN_CENTER_VERTICAL);
}

}  // namespace

SettingRow::SettingRow(wxWindow* parent) : m_sizer(new wxBoxSizer(wxHORIZONTAL)), m_parent(parent) {}

void SettingRow::SetState(std::uint8_t state) {
    // kOn shows the value and kMixed shows the mixed state; every other state shows as disabled.
    switch (state) {
        case kOn: ShowValue(); break;
        case kMixed: ShowMixed(); break;
        default: ShowDisabled(); break;
    }
}

SwitchRow::SwitchRow(wxWindow* parent, const wxString& label, int leadWidth, int gap)
    : SettingRow(parent), m_checkBox(new CheckBox(this, parent, label)) {
    AddDelimitedControl(m_sizer, parent, m_checkBox, leadWidth, gap);
}

void SwitchRow::ShowDisabled() {
    // A switch stays usable even without a value, so that the user can turn its group on; it just
    // shows unchecked.
    m_checkBox->Enable();
    m_checkBox->Set3StateValue(wxCHK_UNCHECKED);
}

void SwitchRow::ShowValue() {
    m_checkBox->Enable();
    m_checkBox->Set3StateValue(wxCHK_CHECKED);
}

void SwitchRow::ShowMixed() {
    m_checkBox->Enable();
    m_checkBox->Set3StateValue(wxCHK_UNDETERMINED);
}

HeadingRow::HeadingRow(wxWindow* parent, const wxString& label) : SettingRow(parent) {
    AddDelimitedControl(m_sizer, parent, new wxStaticText(parent, wxID_ANY, label), kPanelLeadWidth, kPanelGap);
}

CheckBoxRow::CheckBoxRow(wxWindow* parent, const wxString& label)
    : SettingRow(parent), m_checkBox(new CheckBox(this, parent, label)) {
    m_sizer->Add(m_checkBox, 0, wxALIGN_CENTER_VERTICAL);
}

void CheckBoxRow::ShowDisabled() {
    // A disabled check box is greyed and shows the undetermined state, like a mixed one, but
    // cannot be clicked.
    m_checkBox->Disable();
    m_checkBox->Set3StateValue(wxCHK_UNDETERMINED);
}

void CheckBoxRow::ShowValue() {
    m_checkBox->Enable();
    // Only a number whose whole part is 1 checks the box: 1.7 checks it, while 0.9 and 2 leave it
    // unchecked.
    m_checkBox->Set3StateValue(std::trunc(GetValue()) == 1.0f ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void CheckBoxRow::ShowMixed() {
    m_checkBox->Enable();
    m_checkBox->Set3StateValue(wxCHK_UNDETERMINED);
}

wxBoxSizer* CreateLabelledLine(wxWindow* parent, const wxString& label, int leadWidth, int gap) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddDelimitedControl(row, parent, new wxStaticText(parent, wxID_ANY, label), leadWidth, gap);
    return row;
}
