#include "documents/unit_names.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "documents/size_presets.h"
#include "foundation/i18n/translate.h"

namespace {

struct UnitNameEntry {
    const char* name;
    MeasureUnit unit;
};

// Searched in order for the first name that begins with the unit text.
constexpr UnitNameEntry kUnitNames[] = {
    {"pixel", kUnitPixels},
    {"pr%", kUnitPrintPercent},
    {"print%", kUnitPrintPercent},
    {"pr-percentage", kUnitPrintPercent},
    {"prpercentage", kUnitPrintPercent},
    {"print-percentage", kUnitPrintPercent},
    {"printpercentage", kUnitPrintPercent},
    {"%", kUnitPercent},
    {"percentage", kUnitPercent},
    {"mm", kUnitMm},
    {"millimeter", kUnitMm},
    {"milimeter", kUnitMm},
    {"cm", kUnitCm},
    {"centimeter", kUnitCm},
    {"inch", kUnitInch},
    {"pica", kUnitPica},
    {"point", kUnitPoint},
    {"dotsperinch", kUnitDpi},
    {"dpinch", kUnitDpi},
    {"dotspercentimeter", kUnitDpcm},
    {"dpcm", kUnitDpcm},
    {"dotspercm", kUnitDpcm},
    {"%", kUnitResolutionPercent},
    {"percentage", kUnitResolutionPercent},
};
static_assert(std::size(kUnitNames) == 24);

// What parsing needs in one interface language: the size presets by their translated names and the units'
// long names. Sizes are parsed for every field and every batch line, so the tables are made once per
// language and made again only when the language changes.
struct LanguageNames {
    int language;
    SizePresets presets;
    std::vector<wxString> longNames;  // by MeasureUnit code
};

std::shared_ptr<const LanguageNames> MakeLanguageNames(int language) {
    auto names = std::make_shared<LanguageNames>();
    names->language = language;
    names->presets.Load();
    for (int code = kUnitPixels; code < kUnitNotSet; ++code)
        names->longNames.push_back(GetUnitName(static_cast<MeasureUnit>(code), false));
    return names;
}

// The tables of the current language; a caller keeps its own reference, so a change of language on another
// thread never takes them away under it.
std::shared_ptr<const LanguageNames> CurrentLanguageNames() {
    static std::mutex lock;
    static std::shared_ptr<const LanguageNames> current;
    const int language = GetCurrentLanguage();
    const std::lock_guard guard(lock);
    if (!current || current->language != language)
        current = MakeLanguageNames(language);
    return current;
}

bool IsAsciiDigitOrPunct(wxUniChar c) {
    return c.IsAscii() && (std::isdigit(static_cast<unsigned char>(c.GetValue())) ||
                           std::ispunct(static_cast<unsigned char>(c.GetValue())));
}

bool IsUsableSize(double number) { return std::isfinite(number) && number > 0.0; }

// A number of the C locale that is finite and above 0.
bool ReadPositiveNumber(const wxString& text, double& value) {
    double number = 0.0;
    if (!text.ToCDouble(&number) || !IsUsableSize(number))
        return false;
    value = number;
    return true;
}

bool FindUnitByTableName(const wxString& unitText, MeasureUnit& unit) {
    for (const UnitNameEntry& entry : kUnitNames) {
        if (wxString(entry.name).StartsWith(unitText)) {
            unit = entry.unit;
            return true;
        }
    }
    return false;
}

// A whole long name in the interface language: the unit text a preset gives, which the English table does
// not know in most languages ("Zoll").
bool FindUnitByLongName(const wxString& unitText, MeasureUnit& unit) {
    const std::shared_ptr<const LanguageNames> names = CurrentLanguageNames();
    for (int code = kUnitPixels; code < kUnitNotSet; ++code) {
        if (names->longNames[static_cast<std::size_t>(code - kUnitPixels)] == unitText) {
            unit = static_cast<MeasureUnit>(code);
            return true;
        }
    }
    return false;
}

MeasureUnit AdjustToKind(MeasureUnit unit, DimensionKind kind) {
    if (kind == kKindPrint) {
        if (unit == kUnitPixels)
            return kUnitInch;
        if (unit == kUnitPercent)
            return kUnitPrintPercent;
    } else if (kind == kKindResolution && !IsResolutionUnit(unit)) {
        return kUnitDpi;
    }
    return unit;
}

}  // namespace

bool ParseValueWithUnit(const wxString& text, double& value, wxString& unitText, PresetSide side) {
    unitText.clear();
    if (text.empty()) {
        value = 0.0;
        return false;
    }
    wxString rest = text;
    if (rest.Replace("%", wxString()) > 0)
        unitText = "%";
    rest.Trim(true).Trim(false);
    if (double number = 0.0; rest.ToCDouble(&number)) {
        if (!IsUsableSize(number))
            return false;
        value = number;
        return true;
    }
    const std::shared_ptr<const LanguageNames> names = CurrentLanguageNames();
    if (const SizePreset* preset = names->presets.FindByName(rest)) {
        value = side == PresetSide::kHeight ? preset->GetHeight() : preset->GetWidth();
        unitText = GetUnitName(preset->GetUnit(), false);
        return true;
    }
    wxString digits;
    unitText.clear();
    for (wxUniChar c : rest)
        (IsAsciiDigitOrPunct(c) ? digits : unitText) += c;
    unitText.Trim(true).Trim(false);
    return ReadPositiveNumber(digits, value);
}

MeasureUnit ParseUnitName(const wxString& unitText, DimensionKind kind) {
    MeasureUnit unit = kUnitPixels;
    if (!FindUnitByTableName(unitText, unit))
        FindUnitByLongName(unitText, unit);
    return AdjustToKind(unit, kind);
}

int ParseNumberWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind, PresetSide side) {
    wxString unitText;
    if (!ParseValueWithUnit(text, value, unitText, side))
        return kParseNoNumber;
    unit = ParseUnitName(unitText, kind);
    return 0;
}

int ParseResolutionWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind) {
    const int result = ParseNumberWithUnit(text, value, unit, kind);
    if (result == 0 && IsRelativeUnit(unit))
        unit = kUnitResolutionPercent;
    return result;
}
