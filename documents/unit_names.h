// Sizes written as text, as the job command line and stored settings give them: '12.5 cm', '50%', '300dpi'
// or a size preset's name. Numbers are read in the C locale whatever the user's locale, and unit and preset
// names match in English as well as in the interface language.
#pragma once

#include <wx/string.h>

#include "foundation/units/measure_unit.h"

// The results of the number parsers (-65536 + n; 0 is success).
inline constexpr int kParseOk = 0;
inline constexpr int kParseNoNumber = -65535;  // no number above 0
inline constexpr int kParseUnknownUnit = -65532;  // a number followed by a text that names no unit
inline constexpr int kParseOutOfRange = -65531;  // a number beyond what a double holds ("1e999")

// Which of a preset's dimensions a preset name stands for.
enum class PresetSide { kWidth, kHeight };

// Splits the text into a positive finite number and a unit text (a result above). The text is a number
// (its exponent included, in the C locale) followed by a known unit name (see ParseUnitName; "" is pixels)
// or a preset's name, which gives the preset's width or height (side) with its unit's long name. A "%"
// anywhere makes the unit "%". A text of digits, punctuation and blanks alone reads as its digits and
// punctuation ("1 000" is 1000). On failure unitText holds the text that is no unit, and an empty text
// sets value to 0.
int ParseValueWithUnit(const wxString& text, double& value, wxString& unitText, PresetSide side = PresetSide::kWidth);

// The unit a unit text names, adjusted to a kind: the first of the unit-name table ("pixel", "%", "mm",
// "dotsperinch", ...) that begins with the text, case-sensitively (so "" is pixels and "m" mm); failing
// that, a unit's short name ("pixels") or whole long name in the interface language (what a preset name
// gives). Nothing matched gives pixels.
// Then KindPrint turns pixels into inch and percent into print percent; KindResolution turns anything but a
// resolution unit into dpi; other kinds change nothing.
MeasureUnit ParseUnitName(const wxString& unitText, DimensionKind kind);

// ParseValueWithUnit, then ParseUnitName. kParseOk, or the reason for refusing the text (value and unit
// then untouched but for an empty text's 0).
int ParseNumberWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind,
                        PresetSide side = PresetSide::kWidth);
// ParseNumberWithUnit, after which a relative unit becomes UnitResolutionPercent.
int ParseResolutionWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind);
