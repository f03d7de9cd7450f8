// The "New size" group of the main window and the view that binds it to the current batch: fields for the
// output's pixel size, print size and resolution with their units, the aspect check box, menus of common
// sizes and the estimate of the output's memory. What it shows and how an edit reaches the documents is
// OutputSizeModel's; the panel mirrors the model and forwards the user's input.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <wx/docview.h>
#include <wx/panel.h>

#include "app/core/size/output_size_model.h"

class ChosenUnits;
class OutputSizeView;
class NumberField;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxMenu;
class wxStaticBoxSizer;
class wxStaticText;

class OutputSizePanel : public wxPanel {
public:
    OutputSizePanel(wxWindow* parent, OutputSizeModel& model, const SizePresets& presets);
    ~OutputSizePanel() override;

    // Shows what the model shows, leaving the skipped control as the user has it.
    void ShowModel(SizeControl skip);

    // The field and the unit choice of a size slot; null for slot 6 and above.
    NumberField* GetSlotField(int slot) const;
    wxChoice* GetSlotUnitChoice(int slot) const;
    wxCheckBox* GetAspectCheck() const { return m_aspectCheck; }
    wxStaticText* GetMemoryText() const { return m_memoryText; }
    wxMenu* GetPixelPresetMenu() const { return m_pixelPresetMenu.get(); }
    wxMenu* GetPrintPresetMenu() const { return m_printPresetMenu.get(); }

private:
    NumberField* CreateField(wxWindow* parent, SizeControl field, const wxString& toolTip);
    wxButton* CreatePresetButton(wxWindow* parent, const wxString& toolTip);
    std::unique_ptr<wxMenu> CreatePresetMenu(DimensionKind kind);
    wxWindow* GetControl(SizeControl control) const;
    SizeControl FindControl(const wxObject* window) const;

    void OnFieldChanged(wxCommandEvent& event);
    void OnFieldText(wxCommandEvent& event);
    void OnPresetButton(wxCommandEvent& event);
    void OnUnitChoice(wxCommandEvent& event);
    void OnAspectCheck(wxCommandEvent& event);
    void ApplyPreset(wxCommandEvent& event);

    OutputSizeModel& m_model;
    const SizePresets& m_presets;
    std::map<int, std::size_t> m_presetIds;  // menu item id -> preset index
    // The value each field held when it was last emptied for a mixed value.
    std::array<double, kSizeFieldCount> m_mixedBaseline{};
    wxStaticText* m_memoryLabel;
    wxStaticText* m_memoryText;
    NumberField* m_widthField;
    NumberField* m_heightField;
    wxChoice* m_pixelUnitChoice;
    wxButton* m_pixelPresetButton;
    std::unique_ptr<wxMenu> m_pixelPresetMenu;
    NumberField* m_printWidthField;
    NumberField* m_printHeightField;
    wxChoice* m_printUnitChoice;
    wxButton* m_printPresetButton;
    std::unique_ptr<wxMenu> m_printPresetMenu;
    NumberField* m_resolutionField;
    wxChoice* m_resolutionUnitChoice;
    wxCheckBox* m_aspectCheck;
    wxStaticBoxSizer* m_sizer;
};

class OutputSizeView : public wxView {
public:
    // The panel is made in the parent, which owns it; units picked go to units, presets is the program's
    // list of size presets (both not owned, outliving the view).
    OutputSizeView(wxWindow* parent, ChosenUnits& units, const SizePresets& presets);

    OutputSizePanel* GetPanel() const { return m_panel; }
    // The saved output units, selected at start-up.
    void SelectPixelUnit(MeasureUnit unit);
    void SelectPrintUnit(MeasureUnit unit);
    void SelectResolutionUnit(MeasureUnit unit);

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    void SelectUnit(SizeControl choice, MeasureUnit unit);

    OutputSizeModel m_model;
    OutputSizePanel* m_panel;
};
