// The model of a unit choice of the size panels: the list of a kind's units by their long names and the
// selected one. A widget shows Items() and the selection; this model holds no widget.
//
// A kind's units are listed in code order, its relative unit (percent) last and only when the choice is
// made with UnitChoiceWithPercent, so leaving it out never shifts the other items: a unit's item is its
// code minus the kind's first unit.
#pragma once

#include <vector>
#include <wx/string.h>

#include "foundation/units/measure_unit.h"

// Flag of the Create functions: list the kind's percent unit too.
inline constexpr unsigned kUnitChoiceWithPercent = 1;

class UnitChoice {
public:
    // The translated long names of the kind's units (KindNone and invalid kinds count as KindPixel),
    // the percent unit only with UnitChoiceWithPercent; the kind's default unit is selected.
    UnitChoice(DimensionKind kind, unsigned flags);

    // "choice", the name of every unit choice control.
    static wxString GetName() { return "choice"; }

    DimensionKind GetKind() const { return m_kind; }
    const std::vector<wxString>& GetItems() const { return m_items; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The selected item, or -1 (wxNOT_FOUND) when there is none.
    int GetSelection() const { return m_selection; }
    // Selects an item (-1 clears the selection; an item out of range is ignored); true when the
    // selection changed.
    bool SetSelection(int item);

private:
    DimensionKind m_kind;
    std::vector<wxString> m_items;
    int m_selection = -1;
};

UnitChoice CreateUnitChoice(unsigned flags, DimensionKind kind);
inline UnitChoice CreatePixelUnitChoice(unsigned flags) { return CreateUnitChoice(flags, kKindPixel); }
inline UnitChoice CreatePrintUnitChoice(unsigned flags) { return CreateUnitChoice(flags, kKindPrint); }
// "dots per inch", "dots per cm" and, with UnitChoiceWithPercent, "percent"; dpi selected.
inline UnitChoice CreateResolutionUnitChoice(unsigned flags) { return CreateUnitChoice(flags, kKindResolution); }

// Selects the unit's item. A unit of another kind, or one the choice does not list, selects the kind's
// default; UnitNotSet (and every code above it) clears the selection. The selection is changed only when
// it differs; true when it changed.
bool SelectUnitInChoice(UnitChoice& choice, MeasureUnit unit, DimensionKind kind);
inline bool SelectPixelUnitInChoice(UnitChoice& choice, MeasureUnit unit) {
    return SelectUnitInChoice(choice, unit, kKindPixel);
}
inline bool SelectPrintUnitInChoice(UnitChoice& choice, MeasureUnit unit) {
    return SelectUnitInChoice(choice, unit, kKindPrint);
}
// As SelectUnitInChoice for resolutions: a unit that is no resolution (UnitNotSet apart) selects dpi.
inline bool SelectResolutionUnitInChoice(UnitChoice& choice, MeasureUnit unit) {
    return SelectUnitInChoice(choice, unit, kKindResolution);
}

// The selected item's unit; no selection gives UnitNotSet, an item beyond the kind's units the kind's
// default.
MeasureUnit GetUnitFromChoice(const UnitChoice& choice, DimensionKind kind);
inline MeasureUnit GetPixelUnitFromChoice(const UnitChoice& choice) { return GetUnitFromChoice(choice, kKindPixel); }
inline MeasureUnit GetPrintUnitFromChoice(const UnitChoice& choice) { return GetUnitFromChoice(choice, kKindPrint); }
// Item 1 gives dpcm, item 2 UnitResolutionPercent, no selection UnitNotSet, anything else dpi.
inline MeasureUnit GetResolutionUnitFromChoice(const UnitChoice& choice) {
    return GetUnitFromChoice(choice, kKindResolution);
}
