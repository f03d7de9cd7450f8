/*
 * Builds the "New size" controls and keeps them in step with OutputSizeModel both ways. User input
 * arrives through handlers bound once on the panel: each maps the event's source window back to a
 * SizeControl with FindControl and passes the edit to the model. Document updates reach
 * OutputSizeView::OnUpdate, where HandleUpdate names the control to leave untouched and ShowModel
 * repaints the rest. The two preset menus are built up front, and every item's id is mapped to a
 * preset index in m_presetIds.
 */
#include "app/ui/size/output_size_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/ui/size/unit_choice_control.h"
#include "app/ui/widgets/number_field.h"
#include "documents/output_size.h"
#include "foundation/i18n/translate.h"

namespace {

// The "x" between a width and a height.
wxStaticText* CreateTimesLabel(wxWindow* parent) { return new wxStaticText(parent, wxID_ANY, "x"); }

}  // namespace

OutputSizePanel::OutputSizePanel(wxWindow* parent, OutputSizeModel& model, const SizePresets& presets)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_model(model),
      m_presets(presets) {
    // The boxes and the controls are all the panel's children: a box whose controls are its own children
    // lays out wrongly inside another box.
    m_sizer = new wxStaticBoxSizer(wxVERTICAL, this, Translate("New size"));
    wxStaticBox* groupBox = m_sizer->GetStaticBox();
    wxWindow* const controls = this;
    groupBox->SetToolTip(Translate("Changes image size"));

    auto* memoryRow = new wxBoxSizer(wxHORIZONTAL);
    m_memoryLabel = new wxStaticText(controls, wxID_ANY, Translate("Uncompressed size:"));
    m_memoryText = new wxStaticText(controls, wxID_ANY, "-");
    memoryRow->Add(m_memoryLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    memoryRow->Add(m_memoryText, 1, wxALIGN_CENTER_VERTICAL);
    m_sizer->Add(memoryRow, 0, wxEXPAND);

    auto* pixelBox = new wxStaticBoxSizer(wxHORIZONTAL, controls, Translate("Pixel size"));
    wxStaticBox* pixelGroup = pixelBox->GetStaticBox();
    pixelGroup->SetToolTip(Translate("Changes pixel size of the image"));
    m_widthField =
        CreateField(controls, kSizeWidthField, Translate("Specifies the new width of the image in pixel units"));
    m_heightField =
        CreateField(controls, kSizeHeightField, Translate("Specifies the new height of the image in pixel units"));
    // kUnitChoiceWithPercent adds the percent item, so the model's UnitChoice for this control has
    // the same items.
    m_pixelUnitChoice = CreatePixelUnitChoice(controls, wxID_ANY, kUnitChoiceWithPercent);
    m_pixelUnitChoice->SetToolTip(Translate("Selects the pixel size units"));
    m_pixelPresetButton =
        CreatePresetButton(controls, Translate("Selects pixel settings from a list of common pixel sizes"));
    wxStaticText* times = CreateTimesLabel(controls);
    pixelBox->Add(m_widthField, 0, wxALIGN_CENTER_VERTICAL);
    pixelBox->AddSpacer(1);
    pixelBox->Add(times, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    pixelBox->AddSpacer(1);
    pixelBox->Add(m_heightField, 0, wxALIGN_CENTER_VERTICAL);
    pixelBox->AddSpacer(1);
    pixelBox->AddStretchSpacer();
    pixelBox->Add(m_pixelUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    pixelBox->Add(m_pixelPresetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(5));
    // Only the pixel box has a non-zero proportion, so all of the group's extra height goes to it.
    m_sizer->Add(pixelBox, 3, wxEXPAND);
    m_sizer->AddSpacer(FromDIP(4));

    auto* printBox = new wxStaticBoxSizer(wxVERTICAL, controls, Translate("Print size"));
    wxStaticBox* printGroup = printBox->GetStaticBox();
    printGroup->SetToolTip(Translate("Changes printing size of the image"));
    m_printWidthField =
        CreateField(controls, kSizePrintWidthField, Translate("Specifies the new width of the image in print units"));
    m_printHeightField =
        CreateField(controls, kSizePrintHeightField, Translate("Specifies the new height of the image in print units"));
    m_printUnitChoice = CreatePrintUnitChoice(controls, wxID_ANY, kUnitChoiceWithPercent);
    m_printUnitChoice->SetToolTip(Translate("Selects the print size units"));
    m_printPresetButton =
        CreatePresetButton(controls, Translate("Selects print settings from a list of common print sizes"));
    m_resolutionField = CreateField(controls, kSizeResolutionField,
                                    Translate("Specifies the resolution of the new image in print units"));
    m_resolutionUnitChoice = CreateResolutionUnitChoice(controls, wxID_ANY, kUnitChoiceWithPercent);
    m_resolutionUnitChoice->SetToolTip(Translate("Select the print resolution units"));
    auto* printRow = new wxBoxSizer(wxHORIZONTAL);
    printRow->Add(m_printWidthField, 0, wxALIGN_CENTER_VERTICAL);
    printRow->AddSpacer(1);
    printRow->Add(CreateTimesLabel(controls), 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    printRow->AddSpacer(1);
    printRow->Add(m_printHeightField, 0, wxALIGN_CENTER_VERTICAL);
    printRow->AddSpacer(1);
    printRow->Add(m_printUnitChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    printRow->Add(m_printPresetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(5));
    printRow->AddSpacer(FromDIP(8));
    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(m_resolutionField, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 1);
    // Lines the resolution unit choice up with the print height field when the fields are equally
    // wide. The print row puts 1 + (1 + x width + 1) + 1 between its fields, which is x width + 4.
    // This row puts 1 + (x width + 2), which is x width + 3, after the resolution field. That is
    // one less, because the print unit choice starts after one more 1-pixel spacer and border.
    resolutionRow->AddSpacer(times->GetBestSize().x + 2);
    resolutionRow->Add(m_resolutionUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    printBox->Add(printRow, 0, wxEXPAND);
    printBox->Add(resolutionRow, 0, wxEXPAND);
    m_sizer->Add(printBox, 0, wxEXPAND);

    m_aspectCheck = new wxCheckBox(controls, wxID_ANY, Translate("Maintain aspect ratio"), wxDefaultPosition,
                                   wxDefaultSize, wxCHK_3STATE);
    m_aspectCheck->SetToolTip(
        Translate("Forces the width and height proportions to stay the same as the original image"));
    // Three-state so that ShowModel can set any AspectState the model reports.
    m_aspectCheck->Set3StateValue(wxCHK_CHECKED);
    m_sizer->Add(m_aspectCheck, 0, wxTOP | wxBOTTOM, 2);

    m_pixelPresetMenu = CreatePresetMenu(kKindPixel);
    m_printPresetMenu = CreatePresetMenu(kKindPrint);
    // Runs only after every control exists, because GetControl returns the member pointers; each
    // token is the control's window address as an integer.
    for (int control = 0; control < kSizeControlCount; ++control)
        m_model.SetControlToken(static_cast<SizeControl>(control),
                                reinterpret_cast<std::uintptr_t>(GetControl(static_cast<SizeControl>(control))));
    SetSizerAndFit(m_sizer);

    // Bound on the panel, these also catch the command events that propagate up from every child
    // control, so each handler first checks which control sent the event.
    Bind(kNumberFieldChangedEvent, &OutputSizePanel::OnFieldChanged, this);
    // Catches the text events of the fields' inner text controls as they propagate up, not the
    // NumberField's own change event.
    Bind(wxEVT_TEXT, &OutputSizePanel::OnFieldText, this);
    Bind(wxEVT_BUTTON, &OutputSizePanel::OnPresetButton, this);
    Bind(wxEVT_CHOICE, &OutputSizePanel::OnUnitChoice, this);
    Bind(wxEVT_CHECKBOX, &OutputSizePanel::OnAspectCheck, this);
    // The menus are shown with PopupMenu on this panel, so their item events arrive here.
    Bind(wxEVT_MENU, &OutputSizePanel::ApplyPreset, this);
}

OutputSizePanel::~OutputSizePanel() = default;

NumberField* OutputSizePanel::CreateField(wxWindow* parent, SizeControl field, const wxString& toolTip) {
    auto* edit = new NumberField(parent, wxID_ANY, 0.0, 0.0, 100.0, 1.0, 0, 0, 0);
    // The model sets the field's limits. The numbers passed to the constructor are only
    // placeholders until these lines run.
    const SizeFieldRange range = OutputSizeModel::GetFieldRange(field);
    edit->SetRange(range.min, range.max);
    // Pixel fields show whole numbers; print and resolution fields show up to 4 fraction digits
    // until ShowModel applies the model's maxFracDigits.
    edit->SetFormat(0, 0, GetSlotDimensionKind(field) == kKindPixel ? 0 : 4);
    edit->SetToolTip(toolTip);
    // The tooltip is set on the field and on its inner text control, so it shows wherever the
    // pointer rests.
    edit->GetTextField()->SetToolTip(toolTip);
    // The unit is the choice's: a letter or a percent sign typed here would be dropped unread.
    edit->TakeNumberCharactersOnly();
    return edit;
}

wxButton* OutputSizePanel::CreatePresetButton(wxWindow* parent, const wxString& toolTip) {
    auto* button = new wxButton(parent, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // At least 30 DIP wide, or wider if the ">" label needs more.
    button->SetMinSize(wxSize(std::max(FromDIP(30), button->GetBestSize().x), -1));
    button->SetToolTip(toolTip);
    return button;
}

std::unique_ptr<wxMenu> OutputSizePanel::CreatePresetMenu(DimensionKind kind) {
    auto menu = std::make_unique<wxMenu>();
    for (const SizePresetMenuItem& item : BuildSizePresetMenu(m_presets, kind)) {
        if (item.separatorBefore)
            menu->AppendSeparator();
        // A fresh id for each item keeps ids unique across both menus, which share m_presetIds.
        const int id = wxWindow::NewControlId();
        menu->Append(id, item.label);
        m_presetIds[id] = item.index;
    }
    return menu;
}

NumberField* OutputSizePanel::GetSlotField(int slot) const {
    switch (slot) {
        case kSlotWidth: return m_widthField;
        case kSlotHeight: return m_heightField;
        case kSlotPrintWidth: return m_printWidthField;
        case kSlotPrintHeight: return m_printHeightField;
        // Both resolution slots edit the one shared resolution field.
        case kSlotXResolution:
        case kSlotYResolution: return m_resolutionField;
        default: return nullptr;
    }
}

wxChoice* OutputSizePanel::GetSlotUnitChoice(int slot) const {
    switch (GetSlotDimensionKind(slot)) {
        // A pixel-kind slot at or past kSizeSlotCount gets null, and any kind other than pixel or
        // print falls to the resolution choice.
        case kKindPixel: return slot < kSizeSlotCount ? m_pixelUnitChoice : nullptr;
        case kKindPrint: return m_printUnitChoice;
        default: return m_resolutionUnitChoice;
    }
}

wxWindow* OutputSizePanel::GetControl(SizeControl control) const {
    switch (control) {
        case kSizePixelUnitChoice: return m_pixelUnitChoice;
        case kSizePrintUnitChoice: return m_printUnitChoice;
        case kSizeResolutionUnitChoice: return m_resolutionUnitChoice;
        case kSizeAspectCheck: return m_aspectCheck;
        // Field controls are passed on as slot numbers, so the field values of SizeControl must
        // equal their slot numbers.
        default: return GetSlotField(control);
    }
}

// A linear scan over all controls. Any other window, such as a field's inner text control, gives
// kSizeNoControl.
SizeControl OutputSizePanel::FindControl(const wxObject* window) const {
    for (int control = 0; control < kSizeControlCount; ++control)
        if (GetControl(static_cast<SizeControl>(control)) == window)
            return static_cast<SizeControl>(control);
    return kSizeNoControl;
}

void OutputSizePanel::ShowModel(SizeControl skip) {
    // Visibility follows the model. The parent re-lays out so that its other children take or give
    // up the space.
    if (IsShown() != m_model.IsShown()) {
        Show(m_model.IsShown());
        if (GetParent())
            GetParent()->Layout();
    }
    for (int field = 0; field < kSizeFieldCount; ++field) {
        if (field == skip)
            continue;
        const SizeFieldShown& shown = m_model.GetField(static_cast<SizeControl>(field));
        NumberField* edit = GetSlotField(field);
        // A mixed value shows an empty field. The value the field still holds after emptying is
        // kept as the baseline for OnFieldText.
        if (shown.mixed) {
            edit->SetText(wxString());
            m_mixedBaseline[field] = edit->GetValue();
        } else {
            // The format is set before the value, so the value is shown with the model's digits.
            edit->SetFormat(0, 0, shown.maxFracDigits);
            edit->SetValueAndShow(shown.value, false);
        }
    }
    // The skipped control is left alone here too, so a unit the user is still choosing is not
    // overwritten.
    for (const SizeControl choice : {kSizePixelUnitChoice, kSizePrintUnitChoice, kSizeResolutionUnitChoice})
        if (choice != skip)
            ShowUnitChoice(static_cast<wxChoice*>(GetControl(choice)), m_model.GetUnitChoice(choice));
    m_aspectCheck->Set3StateValue(static_cast<wxCheckBoxState>(m_model.GetAspect()));
    // Re-lays out only when the estimate text changes, since a longer text may need more width.
    if (m_memoryText->GetLabelText() != m_model.GetEstimate()) {
        m_memoryText->SetLabelText(m_model.GetEstimate());
        Layout();
    }
}

void OutputSizePanel::OnFieldChanged(wxCommandEvent& event) {
    const SizeControl field = FindControl(event.GetEventObject());
    // The range check keeps only the field controls. Unit choices, the aspect check and unknown
    // windows fall outside it.
    if (field >= kSizeWidthField && field <= kSizeResolutionField)
        m_model.EditField(field, GetSlotField(field)->GetValue());
}

// An empty field still holds its last value, and typing that very value changes nothing, so the field
// tells no one: the number typed into a field that shows a mixed value is applied here instead.
void OutputSizePanel::OnFieldText(wxCommandEvent& event) {
    // Skipped so the NumberField still handles the text as usual.
    event.Skip();
    const auto* text = dynamic_cast<const wxWindow*>(event.GetEventObject());
    // The event comes from the inner text control, so its parent is looked up to find the
    // NumberField.
    const SizeControl field = text ? FindControl(text->GetParent()) : kSizeNoControl;
    if (field < kSizeWidthField || field > kSizeResolutionField || !m_model.GetField(field).mixed)
        return;
    NumberField* edit = GetSlotField(field);
    const std::optional<double> typed = edit->ParseText();
    // Applies only when the held value is still the baseline and the typed number, once clamped,
    // equals it. For example, a mixed field emptied while holding 800, in which the user types
    // 800, sends 800 to the model here. Any other number is left to kNumberFieldChangedEvent.
    if (typed && edit->GetValue() == m_mixedBaseline[field] && edit->Clamp(*typed) == edit->GetValue())
        m_model.EditField(field, edit->GetValue());
}

void OutputSizePanel::OnPresetButton(wxCommandEvent& event) {
    if (event.GetEventObject() == m_pixelPresetButton)
        PopupMenu(m_pixelPresetMenu.get());
    else if (event.GetEventObject() == m_printPresetButton)
        PopupMenu(m_printPresetMenu.get());
    else
        event.Skip();
}

void OutputSizePanel::OnUnitChoice(wxCommandEvent& event) {
    const SizeControl choice = FindControl(event.GetEventObject());
    if (choice >= kSizePixelUnitChoice && choice <= kSizeResolutionUnitChoice) {
        const auto* control = static_cast<const wxChoice*>(event.GetEventObject());
        // The control is read with the kind of the model's own UnitChoice for that control.
        m_model.EditUnit(choice, GetUnitFromChoice(control, m_model.GetUnitChoice(choice).GetKind()));
    }
}

void OutputSizePanel::OnAspectCheck(wxCommandEvent& event) {
    if (event.GetEventObject() == m_aspectCheck)
        m_model.EditAspect(static_cast<AspectState>(m_aspectCheck->Get3StateValue()));
}

void OutputSizePanel::ApplyPreset(wxCommandEvent& event) {
    const auto found = m_presetIds.find(event.GetId());
    // Ids not found in m_presetIds, such as menu events from elsewhere, are ignored.
    if (found != m_presetIds.end())
        m_model.ApplyPreset(m_presets, found->second);
}

OutputSizeView::OutputSizeView(wxWindow* parent, ChosenUnits& units, const SizePresets& presets)
    : m_model(*this, &units), m_panel(new OutputSizePanel(parent, m_model, presets)) {}

void OutputSizeView::SelectPixelUnit(MeasureUnit unit) { SelectUnit(kSizePixelUnitChoice, unit); }

void OutputSizeView::SelectPrintUnit(MeasureUnit unit) { SelectUnit(kSizePrintUnitChoice, unit); }

void OutputSizeView::SelectResolutionUnit(MeasureUnit unit) { SelectUnit(kSizeResolutionUnitChoice, unit); }

void OutputSizeView::SelectUnit(SizeControl choice, MeasureUnit unit) {
    m_model.SelectUnit(choice, unit);
    // No control is skipped, since no control holds user input that needs keeping.
    m_panel->ShowModel(kSizeNoControl);
}

void OutputSizeView::OnUpdate(wxView*, wxObject* hint) {
    // The sender is not used; the model decides from the hint which control to leave unchanged.
    const SizeControl skip = m_model.HandleUpdate(hint);
    m_panel->ShowModel(skip);
}
