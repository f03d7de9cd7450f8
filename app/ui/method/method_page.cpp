#include "app/ui/method/method_page.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/core/main_window/command_ids.h"
#include "app/core/method/method_view_model.h"
#include "app/core/widgets/transfer_mnemonic.h"
#include "app/ui/method/method_view.h"
#include "app/ui/method/setting_rows.h"
#include "app/ui/method/value_setting_row.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"

namespace {

// Indents a group's members under their switch or heading.
constexpr int kMemberIndent = 12;

}  // namespace

MethodPage::MethodPage(MethodView* view_, wxWindow* parent, MethodViewModel& model_, int index_)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      view(view_),
      model(model_),
      index(index_) {
    auto* presetsRow = new wxBoxSizer(wxHORIZONTAL);
    presetsLabel = new wxStaticText(this, wxID_ANY, Translate("Presets:"));
    presetsChoice = new wxChoice(this, CmdPresetsChoice);
    detailsButton = new wxButton(this, CmdDetailsButton, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    presetsRow->Add(presetsLabel, 0, wxALIGN_CENTER_VERTICAL);
    presetsRow->Add(presetsChoice, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    presetsRow->Add(detailsButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));

    settingsSizer = new wxBoxSizer(wxVERTICAL);
    CreateWidgets();
    auto* buttonsRow = new wxBoxSizer(wxHORIZONTAL);
    saveButton = new wxButton(this, wxID_ANY, Translate("Save Preset..."));
    removeButton = new wxButton(this, wxID_ANY, Translate("Remove Preset"));
    buttonsRow->Add(saveButton);
    buttonsRow->Add(removeButton, 0, wxLEFT, FromDIP(5));
    settingsSizer->Add(buttonsRow, 0, wxTOP | wxBOTTOM, FromDIP(5));

    mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->Add(presetsRow, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(8));
    mainSizer->Add(settingsSizer, 0, wxEXPAND);
    mainSizer->AddStretchSpacer();
    // No size hints: the page's size follows its details, shown or not.
    SetSizer(mainSizer);
    mainSizer->Hide(settingsSizer);
    Fit();
    FillPresets();

    Bind(wxEVT_CHECKBOX, &MethodPage::OnCheckBox, this);
    Bind(NumberFieldChangedEvent, &MethodPage::OnValueChanged, this);
    Bind(wxEVT_TEXT, &MethodPage::OnValueText, this);
    Bind(wxEVT_CHOICE, &MethodPage::OnPresetSelected, this, CmdPresetsChoice);
    Bind(wxEVT_BUTTON, &MethodPage::OnButton, this);
}

MethodPage::~MethodPage() = default;

void MethodPage::CreateWidgets() {
    const ResizeMethod& method = model.GetPageMethod(index);
    const ResizeMethod::SettingInfoList& infos = ResizeMethod::GetSettingInfos(method.GetMethodIndex());
    std::vector<SettingValue*> values;
    for (const SettingInfo* info : infos) {
        if (!info->visible)
            break;
        std::unique_ptr<SettingRow> widget;
        switch (info->type) {
            case kSettingSwitch: widget = std::make_unique<SwitchRow>(this, info->label, FromDIP(4), FromDIP(4)); break;
            case kSettingHeading: widget = std::make_unique<HeadingRow>(this, info->label); break;
            case kSettingValue:
                widget = std::make_unique<ValueSettingRow>(this, info->label, info->min, info->max);
                break;
            default: widget = std::make_unique<CheckBoxRow>(this, info->label); break;
        }
        if (info->type == kSettingValue || info->type == kSettingCheckBox)
            widget->GetSizer()->Insert(0, FromDIP(kMemberIndent), FromDIP(kMemberIndent));
        if (!widgets.empty())
            settingsSizer->AddSpacer(FromDIP(3));
        settingsSizer->Add(widget->GetSizer(), 0, wxEXPAND);
        values.push_back(widget.get());
        widgets.push_back(std::move(widget));
    }
    mixedBaseline.assign(widgets.size(), 0.0);
    model.SetPageWidgets(index, values);
}

bool MethodPage::AreDetailsShown() const { return mainSizer->IsShown(settingsSizer); }

void MethodPage::FillPresets() {
    presetsChoice->Clear();
    for (const wxString& name : model.GetPresetNames(index))
        presetsChoice->Append(name);
    presetsChoice->SetSelection(model.GetPresetSelection(index));
}

void MethodPage::ShowModel() {
    if (presetsChoice->GetSelection() != model.GetPresetSelection(index))
        presetsChoice->SetSelection(model.GetPresetSelection(index));
    saveButton->Enable(model.IsSaveEnabled(index));
    removeButton->Enable(model.IsRemoveEnabled(index));
    const bool details = model.AreDetailsShown();
    if (AreDetailsShown() != details) {
        mainSizer->Show(settingsSizer, details);
        detailsButton->SetLabel(TransferMnemonic(detailsButton->GetLabel(), details ? "<<" : ">>", '&'));
        InvalidateBestSize();
        Layout();
    }
    if (IsEnabled() != model.IsPageEnabled(index))
        Enable(model.IsPageEnabled(index));
    for (int k = 0; k < GetWidgetCount(); ++k)
        if (const auto* value = dynamic_cast<const ValueSettingRow*>(widgets[k].get()))
            mixedBaseline[k] = value->GetEdit()->GetValue();
}

int MethodPage::FindCheckBoxWidget(const wxObject* window) const {
    for (int k = 0; k < GetWidgetCount(); ++k) {
        if (const auto* widget = dynamic_cast<const SwitchRow*>(widgets[k].get());
            widget && widget->GetCheckBox() == window)
            return k;
        if (const auto* widget = dynamic_cast<const CheckBoxRow*>(widgets[k].get());
            widget && widget->GetCheckBox() == window)
            return k;
    }
    return -1;
}

void MethodPage::OnCheckBox(wxCommandEvent& event) {
    const int setting = FindCheckBoxWidget(event.GetEventObject());
    if (setting < 0)
        return;
    model.ClickCheckBox(index, setting, event.GetInt() != wxCHK_UNCHECKED);
    view->ShowModel();
}

void MethodPage::OnValueChanged(wxCommandEvent& event) {
    const auto* edit = dynamic_cast<const ValueSettingField*>(event.GetEventObject());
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
void MethodPage::OnValueText(wxCommandEvent& event) {
    event.Skip();
    const auto* text = dynamic_cast<const wxWindow*>(event.GetEventObject());
    const auto* edit = text ? dynamic_cast<const ValueSettingField*>(text->GetParent()) : nullptr;
    for (int k = 0; edit && k < GetWidgetCount(); ++k) {
        if (widgets[k].get() != edit->GetOwner())
            continue;
        ValueSettingRow& value = *edit->GetOwner();
        const std::optional<double> typed = edit->ParseText();
        if (value.GetDefinedState() == SettingValue::kMixed && typed && edit->GetValue() == mixedBaseline[k] &&
            edit->Clamp(*typed) == edit->GetValue()) {
            value.TakeEditValue();
            model.EditValue(index, k);
            view->ShowModel();
        }
        return;
    }
}

void MethodPage::OnPresetSelected(wxCommandEvent& event) {
    model.ChoosePreset(index, event.GetSelection(), reinterpret_cast<std::uintptr_t>(presetsChoice));
    view->ShowModel();
}

void MethodPage::OnButton(wxCommandEvent& event) {
    const wxObject* button = event.GetEventObject();
    if (button != saveButton && button != removeButton) {
        event.Skip();
        return;
    }
    if (button == saveButton ? model.SavePreset(index) : model.RemovePreset(index))
        FillPresets();
    view->ShowModel();
}
