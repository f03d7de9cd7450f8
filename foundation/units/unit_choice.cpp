/*
 * Builds a kind's unit list for a choice and maps between units and item indexes by plain offset
 * from the kind's first unit code. Every selection change goes through SetSelection, so callers
 * learn whether anything changed.
 */
#include "foundation/units/unit_choice.h"

UnitChoice::UnitChoice(DimensionKind kind, unsigned flags) : m_kind(IsValidDimensionKind(kind) ? kind : kKindPixel) {
    const MeasureUnit first = GetFirstUnitOfKind(m_kind);
    const MeasureUnit relative = GetRelativeUnitOfKind(m_kind);
    // The relative unit is the last code of the kind, so leaving it out just stops one code early:
    // a resolution choice lists dpi and dpcm, or dpi, dpcm and percent.
    const int last = (flags & kUnitChoiceWithPercent) ? relative : relative - 1;
    for (int unit = first; unit <= last; ++unit)
        m_items.push_back(GetUnitName(static_cast<MeasureUnit>(unit), false));
    // The default's item is its offset from the first code, valid in both list lengths since the
    // default is never cut off.
    m_selection = GetDefaultUnit(m_kind) - first;
}

bool UnitChoice::SetSelection(int item) {
    // Refusing the current item makes the return value mean a real change.
    if (item < -1 || item >= GetCount() || item == m_selection)
        return false;
    m_selection = item;
    return true;
}

UnitChoice CreateUnitChoice(unsigned flags, DimensionKind kind) { return UnitChoice(kind, flags); }

bool SelectUnitInChoice(UnitChoice& choice, MeasureUnit unit, DimensionKind kind) {
    if (!IsValidUnit(unit))
        return choice.SetSelection(-1);
    if (!IsValidDimensionKind(kind))
        kind = kKindPixel;
    const MeasureUnit first = GetFirstUnitOfKind(kind);
    int item = unit - first;
    // Also catches percent asked of a choice built without it: its offset equals the count.
    if (GetUnitDimensionKind(unit) != kind || item >= choice.GetCount())
        item = GetDefaultUnit(kind) - first;
    return choice.SetSelection(item);
}

MeasureUnit GetUnitFromChoice(const UnitChoice& choice, DimensionKind kind) {
    const int item = choice.GetSelection();
    if (item < 0)
        return kUnitNotSet;
    const int unit = GetFirstUnitOfKind(kind) + item;
    // The first unit comes from the kind passed in, not the choice's own kind.
    if (unit > GetRelativeUnitOfKind(kind))
        return GetDefaultUnit(kind);
    return static_cast<MeasureUnit>(unit);
}
