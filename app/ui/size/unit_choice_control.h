// The unit choices of the size panels as toolkit controls: a wxChoice that lists what the display-free
// UnitChoice model lists and selects what it selects. Every rule (which units, which item a unit has, the
// kind's default) is the model's; these functions only carry it over to and from the control.
#pragma once

#include <wx/choice.h>

#include "foundation/units/unit_choice.h"

// A new choice named "choice" with the long names of the kind's units, percent only with
// UnitChoiceWithPercent; the kind's default unit selected.
wxChoice* CreateUnitChoice(wxWindow* parent, wxWindowID id, unsigned flags, DimensionKind kind);
inline wxChoice* CreatePixelUnitChoice(wxWindow* parent, wxWindowID id, unsigned flags) {
    return CreateUnitChoice(parent, id, flags, kKindPixel);
}
inline wxChoice* CreatePrintUnitChoice(wxWindow* parent, wxWindowID id, unsigned flags) {
    return CreateUnitChoice(parent, id, flags, kKindPrint);
}
inline wxChoice* CreateResolutionUnitChoice(wxWindow* parent, wxWindowID id, unsigned flags) {
    return CreateUnitChoice(parent, id, flags, kKindResolution);
}

// Selects the unit's item as SelectUnitInChoice of the model does; the control changes only when its
// selection differs, and no event is sent.
void SelectUnitInChoice(wxChoice* choice, MeasureUnit unit, DimensionKind kind);
inline void SelectPixelUnitInChoice(wxChoice* choice, MeasureUnit unit) {
    SelectUnitInChoice(choice, unit, kKindPixel);
}
inline void SelectPrintUnitInChoice(wxChoice* choice, MeasureUnit unit) {
    SelectUnitInChoice(choice, unit, kKindPrint);
}
inline void SelectResolutionUnitInChoice(wxChoice* choice, MeasureUnit unit) {
    SelectUnitInChoice(choice, unit, kKindResolution);
}

// The selected item's unit (UnitNotSet without a selection).
MeasureUnit GetUnitFromChoice(const wxChoice* choice, DimensionKind kind);
inline MeasureUnit GetPixelUnitFromChoice(const wxChoice* choice) { return GetUnitFromChoice(choice, kKindPixel); }
inline MeasureUnit GetPrintUnitFromChoice(const wxChoice* choice) { return GetUnitFromChoice(choice, kKindPrint); }
inline MeasureUnit GetResolutionUnitFromChoice(const wxChoice* choice) {
    return GetUnitFromChoice(choice, kKindResolution);
}

// Shows a model in a control made from it: the same selection.
void ShowUnitChoice(wxChoice* choice, const UnitChoice& model);
