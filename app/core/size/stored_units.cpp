/*
 * Maps a stored short unit name back to its unit by trying each unit code in turn, matching both
 * the kind and the name without regard to case.
 */
#include "app/core/size/stored_units.h"

std::optional<MeasureUnit> UnitFromStoredName(const wxString& text, DimensionKind kind) {
    for (int code = kUnitPixels; code <= kUnitResolutionPercent; ++code) {
        const auto unit = static_cast<MeasureUnit>(code);
        if (GetUnitDimensionKind(unit) == kind && GetUnitName(unit, true).IsSameAs(text, false))
            return unit;
    }
    return std::nullopt;
}
