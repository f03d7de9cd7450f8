#include "app/ui/size/output_size_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "app/ui/size/unit_choice_control.h"
#include "app/ui/widgets/number_field.h"
#include "documents/output_size.h"
#include "foundation/i18n/translate.h"

namespace {

// The "x" between a width and a height.
wxStaticText* CreateTimesLabel(wxWindow* parent) { return new wxStaticText(parent, wxID_ANY, "x"); }

}  // namespace

OutputSizePanel::OutputSizePanel(wxWindow* parent, OutputSizeModel& model_, const SizePresets& presets_)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      model(model_),
      presets(presets_) {
    // The boxes and the controls are all the panel's children: a box whose controls are its own children
    // lays out wrongly inside another box.
    sizer = new wxStaticBoxSizer(wxVERTICAL, this, Translate("New size"));
    wxStaticBox* groupBox = sizer->GetStaticBox();
    wxWindow* const controls = this;
    groupBox->SetToolTip(Translate("Changes image size"));

    auto* memoryRow = new wxBoxSizer(wxHORIZONTAL);
    memoryLabel = new wxStaticText(controls, wxID_ANY, Translate("Uncompressed size:"));
    memoryText = new wxStaticText(controls, wxID_ANY, "-");
    memoryRow->Add(memoryLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    memoryRow->Add(memoryText, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(memoryRow, 0, wxEXPAND);

    auto* pixelBox = new wxStaticBoxSizer(wxHORIZONTAL, controls, Translate("Pixel size"));
    wxStaticBox* pixelGroup = pixelBox->GetStaticBox();
    pixelGroup->SetToolTip(Translate("Changes pixel size of the image"));
    widthField =
        CreateField(controls, SizeWidthField, Translate("Specifies the new width of the image in pixel units"));
    heightField =
        CreateField(controls, SizeHeightField, Translate("Specifies the new height of the image in pixel units"));
    pixelUnitChoice = CreatePixelUnitChoice(controls, wxID_ANY, UnitChoiceWithPercent);
    pixelUnitChoice->SetToolTip(Translate("Selects the pixel size units"));
    pixelPresetButton =
        CreatePresetButton(controls, Translate("Selects pixel settings from a list of common pixel sizes"));
    wxStaticText* times = CreateTimesLabel(controls);
    pixelBox->Add(widthField, 0, wxALIGN_CENTER_VERTICAL);
    pixelBox->AddSpacer(1);
    pixelBox->Add(times, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    pixelBox->AddSpacer(1);
    pixelBox->Add(heightField, 0, wxALIGN_CENTER_VERTICAL);
    pixelBox->AddSpacer(1);
    pixelBox->AddStretchSpacer();
    pixelBox->Add(pixelUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    pixelBox->Add(pixelPresetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(5));
    sizer->Add(pixelBox, 3, wxEXPAND);
    sizer->AddSpacer(FromDIP(4));

    auto* printBox = new wxStaticBoxSizer(wxVERTICAL, controls, Translate("Print size"));
    wxStaticBox* printGroup = printBox->GetStaticBox();
    printGroup->SetToolTip(Translate("Changes printing size of the image"));
    printWidthField =
        CreateField(controls, SizePrintWidthField, Translate("Specifies the new width of the image in print units"));
    printHeightField =
        CreateField(controls, SizePrintHeightField, Translate("Specifies the new height of the image in print units"));
    printUnitChoice = CreatePrintUnitChoice(controls, wxID_ANY, UnitChoiceWithPercent);
    printUnitChoice->SetToolTip(Translate("Selects the print size units"));
    printPresetButton =
        CreatePresetButton(controls, Translate("Selects print settings from a list of common print sizes"));
    resolutionField = CreateField(controls, SizeResolutionField,
                                  Translate("Specifies the resolution of the new image in print units"));
    resolutionUnitChoice = CreateResolutionUnitChoice(controls, wxID_ANY, UnitChoiceWithPercent);
    resolutionUnitChoice->SetToolTip(Translate("Select the print resolution units"));
    auto* printRow = new wxBoxSizer(wxHORIZONTAL);
    printRow->Add(printWidthField, 0, wxALIGN_CENTER_VERTICAL);
    printRow->AddSpacer(1);
    printRow->Add(CreateTimesLabel(controls), 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    printRow->AddSpacer(1);
    printRow->Add(printHeightField, 0, wxALIGN_CENTER_VERTICAL);
    printRow->AddSpacer(1);
    printRow->Add(printUnitChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    printRow->Add(printPresetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(5));
    printRow->AddSpacer(FromDIP(8));
    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(resolutionField, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 1);
    resolutionRow->AddSpacer(times->GetBestSize().x + 2);
    resolutionRow->Add(resolutionUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    printBox->Add(printRow, 0, wxEXPAND);
    printBox->Add(resolutionRow, 0, wxEXPAND);
    sizer->Add(printBox, 0, wxEXPAND);

    aspectCheck = new wxCheckBox(controls, wxID_ANY, Translate("Maintain aspect ratio"), wxDefaultPosition,
                                 wxDefaultSize, wxCHK_3STATE);
    aspectCheck->SetToolTip(
        Translate("Forces the width and height proportions to stay the same as the original image"));
    aspectCheck->Set3StateValue(wxCHK_CHECKED);
    sizer->Add(aspectCheck, 0, wxTOP | wxBOTTOM, 2);

    pixelPresetMenu = CreatePresetMenu(KindPixel);
    printPresetMenu = CreatePresetMenu(KindPrint);
    for (int control = 0; control < kSizeControlCount; ++control)
        model.SetControlToken(static_cast<SizeControl>(control),
                              reinterpret_cast<std::uintptr_t>(GetControl(static_cast<SizeControl>(control))));
    SetSizerAndFit(sizer);

    Bind(NumberFieldChangedEvent, &OutputSizePanel::OnFieldChanged, this);
    Bind(wxEVT_TEXT, &OutputSizePanel::OnFieldText, this);
    Bind(wxEVT_BUTTON, &OutputSizePanel::OnPresetButton, this);
    Bind(wxEVT_CHOICE, &OutputSizePanel::OnUnitChoice, this);
    Bind(wxEVT_CHECKBOX, &OutputSizePanel::OnAspectCheck, this);
    Bind(wxEVT_MENU, &OutputSizePanel::ApplyPreset, this);
}

OutputSizePanel::~OutputSizePanel() = default;

NumberField* OutputSizePanel::CreateField(wxWindow* parent, SizeControl field, const wxString& toolTip) {
    auto* edit = new NumberField(parent, wxID_ANY, 0.0, 0.0, 100.0, 1.0, 0, 0, 0);
    const SizeFieldRange range = OutputSizeModel::GetFieldRange(field);
    edit->SetRange(range.min, range.max);
    edit->SetFormat(0, 0, GetSlotDimensionKind(field) == KindPixel ? 0 : 4);
    edit->SetToolTip(toolTip);
    edit->GetTextField()->SetToolTip(toolTip);
    if (GetSlotDimensionKind(field) == KindPixel)
        edit->GetTextField()->SetValidator(wxTextValidator(wxFILTER_NUMERIC));
    return edit;
}

wxButton* OutputSizePanel::CreatePresetButton(wxWindow* parent, const wxString& toolTip) {
    auto* button = new wxButton(parent, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetMinSize(wxSize(std::max(FromDIP(30), button->GetBestSize().x), -1));
    button->SetToolTip(toolTip);
    return button;
}

std::unique_ptr<wxMenu> OutputSizePanel::CreatePresetMenu(DimensionKind kind) {
    auto menu = std::make_unique<wxMenu>();
    for (const SizePresetMenuItem& item : BuildSizePresetMenu(presets, kind)) {
        if (item.separatorBefore)
            menu->AppendSeparator();
        const int id = wxWindow::NewControlId();
        menu->Append(id, item.label);
        presetIds[id] = item.index;
    }
    return menu;
}

NumberField* OutputSizePanel::GetSlotField(int slot) const {
    switch (slot) {
        case SlotWidth: return widthField;
        case SlotHeight: return heightField;
        case SlotPrintWidth: return printWidthField;
        case SlotPrintHeight: return printHeightField;
        case SlotXResolution:
        case SlotYResolution: return resolutionField;
        default: return nullptr;
    }
}

wxChoice* OutputSizePanel::GetSlotUnitChoice(int slot) const {
    switch (GetSlotDimensionKind(slot)) {
        case KindPixel: return slot < kSizeSlotCount ? pixelUnitChoice : nullptr;
        case KindPrint: return printUnitChoice;
        default: return resolutionUnitChoice;
    }
}

wxWindow* OutputSizePanel::GetControl(SizeControl control) const {
    switch (control) {
        case SizePixelUnitChoice: return pixelUnitChoice;
        case SizePrintUnitChoice: return printUnitChoice;
        case SizeResolutionUnitChoice: return resolutionUnitChoice;
        case SizeAspectCheck: return aspectCheck;
        default: return GetSlotField(control);
    }
}

SizeControl OutputSizePanel::FindControl(const wxObject* window) const {
    for (int control = 0; control < kSizeControlCount; ++control)
        if (GetControl(static_cast<SizeControl>(control)) == window)
            return static_cast<SizeControl>(control);
    return SizeNoControl;
}

void OutputSizePanel::ShowModel(SizeControl skip) {
    if (IsShown() != model.IsShown()) {
        Show(model.IsShown());
        if (GetParent())
            GetParent()->Layout();
    }
    for (int field = 0; field < kSizeFieldCount; ++field) {
        if (field == skip)
            continue;
        const SizeFieldShown& shown = model.GetField(static_cast<SizeControl>(field));
        NumberField* edit = GetSlotField(field);
        if (shown.mixed) {
            edit->SetText(wxString());
            mixedBaseline[field] = edit->GetValue();
        } else {
            edit->SetFormat(0, 0, shown.maxFracDigits);
            edit->SetValueAndShow(shown.value, false);
        }
    }
    for (const SizeControl choice : {SizePixelUnitChoice, SizePrintUnitChoice, SizeResolutionUnitChoice})
        if (choice != skip)
            ShowUnitChoice(static_cast<wxChoice*>(GetControl(choice)), model.GetUnitChoice(choice));
    aspectCheck->Set3StateValue(static_cast<wxCheckBoxState>(model.GetAspect()));
    if (memoryText->GetLabelText() != model.GetEstimate()) {
        memoryText->SetLabelText(model.GetEstimate());
        Layout();
    }
}

void OutputSizePanel::OnFieldChanged(wxCommandEvent& event) {
    const SizeControl field = FindControl(event.GetEventObject());
    if (field >= SizeWidthField && field <= SizeResolutionField)
        model.EditField(field, GetSlotField(field)->GetValue());
}

// An empty field still holds its last value, and typing that very value changes nothing, so the field
// tells no one: the number typed into a field that shows a mixed value is applied here instead.
void OutputSizePanel::OnFieldText(wxCommandEvent& event) {
    event.Skip();
    const auto* text = dynamic_cast<const wxWindow*>(event.GetEventObject());
    const SizeControl field = text ? FindControl(text->GetParent()) : SizeNoControl;
    if (field < SizeWidthField || field > SizeResolutionField || !model.GetField(field).mixed)
        return;
    NumberField* edit = GetSlotField(field);
    const std::optional<double> typed = edit->ParseText();
    if (typed && edit->GetValue() == mixedBaseline[field] && edit->Clamp(*typed) == edit->GetValue())
        model.EditField(field, edit->GetValue());
}

void OutputSizePanel::OnPresetButton(wxCommandEvent& event) {
    if (event.GetEventObject() == pixelPresetButton)
        PopupMenu(pixelPresetMenu.get());
    else if (event.GetEventObject() == printPresetButton)
        PopupMenu(printPresetMenu.get());
    else
        event.Skip();
}

void OutputSizePanel::OnUnitChoice(wxCommandEvent& event) {
    const SizeControl choice = FindControl(event.GetEventObject());
    if (choice >= SizePixelUnitChoice && choice <= SizeResolutionUnitChoice) {
        const auto* control = static_cast<const wxChoice*>(event.GetEventObject());
        model.EditUnit(choice, GetUnitFromChoice(control, model.GetUnitChoice(choice).GetKind()));
    }
}

void OutputSizePanel::OnAspectCheck(wxCommandEvent& event) {
    if (event.GetEventObject() == aspectCheck)
        model.EditAspect(static_cast<AspectState>(aspectCheck->Get3StateValue()));
}

void OutputSizePanel::ApplyPreset(wxCommandEvent& event) {
    const auto found = presetIds.find(event.GetId());
    if (found != presetIds.end())
        model.ApplyPreset(presets, found->second);
}

OutputSizeView::OutputSizeView(wxWindow* parent, ChosenUnits& units, const SizePresets& presets)
    : model(*this, &units), panel(new OutputSizePanel(parent, model, presets)) {}

void OutputSizeView::SelectPixelUnit(MeasureUnit unit) { SelectUnit(SizePixelUnitChoice, unit); }

void OutputSizeView::SelectPrintUnit(MeasureUnit unit) { SelectUnit(SizePrintUnitChoice, unit); }

void OutputSizeView::SelectResolutionUnit(MeasureUnit unit) { SelectUnit(SizeResolutionUnitChoice, unit); }

void OutputSizeView::SelectUnit(SizeControl choice, MeasureUnit unit) {
    model.SelectUnit(choice, unit);
    panel->ShowModel(SizeNoControl);
}

void OutputSizeView::OnUpdate(wxView*, wxObject* hint) {
    const SizeControl skip = model.HandleUpdate(hint);
    panel->ShowModel(skip);
}
