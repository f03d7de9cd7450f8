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

    wxChoice* GetPrintUnitChoice() const { return printUnitChoice; }
    wxChoice* GetResolutionUnitChoice() const { return resolutionUnitChoice; }
    wxStaticText* GetSizeText() const { return sizeText; }
    wxStaticText* GetDimensionsText() const { return dimensionsText; }
    wxStaticText* GetPhysicalText() const { return physicalText; }
    wxStaticText* GetResolutionText() const { return resolutionText; }

private:
    void OnUnitChoice(wxCommandEvent& event);

    OriginalInfoView* view;
    wxStaticBox* groupBox;
    wxStaticText* sizeText;
    wxStaticText* dimensionsText;
    wxStaticText* physicalText;
    wxChoice* printUnitChoice;
    wxStaticText* resolutionText;
    wxChoice* resolutionUnitChoice;
};

class OriginalInfoView : public wxView {
public:
    // The panel is made in the parent, which owns it; the chosen units go to units (not owned).
    OriginalInfoView(wxWindow* parent, ChosenUnits& units);

    OriginalInfoPanel* GetPanel() const { return panel; }
    // The units remembered by the application, selected at start-up.
    void SetPrintUnit(MeasureUnit unit) { panel->SelectPrintUnit(unit); }
    void SetResolutionUnit(MeasureUnit unit) { panel->SelectResolutionUnit(unit); }
    // Fills the panel; without an image it hides.
    void ShowImageInfo(const OriginalImage* image);
    // A unit picked in one of the panel's choices.
    void OnUnitChanged(const wxChoice* choice);

    void OnDraw(wxDC*) override {}
    // Shows the single selected document of the batch.
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    OriginalInfoPanel* panel;
    ChosenUnits& units;
};
