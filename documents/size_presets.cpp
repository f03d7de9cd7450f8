/*
 * Holds the built-in size presets as one fixed table, turns them into SizePreset values with
 * translated names, finds one by a loosely typed name, and formats their dimensions. Load copies
 * the table in order, so a caller must load before FindByName or At return anything. FindByName
 * reduces every name afresh on each call and tries an exact match before a shortened one.
 * FormatFraction serves both the labels and other dimension text.
 */
#include "documents/size_presets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"

namespace {

// One table row; a separator has an empty name and kUnitNotSet, which IsSeparator tests.
struct PresetRecord {
    const char* name;  // English; empty for a separator
    double width;
    double height;
    MeasureUnit unit;
};

constexpr PresetRecord kSeparator{"", 0, 0, kUnitNotSet};

// Some names repeat ("Desktop", "HDV", "Analog Photo"); an exact name match returns the first of
// them, the top row of its group.
constexpr PresetRecord kPresetTable[] = {
    {"Original Size", 100, 100, kUnitPercent},
    kSeparator,
    {"A0 Sheet", 841, 1189, kUnitMm},
    {"A1 Sheet", 594, 841, kUnitMm},
    {"A2 Sheet", 420, 594, kUnitMm},
    {"A3 Sheet", 297, 420, kUnitMm},
    {"A4 Sheet", 210, 297, kUnitMm},
    {"US Letter", 8.5, 11, kUnitInch},
    {"Legal", 8.5, 14, kUnitInch},
    {"C Sheet", 17, 22, kUnitInch},
    {"D Sheet", 22, 34, kUnitInch},
    {"E Sheet", 34, 44, kUnitInch},
    {"US Letter Small", 8.5, 11, kUnitInch},
    {"Tabloid", 11, 17, kUnitInch},
    {"Ledger", 17, 11, kUnitInch},
    {"Statement", 5.5, 8.5, kUnitInch},
    {"Executive", 7.25, 10.5, kUnitInch},
    {"A5 Sheet", 148, 210, kUnitMm},
    {"B4 Sheet", 250, 354, kUnitMm},
    {"B5 Sheet", 182, 257, kUnitMm},
    {"Folio", 8.5, 13, kUnitInch},
    {"Quarto", 215, 275, kUnitMm},
    {"Note", 8.5, 11, kUnitInch},
    {"#9 Envelope", 3.875, 8.875, kUnitInch},
    {"#10 Envelope", 4.125, 9.5, kUnitInch},
    {"#11 Envelope", 4.5, 10.375, kUnitInch},
    {"#12 Envelope", 4.75, 11, kUnitInch},
    {"#14 Envelope", 5, 11.5, kUnitInch},
    {"DL Envelope", 110, 220, kUnitMm},
    {"C5 Envelope", 162, 229, kUnitMm},
    {"C3 Envelope", 324, 458, kUnitMm},
    {"C4 Envelope", 229, 324, kUnitMm},
    {"C6 Envelope", 114, 162, kUnitMm},
    {"C65 Envelope", 114, 229, kUnitMm},
    {"B4 Envelope", 250, 353, kUnitMm},
    {"B5 Envelope", 176, 250, kUnitMm},
    {"B6 Envelope", 176, 125, kUnitMm},
    {"Italy Envelope", 110, 230, kUnitMm},
    {"Monarch Envelope", 3.875, 7.5, kUnitInch},
    {"6 3/4 Envelope", 3.625, 6.5, kUnitInch},
    {"US Std Fanfold", 14.875, 11, kUnitInch},
    {"German Std Fanfold", 8.5, 12, kUnitInch},
    {"German Legal Fanfold", 8.5, 13, kUnitInch},
    kSeparator,
    {"Digital Photo (3:4)", 11, 15, kUnitCm},
    {"Digital Photo (3:4)", 13, 17, kUnitCm},
    {"Digital Photo (3:4)", 15, 20, kUnitCm},
    {"Digital Photo (3:4)", 20, 27, kUnitCm},
    {"Analog Photo", 10, 15, kUnitCm},
    {"Analog Photo", 13, 19, kUnitCm},
    {"Analog Photo", 20, 30, kUnitCm},
    {"Poster Photo", 30, 45, kUnitCm},
    {"Poster Photo", 40, 60, kUnitCm},
    {"Poster Photo", 50, 70, kUnitCm},
    {"Panorama Photo", 25, 75, kUnitCm},
    kSeparator,
    {"NTSC", 352, 240, kUnitPixels},
    {"PAL", 352, 288, kUnitPixels},
    kSeparator,
    {"NTSC DV", 720, 480, kUnitPixels},
    {"NTSC D1", 720, 486, kUnitPixels},
    {"NTSC D1 Square Pix", 720, 540, kUnitPixels},
    {"PAL D1/DV", 720, 576, kUnitPixels},
    {"PAL D1/DV Square Pix", 768, 576, kUnitPixels},
    kSeparator,
    {"HDV", 1280, 720, kUnitPixels},
    {"HDV Anamorphic", 1440, 1080, kUnitPixels},
    {"HDV", 1920, 1080, kUnitPixels},
    kSeparator,
    {"Desktop", 640, 480, kUnitPixels},
    {"Desktop", 800, 600, kUnitPixels},
    {"Desktop", 1024, 768, kUnitPixels},
    {"Desktop", 1280, 1024, kUnitPixels},
    {"Desktop", 1400, 1050, kUnitPixels},
    {"Desktop", 1600, 1200, kUnitPixels},
};
// Guards the row count, so adding or removing a row needs this number changed too.
static_assert(std::size(kPresetTable) == 75);

// Anything outside these ASCII ranges, accented letters included, is dropped by Reduce.
bool IsAsciiAlnum(wxUniChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ASCII letters and digits of a name, lower-cased, so that "A4 Sheet" and "a4-sheet" meet.
wxString Reduce(const wxString& name) {
    wxString reduced;
    for (wxUniChar c : name)
        if (IsAsciiAlnum(c))
            reduced += c;
    // Filtering comes before lowering, so "#10 Envelope" becomes "10envelope".
    return reduced.Lower();
}

struct ReducedNames {
    wxString local;
    wxString english;

    bool Equal(const wxString& key) const { return local == key || english == key; }
    // Equal once the last n characters are dropped.
    bool EqualWithoutLast(std::size_t n, const wxString& key) const {
        // A name no longer than n cuts to empty, which never equals the key because FindByName
        // rejects an empty key first.
        const auto cut = [n](const wxString& s) { return s.length() > n ? s.Left(s.length() - n) : wxString(); };
        return cut(local) == key || cut(english) == key;
    }
    std::size_t Longest() const { return std::max(local.length(), english.length()); }
};

}  // namespace

wxString SizePreset::FormatLabel() const {
    return wxString::Format("%s (%s x %s %s)", name, FormatFraction(width), FormatFraction(height),
                            GetUnitName(unit, false));
}

void SizePresets::Load() {
    for (const PresetRecord& record : kPresetTable) {
        // The separator's English name is empty too, so its reduced names never match a key.
        const bool separator = *record.name == '\0';
        m_presets.push_back({separator ? wxString() : Translate(record.name), wxString(record.name), record.width,
                             record.height, record.unit});
    }
}

const SizePreset* SizePresets::FindByName(const wxString& name) const {
    const wxString key = Reduce(name);
    if (key.empty())
        return nullptr;
    // Both reduced names are computed on every call; nothing is cached between calls.
    std::vector<ReducedNames> names;
    std::size_t longest = 0;
    for (const SizePreset& preset : m_presets) {
        names.push_back({Reduce(preset.name), Reduce(preset.englishName)});
        longest = std::max(longest, names.back().Longest());
    }
    // An exact match wins even over duplicates: "desktop" returns the 640 x 480 row.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].Equal(key))
            return &m_presets[i];
    // Tries ever longer cuts. For "a4", cutting five gives "a4sheet" → "a4" for one preset only,
    // so A4 Sheet is found; at a cut where two or more match, the search goes on to the next cut.
    for (std::size_t n = 0; n < longest; ++n) {
        const SizePreset* found = nullptr;
        int count = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].EqualWithoutLast(n, key)) {
                found = &m_presets[i];
                ++count;
            }
        }
        // A tie at every cut ends in null, as "digitalphoto" does, matching four rows when two
        // characters are cut.
        if (count == 1)
            return found;
    }
    return nullptr;
}

wxString FormatFraction(double x) {
    const double whole = std::floor(x);
    const double fraction = x - whole;
    // Reduced fractions come first, so 0.5 is 1/2 before 2/4; a fraction of 0 matches nothing,
    // since n starts at 1. For 3.875, whole is 3 and 0.875 equals 7/8, giving "3 7/8".
    for (unsigned d = 2; d <= 9; ++d)
        for (unsigned n = 1; n < d; ++n)
            if (fraction == static_cast<double>(n) / d)
                // A fraction this exact only exists below 2^53, so the whole part fits in 64 bits.
                return wxString::Format("%lld %u/%u", static_cast<long long>(whole), n, d);
    // Whole numbers such as 210 and fractions with no small denominator end here.
    return FormatNumber(x, 0, 0, 3);
}
