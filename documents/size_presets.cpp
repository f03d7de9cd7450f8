#include "documents/size_presets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"

namespace {

struct PresetRecord {
    const char* name;  // English; empty for a separator
    double width;
    double height;
    MeasureUnit unit;
};

constexpr PresetRecord kSeparator{"", 0, 0, UnitNotSet};

constexpr PresetRecord kPresetTable[] = {
    {"Original Size", 100, 100, UnitPercent},
    kSeparator,
    {"A0 Sheet", 841, 1189, UnitMm},
    {"A1 Sheet", 594, 841, UnitMm},
    {"A2 Sheet", 420, 594, UnitMm},
    {"A3 Sheet", 297, 420, UnitMm},
    {"A4 Sheet", 210, 297, UnitMm},
    {"US Letter", 8.5, 11, UnitInch},
    {"Legal", 8.5, 14, UnitInch},
    {"C Sheet", 17, 22, UnitInch},
    {"D Sheet", 22, 34, UnitInch},
    {"E Sheet", 34, 44, UnitInch},
    {"US Letter Small", 8.5, 11, UnitInch},
    {"Tabloid", 11, 17, UnitInch},
    {"Ledger", 17, 11, UnitInch},
    {"Statement", 5.5, 8.5, UnitInch},
    {"Executive", 7.25, 10.5, UnitInch},
    {"A5 Sheet", 148, 210, UnitMm},
    {"B4 Sheet", 250, 354, UnitMm},
    {"B5 Sheet", 182, 257, UnitMm},
    {"Folio", 8.5, 13, UnitInch},
    {"Quarto", 215, 275, UnitMm},
    {"Note", 8.5, 11, UnitInch},
    {"#9 Envelope", 3.875, 8.875, UnitInch},
    {"#10 Envelope", 4.125, 9.5, UnitInch},
    {"#11 Envelope", 4.5, 10.375, UnitInch},
    {"#12 Envelope", 4.75, 11, UnitInch},
    {"#14 Envelope", 5, 11.5, UnitInch},
    {"DL Envelope", 110, 220, UnitMm},
    {"C5 Envelope", 162, 229, UnitMm},
    {"C3 Envelope", 324, 458, UnitMm},
    {"C4 Envelope", 229, 324, UnitMm},
    {"C6 Envelope", 114, 162, UnitMm},
    {"C65 Envelope", 114, 229, UnitMm},
    {"B4 Envelope", 250, 353, UnitMm},
    {"B5 Envelope", 176, 250, UnitMm},
    {"B6 Envelope", 176, 125, UnitMm},
    {"Italy Envelope", 110, 230, UnitMm},
    {"Monarch Envelope", 3.875, 7.5, UnitInch},
    {"6 3/4 Envelope", 3.625, 6.5, UnitInch},
    {"US Std Fanfold", 14.875, 11, UnitInch},
    {"German Std Fanfold", 8.5, 12, UnitInch},
    {"German Legal Fanfold", 8.5, 13, UnitInch},
    kSeparator,
    {"Digital Photo (3:4)", 11, 15, UnitCm},
    {"Digital Photo (3:4)", 13, 17, UnitCm},
    {"Digital Photo (3:4)", 15, 20, UnitCm},
    {"Digital Photo (3:4)", 20, 27, UnitCm},
    {"Analog Photo", 10, 15, UnitCm},
    {"Analog Photo", 13, 19, UnitCm},
    {"Analog Photo", 20, 30, UnitCm},
    {"Poster Photo", 30, 45, UnitCm},
    {"Poster Photo", 40, 60, UnitCm},
    {"Poster Photo", 50, 70, UnitCm},
    {"Panorama Photo", 25, 75, UnitCm},
    kSeparator,
    {"NTSC", 352, 240, UnitPixels},
    {"PAL", 352, 288, UnitPixels},
    kSeparator,
    {"NTSC DV", 720, 480, UnitPixels},
    {"NTSC D1", 720, 486, UnitPixels},
    {"NTSC D1 Square Pix", 720, 540, UnitPixels},
    {"PAL D1/DV", 720, 576, UnitPixels},
    {"PAL D1/DV Square Pix", 768, 576, UnitPixels},
    kSeparator,
    {"HDV", 1280, 720, UnitPixels},
    {"HDV Anamorphic", 1440, 1080, UnitPixels},
    {"HDV", 1920, 1080, UnitPixels},
    kSeparator,
    {"Desktop", 640, 480, UnitPixels},
    {"Desktop", 800, 600, UnitPixels},
    {"Desktop", 1024, 768, UnitPixels},
    {"Desktop", 1280, 1024, UnitPixels},
    {"Desktop", 1400, 1050, UnitPixels},
    {"Desktop", 1600, 1200, UnitPixels},
};
static_assert(std::size(kPresetTable) == 75);

bool IsAsciiAlnum(wxUniChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ASCII letters and digits of a name, lower-cased, so that "A4 Sheet" and "a4-sheet" meet.
wxString Reduce(const wxString& name) {
    wxString reduced;
    for (wxUniChar c : name)
        if (IsAsciiAlnum(c))
            reduced += c;
    return reduced.Lower();
}

struct ReducedNames {
    wxString local;
    wxString english;

    bool Equal(const wxString& key) const { return local == key || english == key; }
    // Equal once the last n characters are dropped.
    bool EqualWithoutLast(std::size_t n, const wxString& key) const {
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
        const bool separator = *record.name == '\0';
        m_presets.push_back({separator ? wxString() : Translate(record.name), wxString(record.name), record.width,
                             record.height, record.unit});
    }
}

const SizePreset* SizePresets::FindByName(const wxString& name) const {
    const wxString key = Reduce(name);
    if (key.empty())
        return nullptr;
    std::vector<ReducedNames> names;
    std::size_t longest = 0;
    for (const SizePreset& preset : m_presets) {
        names.push_back({Reduce(preset.name), Reduce(preset.englishName)});
        longest = std::max(longest, names.back().Longest());
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].Equal(key))
            return &m_presets[i];
    for (std::size_t n = 0; n < longest; ++n) {
        const SizePreset* found = nullptr;
        int count = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].EqualWithoutLast(n, key)) {
                found = &m_presets[i];
                ++count;
            }
        }
        if (count == 1)
            return found;
    }
    return nullptr;
}

wxString FormatFraction(double x) {
    const double whole = std::floor(x);
    const double fraction = x - whole;
    for (unsigned d = 2; d <= 9; ++d)
        for (unsigned n = 1; n < d; ++n)
            if (fraction == static_cast<double>(n) / d)
                // A fraction this exact only exists below 2^53, so the whole part fits in 64 bits.
                return wxString::Format("%lld %u/%u", static_cast<long long>(whole), n, d);
    return FormatNumber(x, 0, 0, 3);
}
