/*
 * A panel in a static box shows the original image's size, dimensions, physical size and
 * resolution, with choices for the print and resolution units; the view behind it fills it in.
 * When the hint calls for a refresh, OnUpdate takes the selected original from the document.
 * DescribeOriginalImage turns it into texts and a shown flag, using the units the panel currently
 * has selected. The panel writes only texts that changed, shows or hides itself, and lays itself
 * out again. A unit choice goes from the panel to the view, which stores it in ChosenUnits and
 * then calls OnUpdate with a null hint.
 */
#include "app/ui/size/original_info_view.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/core/size/chosen_units.h"
#include "app/ui/size/unit_choice_control.h"
#include "app/ui/widgets/window_relayout.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/translate.h"

namespace {

// The inset is in DIPs and is applied to the left and right of each row.
constexpr int kFrameInset = 4;

// A label whose text is unchanged is not set again, sparing a relabel and repaint.
void SetTextWhenChanged(wxStaticText* text, const wxString& label) {
    if (text->GetLabelText() != label)
        text->SetLabelText(label);
}

}  // namespace

OriginalInfoPanel::OriginalInfoPanel(OriginalInfoView* view, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_view(view) {
    m_groupBox =
        new wxStaticBox(this, wxID_ANY, Translate("Original size"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    m_groupBox->SetToolTip(Translate("Shows information about the original image"));
    m_sizeText =
        new wxStaticText(m_groupBox, wxID_ANY, Translate("Size:"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_sizeText->SetToolTip(Translate("Uncompressed image size / file size"));
    m_dimensionsText = new wxStaticText(m_groupBox, wxID_ANY, wxString());
    m_physicalText = new wxStaticText(m_groupBox, wxID_ANY, wxString());
    m_printUnitChoice = CreatePrintUnitChoice(m_groupBox, wxID_ANY, 0);
    m_printUnitChoice->SetToolTip(Translate("Selects the units for physical size of the original image"));
    m_resolutionText = new wxStaticText(m_groupBox, wxID_ANY, wxString());
    m_resolutionUnitChoice = CreateResolutionUnitChoice(m_groupBox, wxID_ANY, 0);
    m_resolutionUnitChoice->SetToolTip(Translate("Select the print resolution units"));

    // Both unit choices get the wider of their two best widths, so they line up one above the
    // other.
    const int choiceWidth = std::max(m_printUnitChoice->GetBestSize().x, m_resolutionUnitChoice->GetBestSize().x);
    m_printUnitChoice->SetMinSize(wxSize(choiceWidth, -1));
    m_resolutionUnitChoice->SetMinSize(wxSize(choiceWidth, -1));

    auto* box = new wxStaticBoxSizer(m_groupBox, wxVERTICAL);
    // The toolkit's box leaves no room between its frame and the rows: the unit lists would touch the line.
    const int inset = FromDIP(kFrameInset);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    // The size text stretches across its row. The physical and resolution rows use a stretch
    // spacer instead, which pushes their unit choice to the right edge.
    sizeRow->Add(m_sizeText, 1, wxALIGN_CENTER_VERTICAL);
    box->Add(sizeRow, 0, wxEXPAND | wxLEFT | wxRIGHT, inset);
    auto* dimensionsRow = new wxBoxSizer(wxHORIZONTAL);
    dimensionsRow->Add(m_dimensionsText, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(dimensionsRow, 0, wxEXPAND | wxLEFT | wxRIGHT, inset);
    auto* physicalRow = new wxBoxSizer(wxHORIZONTAL);
    physicalRow->Add(m_physicalText, 0, wxALIGN_CENTER_VERTICAL);
    physicalRow->AddStretchSpacer();
    physicalRow->Add(m_printUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(physicalRow, 0, wxEXPAND | wxLEFT | wxRIGHT, inset);
    // A small gap sets the resolution row apart from the rows above.
    box->AddSpacer(FromDIP(4));
    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(m_resolutionText, 0, wxALIGN_CENTER_VERTICAL);
    resolutionRow->AddStretchSpacer();
    resolutionRow->Add(m_resolutionUnitChoice, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(resolutionRow, 0, wxEXPAND | wxLEFT | wxRIGHT, inset);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 1, wxEXPAND | wxRIGHT, FromDIP(2));
    SetSizerAndFit(outer);

    // One handler serves both choices; the view tells them apart by the event's object.
    m_printUnitChoice->Bind(wxEVT_CHOICE, &OriginalInfoPanel::OnUnitChoice, this);
    m_resolutionUnitChoice->Bind(wxEVT_CHOICE, &OriginalInfoPanel::OnUnitChoice, this);
}

void OriginalInfoPanel::ShowTexts(const OriginalInfoTexts& texts) {
    SetTextWhenChanged(m_sizeText, texts.size);
    SetTextWhenChanged(m_dimensionsText, texts.dimensions);
    SetTextWhenChanged(m_physicalText, texts.physical);
    SetTextWhenChanged(m_resolutionText, texts.resolution);
    // The change is measured before Show, since after it IsShown would always match.
    const bool shownChanged = IsShown() != texts.shown;
    if (shownChanged)
        Show(texts.shown);
    // Longer texts may need a wider column; the unit lists would otherwise reach over the group's frame.
    if (shownChanged || (texts.shown && GetBestSize().x > GetSize().x))
        RelayoutUpToTopLevel(this);
    else
        Layout();
}

MeasureUnit OriginalInfoPanel::GetPrintUnit() const { return GetPrintUnitFromChoice(m_printUnitChoice); }

MeasureUnit OriginalInfoPanel::GetResolutionUnit() const { return GetResolutionUnitFromChoice(m_resolutionUnitChoice); }

void OriginalInfoPanel::SelectPrintUnit(MeasureUnit unit) { SelectPrintUnitInChoice(m_printUnitChoice, unit); }

void OriginalInfoPanel::SelectResolutionUnit(MeasureUnit unit) {
    SelectResolutionUnitInChoice(m_resolutionUnitChoice, unit);
}

void OriginalInfoPanel::OnUnitChoice(wxCommandEvent& event) {
    m_view->OnUnitChanged(static_cast<const wxChoice*>(event.GetEventObject()));
}

OriginalInfoView::OriginalInfoView(wxWindow* parent, ChosenUnits& units)
    : m_panel(new OriginalInfoPanel(this, parent)), m_units(units) {}

void OriginalInfoView::ShowImageInfo(const OriginalImage* image) {
    // A null image is passed on unchanged; how the texts and the shown flag come out then is up to
    // DescribeOriginalImage.
    m_panel->ShowTexts(DescribeOriginalImage(image, m_panel->GetPrintUnit(), m_panel->GetResolutionUnit()));
}

void OriginalInfoView::OnUnitChanged(const wxChoice* choice) {
    // Any choice other than the print-unit choice is taken as the resolution-unit choice.
    if (choice == m_panel->GetPrintUnitChoice())
        m_units.SetOriginalPrintUnit(m_panel->GetPrintUnit());
    else
        m_units.SetOriginalDensityUnit(m_panel->GetResolutionUnit());
    OnUpdate(this, nullptr);
}

void OriginalInfoView::OnUpdate(wxView*, wxObject* hint) {
    if (!OriginalInfoNeedsRefresh(hint))
        return;
    // The cast gives null when the document is not a DocSelection, and GetSelectedOriginal
    // receives that null. An empty result is passed on as a null image.
    const std::optional<OriginalImage> image = GetSelectedOriginal(dynamic_cast<DocSelection*>(GetDocument()));
    ShowImageInfo(image ? &*image : nullptr);
}
