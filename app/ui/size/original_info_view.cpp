#include "app/ui/size/original_info_view.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/core/size/chosen_units.h"
#include "app/ui/size/unit_choice_control.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/translate.h"

namespace {

void SetTextWhenChanged(wxStaticText* text, const wxString& label) {
    if (text->GetLabelText() != label)
        text->SetLabelText(label);
}

}  // namespace

OriginalInfoPanel::OriginalInfoPanel(OriginalInfoView* view_, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), view(view_) {
    groupBox =
        new wxStaticBox(this, wxID_ANY, Translate("Original size"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    groupBox->SetToolTip(Translate("Shows information about the original image"));
    sizeText =
        new wxStaticText(groupBox, wxID_ANY, Translate("Size:"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    sizeText->SetToolTip(Translate("Uncompressed image size / file size"));
    dimensionsText = new wxStaticText(groupBox, wxID_ANY, wxString());
    physicalText = new wxStaticText(groupBox, wxID_ANY, wxString());
    printUnitChoice = CreatePrintUnitChoice(groupBox, wxID_ANY, 0);
    printUnitChoice->SetToolTip(Translate("Selects the units for physical size of the original image"));
    resolutionText = new wxStaticText(groupBox, wxID_ANY, wxString());
    resolutionUnitChoice = CreateResolutionUnitChoice(groupBox, wxID_ANY, 0);
    resolutionUnitChoice->SetToolTip(Translate("Select the print resolution units"));

    const int choiceWidth = std::max(printUnitChoice->GetBestSize().x, resolutionUnitChoice->GetBestSize().x);
    printUnitChoice->SetMinSize(wxSize(choiceWidth, -1));
    resolutionUnitChoice->SetMinSize(wxSize(choiceWidth, -1));

    auto* box = new wxStaticBoxSizer(groupBox, wxVERTICAL);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(sizeText, 1, wxALIGN_CENTER_VERTICAL);
    box->Add(sizeRow, 0, wxEXPAND);
    auto* dimensionsRow = new wxBoxSizer(wxHORIZONTAL);
    dimensionsRow->Add(dimensionsText, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(dimensionsRow, 0, wxEXPAND);
    auto* physicalRow = new wxBoxSizer(wxHORIZONTAL);
    physicalRow->Add(physicalText, 0, wxALIGN_CENTER_VERTICAL);
    physicalRow->AddStretchSpacer();
    physicalRow->Add(printUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(physicalRow, 0, wxEXPAND);
    box->AddSpacer(FromDIP(4));
    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(resolutionText, 0, wxALIGN_CENTER_VERTICAL);
    resolutionRow->AddStretchSpacer();
    resolutionRow->Add(resolutionUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(resolutionRow, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 1, wxEXPAND | wxRIGHT, FromDIP(2));
    SetSizerAndFit(outer);

    printUnitChoice->Bind(wxEVT_CHOICE, &OriginalInfoPanel::OnUnitChoice, this);
    resolutionUnitChoice->Bind(wxEVT_CHOICE, &OriginalInfoPanel::OnUnitChoice, this);
}

void OriginalInfoPanel::ShowTexts(const OriginalInfoTexts& texts) {
    SetTextWhenChanged(sizeText, texts.size);
    SetTextWhenChanged(dimensionsText, texts.dimensions);
    SetTextWhenChanged(physicalText, texts.physical);
    SetTextWhenChanged(resolutionText, texts.resolution);
    if (IsShown() != texts.shown) {
        Show(texts.shown);
        if (GetParent())
            GetParent()->Layout();
    }
    Layout();
}

MeasureUnit OriginalInfoPanel::GetPrintUnit() const { return GetPrintUnitFromChoice(printUnitChoice); }

MeasureUnit OriginalInfoPanel::GetResolutionUnit() const { return GetResolutionUnitFromChoice(resolutionUnitChoice); }

void OriginalInfoPanel::SelectPrintUnit(MeasureUnit unit) { SelectPrintUnitInChoice(printUnitChoice, unit); }

void OriginalInfoPanel::SelectResolutionUnit(MeasureUnit unit) {
    SelectResolutionUnitInChoice(resolutionUnitChoice, unit);
}

void OriginalInfoPanel::OnUnitChoice(wxCommandEvent& event) {
    view->OnUnitChanged(static_cast<const wxChoice*>(event.GetEventObject()));
}

OriginalInfoView::OriginalInfoView(wxWindow* parent, ChosenUnits& units_)
    : panel(new OriginalInfoPanel(this, parent)), units(units_) {}

void OriginalInfoView::ShowImageInfo(const OriginalImage* image) {
    panel->ShowTexts(DescribeOriginalImage(image, panel->GetPrintUnit(), panel->GetResolutionUnit()));
}

void OriginalInfoView::OnUnitChanged(const wxChoice* choice) {
    if (choice == panel->GetPrintUnitChoice())
        units.SetOriginalPrintUnit(panel->GetPrintUnit());
    else
        units.SetOriginalDensityUnit(panel->GetResolutionUnit());
    OnUpdate(this, nullptr);
}

void OriginalInfoView::OnUpdate(wxView*, wxObject* hint) {
    if (!OriginalInfoNeedsRefresh(hint))
        return;
    const std::optional<OriginalImage> image = GetSelectedOriginal(dynamic_cast<DocSelection*>(GetDocument()));
    ShowImageInfo(image ? &*image : nullptr);
}
