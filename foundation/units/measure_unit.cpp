/*
 * Keeps each unit's kind and names in one table indexed by unit code, and each kind's first,
 * relative and default unit in a second table indexed by kind. Lookups check the code or kind
 * first, so codes out of range give an empty name, kKindNone or the pixel row. Lengths convert
 * through inches, and resolutions convert between dpi and dpcm by the factor 2.54.
 */
#include "foundation/units/measure_unit.h"

#include "foundation/i18n/translate.h"

#include <iterator>

namespace {

struct UnitRow {
    DimensionKind kind;
    const char* shortName;
    const char* longName;  // English; shown through Translate
};

constexpr UnitRow kUnits[] = {
    {kKindPixel, "pixels", "pixels"},
    {kKindPixel, "%", "percent"},
    {kKindPrint, "mm", "mm"},
    {kKindPrint, "cm", "cm"},
    {kKindPrint, "inch", "inch"},
    {kKindPrint, "pica", "pica"},
    {kKindPrint, "point", "point"},
    {kKindPrint, "%", "percent"},
    {kKindResolution, "dpi", "dots per inch"},
    {kKindResolution, "dpcm", "dots per cm"},
    {kKindResolution, "%", "percent"},
};
// A unit code indexes this table directly, so its rows must follow the codes one for one; a row
// added or dropped without a matching code stops the build here.
static_assert(std::size(kUnits) == kUnitNotSet);

struct KindRow {
    MeasureUnit first;
    MeasureUnit relative;  // the last unit of the kind
    MeasureUnit defaultUnit;
};

constexpr KindRow kKinds[] = {
    {kUnitPixels, kUnitPercent, kUnitPixels},
    {kUnitMm, kUnitPrintPercent, kUnitInch},
    {kUnitDpi, kUnitResolutionPercent, kUnitDpi},
};

// An invalid kind reads the pixel row, so GetDefaultUnit(kKindNone) gives kUnitPixels.
const KindRow& KindOf(DimensionKind kind) { return kKinds[IsValidDimensionKind(kind) ? kind : kKindPixel]; }

}  // namespace

wxString GetUnitName(MeasureUnit unit, bool shortName) {
    if (!IsValidUnit(unit))
        return wxString();
    const UnitRow& row = kUnits[unit];
    return shortName ? wxString(row.shortName) : Translate(row.longName);
}

DimensionKind GetUnitDimensionKind(MeasureUnit unit) { return IsValidUnit(unit) ? kUnits[unit].kind : kKindNone; }

MeasureUnit GetDefaultUnit(DimensionKind kind) { return KindOf(kind).defaultUnit; }

MeasureUnit GetFirstUnitOfKind(DimensionKind kind) { return KindOf(kind).first; }

MeasureUnit GetRelativeUnitOfKind(DimensionKind kind) { return KindOf(kind).relative; }

bool IsRelativeUnit(MeasureUnit unit) {
    return unit == kUnitPercent || unit == kUnitPrintPercent || unit == kUnitResolutionPercent;
}

DimensionKind GetSlotDimensionKind(int slot) {
    switch (slot) {
        case 2:
        case 3: return kKindPrint;
        case 4:
        case 5: return kKindResolution;
        default: return kKindPixel;
    }
}

bool IsHorizontalSlot(int slot) { return slot == 0 || slot == 2 || slot == 4; }

double LengthToInches(double value, MeasureUnit unit) {
    switch (unit) {
        case kUnitMm: return value / 25.4;
        case kUnitCm: return value / 2.54;
        case kUnitInch: return value;
        case kUnitPica: return value / 6.0;
        case kUnitPoint: return value / 72.0;
        default: return 0.0;
    }
}

// A from-unit that is no print length gives 0 inches, and so 0 in every unit. A to-unit not
// listed, inch included, gets the inches unchanged. Example: 12 points is 12 / 72 = 1/6 inch,
// which as pica is 1/6 * 6 = 1.
double ConvertLength(double value, MeasureUnit from, MeasureUnit to) {
    const double inches = LengthToInches(value, from);
    switch (to) {
        case kUnitMm: return inches * 25.4;
        case kUnitCm: return inches * 2.54;
        case kUnitPica: return inches * 6.0;
        case kUnitPoint: return inches * 72.0;
        default: return inches;
    }
}

double PixelsToLength(double pixels, double dpi, MeasureUnit unit) {
    return ConvertLength(pixels / dpi, kUnitInch, unit);
}

double ConvertResolution(double value, MeasureUnit from, MeasureUnit to) {
    if (!IsResolutionUnit(from))
        from = kUnitDpi;
    if (from == to)
        return value;
    if (from == kUnitResolutionPercent || to == kUnitResolutionPercent)
        return 0.0;
    // Only dpi and dpcm reach this line, so the other unit is the opposite one: 254 dpi / 2.54 =
    // 100 dpcm.
    return from == kUnitDpi ? value / 2.54 : value * 2.54;
}
