/*
 * Builds the rows of the method panel's settings. TriStateContainer owns a horizontal sizer and
 * turns a state into ShowValue, ShowMixed or ShowDisabled. A switch is a check box between lines,
 * a heading is text between lines, and a plain row is a tri-state check box. CreateLabelledLine
 * makes a heading's row without a container.
 */
#include "app/setting_widgets.h"

#include <cmath>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// The lead line and gap the method panel gives its headings and switches.
constexpr int kPanelLeadWidth = 4;
constexpr int kPanelGap = 4;

// Puts a short line, the control and a stretching line into the row.
void AddDelimitedControl(wxBoxSizer* row, wxWindow* parent, wxWindow* control, int leadWidth, int gap) {
    // The gap is in DIP; a leadWidth of 0 drops both the lead line and the gap before the control.
    const int gapPixels = parent->FromDIP(gap);
    if (leadWidth != 0) {
        auto* lead = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(parent->FromDIP(leadWidth), -1),
                                      wxLI_HORIZONTAL);
        row->Add(lead, 0, wxALIGN_CENTER_VERTICAL);
        row->AddSpacer(gapPixels);
    }
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(gapPixels);
    // The last line takes proportion 1 and fills the rest of the row.
    row->Add(new wxStaticLine(parent, wxID_ANY), 1, wxALIGN_CENTER_VERTICAL);
}

}  // namespace

TriStateContainer::TriStateContainer(wxWindow* parent) : sizer_(new wxBoxSizer(wxHORIZONTAL)), parent_(parent) {}

void TriStateContainer::SetState(std::uint8_t state) {
    switch (state) {
        case kOn: ShowValue(); break;
        case kMixed: ShowMixed(); break;
        // Every state other than kOn and kMixed shows as disabled.
        default: ShowDisabled(); break;
    }
}

CheckedDelimiterContainer::CheckedDelimiterContainer(wxWindow* parent, const wxString& label, int leadWidth, int gap)
    : TriStateContainer(parent), checkBox_(new CheckBox(this, parent, label)) {
    AddDelimitedControl(sizer_, parent, checkBox_, leadWidth, gap);
}

void CheckedDelimiterContainer::ShowDisabled() {
    // A switch stays enabled in every state; disabled only shows as unchecked.
    checkBox_->Enable();
    checkBox_->Set3StateValue(wxCHK_UNCHECKED);
}

void CheckedDelimiterContainer::ShowValue() {
    checkBox_->Enable();
    checkBox_->Set3StateValue(wxCHK_CHECKED);
}

void CheckedDelimiterContainer::ShowMixed() {
    checkBox_->Enable();
    checkBox_->Set3StateValue(wxCHK_UNDETERMINED);
}

LineDelimiterContainer::LineDelimiterContainer(wxWindow* parent, const wxString& label) : TriStateContainer(parent) {
    // Headings always use the panel's lead and gap, not parameters.
    AddDelimitedControl(sizer_, parent, new wxStaticText(parent, wxID_ANY, label), kPanelLeadWidth, kPanelGap);
}

TriStateCheckBoxContainer::TriStateCheckBoxContainer(wxWindow* parent, const wxString& label)
    : TriStateContainer(parent), checkBox_(new CheckBox(this, parent, label)) {
    sizer_->Add(checkBox_, 0, wxALIGN_CENTER_VERTICAL);
}

void TriStateCheckBoxContainer::ShowDisabled() {
    // Unlike a switch, this check box greys out and shows undetermined when disabled.
    checkBox_->Disable();
    checkBox_->Set3StateValue(wxCHK_UNDETERMINED);
}

void TriStateCheckBoxContainer::ShowValue() {
    checkBox_->Enable();
    // Checked only when the whole part of the value is 1, e.g. 1.7 checks it while 0.9 and 2.0
    // leave it unchecked.
    checkBox_->Set3StateValue(std::trunc(GetValue()) == 1.0f ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void TriStateCheckBoxContainer::ShowMixed() {
    checkBox_->Enable();
    checkBox_->Set3StateValue(wxCHK_UNDETERMINED);
}

wxBoxSizer* CreateLabelledLine(wxWindow* parent, const wxString& label, int leadWidth, int gap) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddDelimitedControl(row, parent, new wxStaticText(parent, wxID_ANY, label), leadWidth, gap);
    return row;
}
