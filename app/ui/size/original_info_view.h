// The "Original size" panel beside the navigator and the view that refreshes it: facts about the input
// of the single selected document (memory and file size, pixel size and colour mode, print size and
// resolution) in a print unit and a resolution unit the user picks.
#pragma once

#include <wx/docview.h>
#include <wx/panel.h>

#include "app/core/size/original_info.h"

class ChosenUnits;
class OriginalInfoView;
class wxChoice;
class wxStaticBox;
class wxStaticText;

class OriginalInfoPanel : public wxPanel {
public:
    OriginalInfoPanel(OriginalInfoView* view, wxWindow* parent);

    // Shows the texts; the panel hides while there is nothing to show.
    void ShowTexts(const OriginalInfoTexts& texts);
    MeasureUnit GetPrintUnit() const;
    MeasureUnit GetResolutionUnit() const;
    void SelectPrintUnit(MeasureUnit unit);
    void SelectResolutionUnit(MeasureUnit unit);

    wxStaticBox* GetGroupBox() const { return m_groupBox; }
    wxChoice* GetPrintUnitChoice() const { return m_printUnitChoice; }
    wxChoice* GetResolutionUnitChoice() const { return m_resolutionUnitChoice; }
    wxStaticText* GetSizeText() const { return m_sizeText; }
    wxStaticText* GetDimensionsText() const { return m_dimensionsText; }
    wxStaticText* GetPhysicalText() const { return m_physicalText; }
    wxStaticText* GetResolutionText() const { return m_resolutionText; }

private:
    void OnUnitChoice(wxCommandEvent& event);

    OriginalInfoView* m_view;
    wxStaticBox* m_groupBox;
    wxStaticText* m_sizeText;
    wxStaticText* m_dimensionsText;
    wxStaticText* m_physicalText;
    wxChoice* m_printUnitChoice;
    wxStaticText* m_resolutionText;
    wxChoice* m_resolutionUnitChoice;
};

class OriginalInfoView : public wxView {
public:
    // The panel is made in the parent, which owns it; the chosen units go to units (not owned).
    OriginalInfoView(wxWindow* parent, ChosenUnits& units);

    OriginalInfoPanel* GetPanel() const { return m_panel; }
    // The units remembered by the application, selected at start-up.
    void SetPrintUnit(MeasureUnit unit) { m_panel->SelectPrintUnit(unit); }
    void SetResolutionUnit(MeasureUnit unit) { m_panel->SelectResolutionUnit(unit); }
    // Fills the panel; without an image it hides.
    void ShowImageInfo(const OriginalImage* image);
    // A unit picked in one of the panel's choices.
    void OnUnitChanged(const wxChoice* choice);

    void OnDraw(wxDC*) override {}
    // Shows the single selected document of the batch.
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    OriginalInfoPanel* m_panel;
    ChosenUnits& m_units;
};
