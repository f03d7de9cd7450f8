/*
 * One page of the method view: it shows a resize method's presets, a details part and preset
 * buttons. The details hold one row per visible setting of the method, and the model gets those
 * rows as its setting widgets. Each user event goes to MethodViewModel and then to
 * view->ShowModel, which calls back into this page's ShowModel to copy the model's state into its
 * controls. mixedBaseline holds each value row's edit value from the last ShowModel and lets
 * OnValueText tell a retyped mixed value from an ordinary change.
 */
#include "app/resize_method_panel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/common_value.h"
#include "app/core/method_view_model.h"
#include "app/core/transfer_mnemonic.h"
#include "app/method_view.h"
#include "app/setting_widgets.h"
#include "engine/filter.h"
#include "foundation/i18n/translate.h"

namespace {

// Indents a group's members under their switch or heading.
constexpr int kMemberIndent = 12;

}  // namespace

ovResizeMethodPanel::ovResizeMethodPanel(ovMethodView* view_, wxWindow* parent, MethodViewModel& model_, int index_)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      view(view_),
      model(model_),
      index(index_) {
    auto* presetsRow = new wxBoxSizer(wxHORIZONTAL);
    presetsLabel = new wxStaticText(this, wxID_ANY, Translate("Presets:"));
    presetsChoice = new wxChoice(this, kPresetsChoiceId);
    // ShowModel switches this label between ">>" and "<<" as the details are shown or hidden.
    detailsButton = new wxButton(this, kDetailsButtonId, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    presetsRow->Add(presetsLabel, 0, wxALIGN_CENTER_VERTICAL);
    presetsRow->Add(presetsChoice, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    presetsRow->Add(detailsButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));

    settingsSizer = new wxBoxSizer(wxVERTICAL);
    // The setting rows are added to settingsSizer before the buttons row, so they stand above it.
    CreateWidgets();
    auto* buttonsRow = new wxBoxSizer(wxHORIZONTAL);
    saveButton = new wxButton(this, wxID_ANY, Translate("Save Preset..."));
    removeButton = new wxButton(this, wxID_ANY, Translate("Remove Preset"));
    buttonsRow->Add(saveButton);
    buttonsRow->Add(removeButton, 0, wxLEFT, FromDIP(5));
    // The preset buttons sit inside the details and hide with them.
    settingsSizer->Add(buttonsRow, 0, wxTOP | wxBOTTOM, FromDIP(5));

    mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(presetsRow, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(8));
    mainSizer->Add(settingsSizer, 0, wxEXPAND);
    mainSizer->AddStretchSpacer();
    // No size hints: the page's size follows its details, shown or not.
    SetSizer(mainSizer);
    // The details start hidden and Fit sizes the page without them; ShowModel shows them when the
    // model says so.
    mainSizer->Hide(settingsSizer);
    Fit();
    FillPresets();

    // Bound on the panel, these handlers get events from every child as they rise, so each handler
    // has to find the control that sent them.
    Bind(wxEVT_CHECKBOX, &ovResizeMethodPanel::OnCheckBox, this);
    Bind(qbEditRangeValueChangedEvent, &ovResizeMethodPanel::OnValueChanged, this);
    Bind(wxEVT_TEXT, &ovResizeMethodPanel::OnValueText, this);
    Bind(wxEVT_CHOICE, &ovResizeMethodPanel::OnPresetSelected, this, kPresetsChoiceId);
    Bind(wxEVT_BUTTON, &ovResizeMethodPanel::OnButton, this);
}

ovResizeMethodPanel::~ovResizeMethodPanel() = default;

void ovResizeMethodPanel::CreateWidgets() {
    const Filter& method = model.GetPageMethod(index);
    const Filter::SettingInfoList& infos = Filter::GetSettingInfos(method.GetMethodIndex());
    std::vector<ovMethodSettingValue*> values;
    for (const FilterSettingInfo* info : infos) {
        // break, not continue: no setting after the first invisible one gets a row.
        if (!info->visible)
            break;
        std::unique_ptr<TriStateContainer> widget;
        switch (info->type) {
            case kSettingSwitch:
                widget = std::make_unique<CheckedDelimiterContainer>(this, info->label, FromDIP(4), FromDIP(4));
                break;
            case kSettingHeading: widget = std::make_unique<LineDelimiterContainer>(this, info->label); break;
            case kSettingValue: widget = std::make_unique<CommonValue>(this, info->label, info->min, info->max); break;
            // Any other type gets a tri-state check box.
            default: widget = std::make_unique<TriStateCheckBoxContainer>(this, info->label); break;
        }
        // A square spacer at the front indents value and check box rows under the switch or
        // heading before them.
        if (info->type == kSettingValue || info->type == kSettingCheckBox)
            widget->GetSizer()->Insert(0, FromDIP(kMemberIndent), FromDIP(kMemberIndent));
        // The 3-DIP gap goes between rows, never before the first.
        if (!widgets.empty())
            settingsSizer->AddSpacer(FromDIP(3));
        settingsSizer->Add(widget->GetSizer(), 0, wxEXPAND);
        // The model gets plain pointers; widgets owns the rows for as long as the panel exists.
        values.push_back(widget.get());
        widgets.push_back(std::move(widget));
    }
    // One entry per row, with the same index as widgets; rows that are not values keep 0.
    mixedBaseline.assign(widgets.size(), 0.0);
    model.SetPageWidgets(index, values);
}

bool ovResizeMethodPanel::AreDetailsShown() const { return mainSizer->IsShown(settingsSizer); }

void ovResizeMethodPanel::FillPresets() {
    presetsChoice->Clear();
    for (const wxString& name : model.GetPresetNames(index))
        presetsChoice->Append(name);
    // The selection is set only after the list is filled, from the model's index.
    presetsChoice->SetSelection(model.GetPresetSelection(index));
}

void ovResizeMethodPanel::ShowModel() {
    if (presetsChoice->GetSelection() != model.GetPresetSelection(index))
        presetsChoice->SetSelection(model.GetPresetSelection(index));
    saveButton->Enable(model.IsSaveEnabled(index));
    removeButton->Enable(model.IsRemoveEnabled(index));
    const bool details = model.AreDetailsShown();
    if (AreDetailsShown() != details) {
        mainSizer->Show(settingsSizer, details);
        // TransferMnemonic moves the mnemonic only when the new arrows contain the marked
        // character.
        detailsButton->SetLabel(TransferMnemonic(detailsButton->GetLabel(), details ? "<<" : ">>", '&'));
        // Without InvalidateBestSize the cached best size would still reflect the old details
        // state.
        InvalidateBestSize();
        Layout();
    }
    if (IsEnabled() != model.IsPageEnabled(index))
        Enable(model.IsPageEnabled(index));
    // Every ShowModel refreshes the baseline from each value row's edit.
    for (int k = 0; k < GetWidgetCount(); ++k)
        if (const auto* value = dynamic_cast<const CommonValue*>(widgets[k].get()))
            mixedBaseline[k] = value->GetEdit()->GetValue();
}

// Both check box row types are searched; -1 when the window is no row's check box.
int ovResizeMethodPanel::FindCheckBoxWidget(const wxObject* window) const {
    for (int k = 0; k < GetWidgetCount(); ++k) {
        if (const auto* widget = dynamic_cast<const CheckedDelimiterContainer*>(widgets[k].get());
            widget && widget->GetCheckBox() == window)
            return k;
        if (const auto* widget = dynamic_cast<const TriStateCheckBoxContainer*>(widgets[k].get());
            widget && widget->GetCheckBox() == window)
            return k;
    }
    return -1;
}

void ovResizeMethodPanel::OnCheckBox(wxCommandEvent& event) {
    const int setting = FindCheckBoxWidget(event.GetEventObject());
    if (setting < 0)
        return;
    // The undetermined state counts as checked, since only wxCHK_UNCHECKED gives false.
    model.ClickCheckBox(index, setting, event.GetInt() != wxCHK_UNCHECKED);
    view->ShowModel();
}

void ovResizeMethodPanel::OnValueChanged(wxCommandEvent& event) {
    const auto* edit = dynamic_cast<const CommonValueEdit*>(event.GetEventObject());
    // A null edit ends the loop at once, and an edit whose owner is no row of this page matches
    // nothing.
    for (int k = 0; edit && k < GetWidgetCount(); ++k) {
        if (widgets[k].get() == edit->GetOwner()) {
            model.EditValue(index, k);
            view->ShowModel();
            return;
        }
    }
}

// A mixed value's entry is empty but still holds a value, and typing that very value changes nothing, so
// the entry tells no one: the number typed is taken here instead.
void ovResizeMethodPanel::OnValueText(wxCommandEvent& event) {
    event.Skip();
    const auto* text = dynamic_cast<const wxWindow*>(event.GetEventObject());
    const auto* edit = text ? dynamic_cast<const CommonValueEdit*>(text->GetParent()) : nullptr;
    for (int k = 0; edit && k < GetWidgetCount(); ++k) {
        if (widgets[k].get() != edit->GetOwner())
            continue;
        CommonValue& value = *edit->GetOwner();
        const std::optional<double> typed = edit->ParseText();
        // Taken only when the value is mixed, the text parses, the edit still holds the baseline,
        // and the typed number after Clamp equals it, e.g. a mixed entry holding 50 with baseline
        // 50 and typed "50".
        if (value.GetDefinedState() == ovMethodSettingValue::kMixed && typed && edit->GetValue() == mixedBaseline[k] &&
            edit->Clamp(*typed) == edit->GetValue()) {
            value.TakeEditValue();
            model.EditValue(index, k);
            view->ShowModel();
        }
        // The first matching row ends the search whether or not the typed value was taken.
        return;
    }
}

void ovResizeMethodPanel::OnPresetSelected(wxCommandEvent& event) {
    model.ChoosePreset(index, event.GetSelection(), reinterpret_cast<std::uintptr_t>(presetsChoice));
    view->ShowModel();
}

void ovResizeMethodPanel::OnButton(wxCommandEvent& event) {
    const wxObject* button = event.GetEventObject();
    if (button != saveButton && button != removeButton) {
        // Other buttons, the details button among them, are skipped on to the parent.
        event.Skip();
        return;
    }
    // The preset list is refilled only when saving or removing returns true; the page is redrawn
    // either way.
    if (button == saveButton ? model.SavePreset(index) : model.RemovePreset(index))
        FillPresets();
    view->ShowModel();
}
