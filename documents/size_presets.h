// The common sizes (paper, envelope, photo, video and screen) that the size panel offers and that a job line
// may name instead of a number.
#pragma once

#include <cstddef>
#include <vector>
#include <wx/string.h>

#include "foundation/units/measure_unit.h"

struct SizePreset {
    wxString name;  // in the interface language
    wxString englishName;  // as the table spells it; names are also matched in this form
    double width;
    double height;
    MeasureUnit unit;  // UnitNotSet for a separator

    const wxString& GetName() const { return name; }
    double GetWidth() const { return width; }
    double GetHeight() const { return height; }
    MeasureUnit GetUnit() const { return unit; }
    // A separator between groups of the lists built from the presets.
    bool IsSeparator() const { return unit == kUnitNotSet; }
    // The menu label: "A4 Sheet (210 x 297 mm)".
    wxString FormatLabel() const;
};

class SizePresets {
public:
    // Appends the built-in presets in table order, their names in the current language.
    void Load();
    void Clear() { m_presets.clear(); }
    std::size_t Count() const { return m_presets.size(); }
    const SizePreset& At(std::size_t i) const { return m_presets[i]; }

    // The preset a name stands for: the first whose name equals it, else the one preset whose name begins
    // with it up to a few trailing characters (with two or more candidates, none). Only ASCII letters and
    // digits count, ignoring case, and both the interface-language and the English name match. Null when
    // there is none.
    const SizePreset* FindByName(const wxString& name) const;

private:
    std::vector<SizePreset> m_presets;
};

// A dimension as a mixed fraction when its fraction is n/d with d up to 9 ("8 1/2", "0 3/4"), else as a
// number with at most three decimals ("2.54").
wxString FormatFraction(double x);
