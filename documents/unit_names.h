// Sizes written as text, as the job command line and stored settings give them: '12.5 cm', '50%', '300dpi'
// or a size preset's name. Numbers are read in the C locale whatever the user's locale, and unit and preset
// names match in English as well as in the interface language.
#pragma once

#include <wx/string.h>

#include "foundation/units/measure_unit.h"

// The result of the number parsers when the text holds no positive number (-65536 + 1).
inline constexpr int kParseNoNumber = -65535;

// Which of a preset's dimensions a preset name stands for.
enum class PresetSide { kWidth, kHeight };

// Splits the text into a positive finite number and a unit text. A "%" anywhere makes the unit "%". A
// preset's name gives the preset's width or height (side) with its unit's long name. False (value set to 0
// for an empty text) when there is no such number.
bool ParseValueWithUnit(const wxString& text, double& value, wxString& unitText, PresetSide side = PresetSide::kWidth);

// The unit a unit text names, adjusted to a kind: the first of the unit-name table ("pixel", "%", "mm",
// "dotsperinch", ...) that begins with the text, case-sensitively (so "" is pixels and "m" mm); failing
// that, a unit's whole long name in the interface language (what a preset name gives). Nothing matched
// gives pixels.
// Then KindPrint turns pixels into inch and percent into print percent; KindResolution turns anything but a
// resolution unit into dpi; other kinds change nothing.
MeasureUnit ParseUnitName(const wxString& unitText, DimensionKind kind);

// ParseValueWithUnit, then ParseUnitName. 0, or kParseNoNumber (value and unit then untouched but for an
// empty text's 0).
int ParseNumberWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind,
                        PresetSide side = PresetSide::kWidth);
// ParseNumberWithUnit, after which a relative unit becomes UnitResolutionPercent.
int ParseResolutionWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind);
