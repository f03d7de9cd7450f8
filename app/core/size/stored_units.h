// The five units the main window keeps between runs, stored by their short names.
#pragma once

#include <optional>
#include <wx/string.h>

#include "foundation/units/measure_unit.h"

// The unit of a kind whose short name ("pixels", "%", "mm", "dpi"...) is the text, ignoring case; none when the
// text names no unit of that kind, so that an unknown text changes nothing.
std::optional<MeasureUnit> UnitFromStoredName(const wxString& text, DimensionKind kind);
