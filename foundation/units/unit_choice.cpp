#include "foundation/units/unit_choice.h"

UnitChoice::UnitChoice(DimensionKind kind, unsigned flags) : kind_(IsValidDimensionKind(kind) ? kind : KindPixel) {
    const MeasureUnit first = GetFirstUnitOfKind(kind_);
    const MeasureUnit relative = GetRelativeUnitOfKind(kind_);
    const int last = (flags & UnitChoiceWithPercent) ? relative : relative - 1;
    for (int unit = first; unit <= last; ++unit)
        items_.push_back(GetUnitName(static_cast<MeasureUnit>(unit), false));
    selection_ = GetDefaultUnit(kind_) - first;
}

bool UnitChoice::SetSelection(int item) {
    if (item < -1 || item >= GetCount() || item == selection_)
        return false;
    selection_ = item;
    return true;
}

UnitChoice CreateUnitChoice(unsigned flags, DimensionKind kind) { return UnitChoice(kind, flags); }

bool SelectUnitInChoice(UnitChoice& choice, MeasureUnit unit, DimensionKind kind) {
    if (!IsValidUnit(unit))
        return choice.SetSelection(-1);
    if (!IsValidDimensionKind(kind))
        kind = KindPixel;
    const MeasureUnit first = GetFirstUnitOfKind(kind);
    int item = unit - first;
    if (GetUnitDimensionKind(unit) != kind || item >= choice.GetCount())
        item = GetDefaultUnit(kind) - first;
    return choice.SetSelection(item);
}

MeasureUnit GetUnitFromChoice(const UnitChoice& choice, DimensionKind kind) {
    const int item = choice.GetSelection();
    if (item < 0)
        return UnitNotSet;
    const int unit = GetFirstUnitOfKind(kind) + item;
    if (unit > GetRelativeUnitOfKind(kind))
        return GetDefaultUnit(kind);
    return static_cast<MeasureUnit>(unit);
}
