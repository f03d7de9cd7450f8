/*
 * Builds the settings page of one resize method and keeps it in step with the shared
 * MethodViewModel. The constructor lays out the presets row, makes one row widget per setting,
 * hands those widgets to the model as the values it writes, starts with the details hidden and
 * fills the presets. Each handler passes the user's input to the model first and then has the
 * MethodView call ShowModel on every page, which only touches controls whose state differs from
 * the model. m_widgets and m_mixedBaseline are indexed alike, by the setting's position in the
 * method's setting list.
 */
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

MethodPage::MethodPage(MethodView* view, wxWindow* parent, MethodViewModel& model, int index)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_view(view),
      m_model(model),
      m_index(index) {
    auto* presetsRow = new wxBoxSizer(wxHORIZONTAL);
    m_presetsLabel = new wxStaticText(this, wxID_ANY, Translate("Presets:"));
    m_presetsChoice = new wxChoice(this, kCmdPresetsChoice);
    m_detailsButton = new wxButton(this, kCmdDetailsButton, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    presetsRow->Add(m_presetsLabel, 0, wxALIGN_CENTER_VERTICAL);
    presetsRow->Add(m_presetsChoice, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    presetsRow->Add(m_detailsButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));

    // The rows come first and the save and remove buttons after them, so CreateWidgets must run
    // before the buttons are added.
    m_settingsSizer = new wxBoxSizer(wxVERTICAL);
    CreateWidgets();
    auto* buttonsRow = new wxBoxSizer(wxHORIZONTAL);
    m_saveButton = new wxButton(this, wxID_ANY, Translate("Save Preset..."));
    m_removeButton = new wxButton(this, wxID_ANY, Translate("Remove Preset"));
    buttonsRow->Add(m_saveButton);
    buttonsRow->Add(m_removeButton, 0, wxLEFT, FromDIP(5));
    m_settingsSizer->Add(buttonsRow, 0, wxTOP | wxBOTTOM, FromDIP(5));

    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    m_mainSizer->Add(presetsRow, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(8));
    m_mainSizer->Add(m_settingsSizer, 0, wxEXPAND);
    m_mainSizer->AddStretchSpacer();
    // No size hints: the page's size follows its details, shown or not.
    SetSizer(m_mainSizer);
    // Details start hidden; AreDetailsShown reads this sizer's shown state, so ShowModel shows
    // them once the model asks for it.
    m_mainSizer->Hide(m_settingsSizer);
    // Sizes the page to the presets row alone, since the details are hidden.
    Fit();
    FillPresets();

    // Command events from the child controls climb to this panel, so these bindings catch them;
    // each handler then works out which row sent the event.
    Bind(wxEVT_CHECKBOX, &MethodPage::OnCheckBox, this);
    Bind(kNumberFieldChangedEvent, &MethodPage::OnValueChanged, this);
    Bind(wxEVT_TEXT, &MethodPage::OnValueText, this);
    Bind(wxEVT_CHOICE, &MethodPage::OnPresetSelected, this, kCmdPresetsChoice);
    // The details button is caught here too; OnButton skips it so that it reaches FullPanel.
    Bind(wxEVT_BUTTON, &MethodPage::OnButton, this);
}

MethodPage::~MethodPage() = default;

void MethodPage::CreateWidgets() {
    const ResizeMethod& method = m_model.GetPageMethod(m_index);
    const ResizeMethod::SettingInfoList& infos = ResizeMethod::GetSettingInfos(method.GetMethodIndex());
    std::vector<SettingValue*> values;
    for (const SettingInfo* info : infos) {
        // The loop stops at the first hidden setting instead of skipping it, so a widget's index
        // stays equal to its setting's index in the list the model uses.
        if (!info->visible)
            break;
        std::unique_ptr<SettingRow> widget;
        switch (info->type) {
            case kSettingSwitch: widget = std::make_unique<SwitchRow>(this, info->label, FromDIP(4), FromDIP(4)); break;
            case kSettingHeading: widget = std::make_unique<HeadingRow>(this, info->label); break;
            case kSettingValue:
                widget = std::make_unique<ValueSettingRow>(this, info->label, info->min, info->max);
                break;
            // Takes kSettingCheckBox and any type not named above.
            default: widget = std::make_unique<CheckBoxRow>(this, info->label); break;
        }
        // Value and check box rows start with a square spacer, so they sit under their switch or
        // heading: 12 DIP, which is 24 pixels at 200% scaling.
        if (info->type == kSettingValue || info->type == kSettingCheckBox)
            widget->GetSizer()->Insert(0, FromDIP(kMemberIndent), FromDIP(kMemberIndent));
        // Rows are 3 DIP apart, with no gap before the first.
        if (!m_widgets.empty())
            m_settingsSizer->AddSpacer(FromDIP(3));
        m_settingsSizer->Add(widget->GetSizer(), 0, wxEXPAND);
        // The pointer is taken before the move; the row itself stays where it is, so the model's
        // pointer remains valid while m_widgets owns the row.
        values.push_back(widget.get());
        m_widgets.push_back(std::move(widget));
    }
    // One entry per widget, not per value row, so that m_widgets' indices work here as well.
    m_mixedBaseline.assign(m_widgets.size(), 0.0);
    m_model.SetPageWidgets(m_index, values);
}

bool MethodPage::AreDetailsShown() const { return m_mainSizer->IsShown(m_settingsSizer); }

void MethodPage::FillPresets() {
    m_presetsChoice->Clear();
    for (const wxString& name : m_model.GetPresetNames(m_index))
        m_presetsChoice->Append(name);
    // Clear drops the selection, so the model's selection is set again after the names are
    // appended.
    m_presetsChoice->SetSelection(m_model.GetPresetSelection(m_index));
}

void MethodPage::ShowModel() {
    if (m_presetsChoice->GetSelection() != m_model.GetPresetSelection(m_index))
        m_presetsChoice->SetSelection(m_model.GetPresetSelection(m_index));
    m_saveButton->Enable(m_model.IsSaveEnabled(m_index));
    m_removeButton->Enable(m_model.IsRemoveEnabled(m_index));
    const bool details = m_model.AreDetailsShown();
    if (AreDetailsShown() != details) {
        m_mainSizer->Show(m_settingsSizer, details);
        // The label becomes "<<" while the details show and ">>" while they are hidden, with the
        // current label and '&' passed along for its mnemonic.
        m_detailsButton->SetLabel(TransferMnemonic(m_detailsButton->GetLabel(), details ? "<<" : ">>", '&'));
        // MethodChoicebook sizes itself from the page's best size, so the cached size must be
        // dropped when the details appear or disappear.
        InvalidateBestSize();
        Layout();
    }
    if (IsEnabled() != m_model.IsPageEnabled(m_index))
        Enable(m_model.IsPageEnabled(m_index));
    // Keeps each value row's entry value as ShowModel last left it. OnValueText compares against
    // it to tell whether a mixed entry was retyped.
    for (int k = 0; k < GetWidgetCount(); ++k)
        if (const auto* value = dynamic_cast<const ValueSettingRow*>(m_widgets[k].get()))
            m_mixedBaseline[k] = value->GetEdit()->GetValue();
}

int MethodPage::FindCheckBoxWidget(const wxObject* window) const {
    for (int k = 0; k < GetWidgetCount(); ++k) {
        // Switches and plain check boxes keep their boxes in different row classes, so both are
        // tried for each row.
        if (const auto* widget = dynamic_cast<const SwitchRow*>(m_widgets[k].get());
            widget && widget->GetCheckBox() == window)
            return k;
        if (const auto* widget = dynamic_cast<const CheckBoxRow*>(m_widgets[k].get());
            widget && widget->GetCheckBox() == window)
            return k;
    }
    return -1;
}

void MethodPage::OnCheckBox(wxCommandEvent& event) {
    const int setting = FindCheckBoxWidget(event.GetEventObject());
    if (setting < 0)
        return;
    // A three-state box reports checked, unchecked or undetermined; anything but unchecked counts
    // as on.
    m_model.ClickCheckBox(m_index, setting, event.GetInt() != wxCHK_UNCHECKED);
    // The whole view is redrawn, because the model may change more than this one row.
    m_view->ShowModel();
}

void MethodPage::OnValueChanged(wxCommandEvent& event) {
    // Finds the row through the entry's owner. ValueSettingField has already skipped this event
    // and taken the value, so the model reads the new number.
    const auto* edit = dynamic_cast<const ValueSettingField*>(event.GetEventObject());
    for (int k = 0; edit && k < GetWidgetCount(); ++k) {
        if (m_widgets[k].get() == edit->GetOwner()) {
            m_model.EditValue(m_index, k);
            m_view->ShowModel();
            return;
        }
    }
}

// A mixed value's entry is empty but still holds a value, and typing that very value changes nothing, so
// the entry tells no one: the number typed is taken here instead.
void MethodPage::OnValueText(wxCommandEvent& event) {
    // Skipped first so that the entry's own text handling still runs, whatever happens below.
    event.Skip();
    const auto* text = dynamic_cast<const wxWindow*>(event.GetEventObject());
    // The text event comes from a window inside the entry, so the entry is that window's parent.
    const auto* edit = text ? dynamic_cast<const ValueSettingField*>(text->GetParent()) : nullptr;
    for (int k = 0; edit && k < GetWidgetCount(); ++k) {
        if (m_widgets[k].get() != edit->GetOwner())
            continue;
        ValueSettingRow& value = *edit->GetOwner();
        const std::optional<double> typed = edit->ParseText();
        // All four must hold: the row shows mixed, the text parses, the entry still holds what
        // ShowModel left, and the typed number clamps to that very value. Example: the entry holds
        // 4 and "4" is typed. With a range up to 10 and an entry holding 10, typing "15" clamps to
        // 10 and is taken too.
        if (value.GetDefinedState() == SettingValue::kMixed && typed && edit->GetValue() == m_mixedBaseline[k] &&
            edit->Clamp(*typed) == edit->GetValue()) {
            value.TakeEditValue();
            m_model.EditValue(m_index, k);
            m_view->ShowModel();
        }
        // Once the owner row is found, nothing else is searched, whether or not the value was
        // taken.
        return;
    }
}

void MethodPage::OnPresetSelected(wxCommandEvent& event) {
    m_model.ChoosePreset(m_index, event.GetSelection(), reinterpret_cast<std::uintptr_t>(m_presetsChoice));
    m_view->ShowModel();
}

void MethodPage::OnButton(wxCommandEvent& event) {
    const wxObject* button = event.GetEventObject();
    // Other buttons, the details button among them, go on to the parent's handlers.
    if (button != m_saveButton && button != m_removeButton) {
        event.Skip();
        return;
    }
    // The preset list is only read again when the model reports that the save or removal happened;
    // the page is redrawn in either case.
    if (button == m_saveButton ? m_model.SavePreset(m_index) : m_model.RemovePreset(m_index))
        FillPresets();
    m_view->ShowModel();
}
