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

bool IsAsciiDigit(const wxString& text, std::size_t at) {
    return at < text.length() && text[at].IsAscii() && std::isdigit(static_cast<unsigned char>(text[at].GetValue()));
}

std::size_t SkipDigits(const wxString& text, std::size_t at) {
    while (IsAsciiDigit(text, at))
        ++at;
    return at;
}

// The length of the decimal number that begins the text: a sign, digits with at most one point, and an
// exponent when digits follow its "e". 0 when the text begins with none (hex, "inf" and "nan" included).
std::size_t LeadingNumberLength(const wxString& text) {
    std::size_t at = text.StartsWith("+") || text.StartsWith("-") ? 1 : 0;
    const std::size_t digitsStart = at;
    at = SkipDigits(text, at);
    std::size_t digits = at - digitsStart;
    if (at < text.length() && text[at] == '.') {
        const std::size_t fraction = at + 1;
        at = SkipDigits(text, fraction);
        digits += at - fraction;
    }
    if (digits == 0)
        return 0;
    if (at < text.length() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.length() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (IsAsciiDigit(text, exponent))
            at = SkipDigits(text, exponent);
    }
    return at;
}

// A number of the C locale that is finite and above 0: kParseNoNumber for none or one not above 0,
// kParseOutOfRange for one beyond what a double holds.
int ReadPositiveNumber(const wxString& text, double& value) {
    double number = 0.0;
    if (!text.ToCDouble(&number)) {
        // The toolkit refuses a number that overflows; the text itself is a number.
        const std::size_t length = LeadingNumberLength(text);
        return length == text.length() && length > 0 && !text.StartsWith("-") ? kParseOutOfRange : kParseNoNumber;
    }
    if (!std::isfinite(number))
        return kParseOutOfRange;
    if (!(number > 0.0))
        return kParseNoNumber;
    value = number;
    return kParseOk;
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

// A unit's short name ("pixels", as job lines write it), or its whole long name in the interface language:
// the unit text a preset gives, which the table does not know in most languages ("Zoll").
bool FindUnitByName(const wxString& unitText, MeasureUnit& unit) {
    const std::shared_ptr<const LanguageNames> names = CurrentLanguageNames();
    for (int code = kUnitPixels; code < kUnitNotSet; ++code) {
        const auto candidate = static_cast<MeasureUnit>(code);
        if (names->longNames[static_cast<std::size_t>(code - kUnitPixels)] == unitText ||
            GetUnitName(candidate, true) == unitText) {
            unit = candidate;
            return true;
        }
    }
    return false;
}

bool FindUnit(const wxString& unitText, MeasureUnit& unit) {
    return FindUnitByTableName(unitText, unit) || FindUnitByName(unitText, unit);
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

int ParseValueWithUnit(const wxString& text, double& value, wxString& unitText, PresetSide side) {
    unitText.clear();
    if (text.empty()) {
        value = 0.0;
        return kParseNoNumber;
    }
    wxString rest = text;
    const wxString percent = rest.Replace("%", wxString()) > 0 ? "%" : "";
    rest.Trim(true).Trim(false);
    const std::size_t numberLength = LeadingNumberLength(rest);
    if (numberLength > 0 && numberLength == rest.length()) {
        unitText = percent;
        return ReadPositiveNumber(rest, value);
    }
    const std::shared_ptr<const LanguageNames> names = CurrentLanguageNames();
    if (const SizePreset* preset = names->presets.FindByName(rest)) {
        value = side == PresetSide::kHeight ? preset->GetHeight() : preset->GetWidth();
        unitText = GetUnitName(preset->GetUnit(), false);
        return kParseOk;
    }
    const wxString unitAfterNumber = rest.Mid(numberLength).Trim(false);
    if (MeasureUnit unit = kUnitNotSet; numberLength > 0 && FindUnit(unitAfterNumber, unit)) {
        unitText = unitAfterNumber;
        return ReadPositiveNumber(rest.Left(numberLength), value);
    }
    // A text of digits, punctuation and blanks only reads as its digits and punctuation ("1 000").
    wxString digits;
    wxString letters;
    for (wxUniChar c : rest)
        (IsAsciiDigitOrPunct(c) ? digits : letters) += c;
    if (letters.Trim(true).Trim(false).empty()) {
        unitText = percent;
        return ReadPositiveNumber(digits, value);
    }
    if (numberLength == 0) {
        unitText = letters;
        return kParseNoNumber;
    }
    unitText = unitAfterNumber;
    return kParseUnknownUnit;
}

MeasureUnit ParseUnitName(const wxString& unitText, DimensionKind kind) {
    MeasureUnit unit = kUnitPixels;
    FindUnit(unitText, unit);
    return AdjustToKind(unit, kind);
}

int ParseNumberWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind, PresetSide side) {
    wxString unitText;
    if (const int result = ParseValueWithUnit(text, value, unitText, side); result != kParseOk)
        return result;
    unit = ParseUnitName(unitText, kind);
    return kParseOk;
}

int ParseResolutionWithUnit(const wxString& text, double& value, MeasureUnit& unit, DimensionKind kind) {
    const int result = ParseNumberWithUnit(text, value, unit, kind);
    if (result == kParseOk && IsRelativeUnit(unit))
        unit = kUnitResolutionPercent;
    return result;
}
