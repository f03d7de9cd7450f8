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
    {KindPixel, "pixels", "pixels"},
    {KindPixel, "%", "percent"},
    {KindPrint, "mm", "mm"},
    {KindPrint, "cm", "cm"},
    {KindPrint, "inch", "inch"},
    {KindPrint, "pica", "pica"},
    {KindPrint, "point", "point"},
    {KindPrint, "%", "percent"},
    {KindResolution, "dpi", "dots per inch"},
    {KindResolution, "dpcm", "dots per cm"},
    {KindResolution, "%", "percent"},
};
static_assert(std::size(kUnits) == UnitNotSet);

struct KindRow {
    MeasureUnit first;
    MeasureUnit relative;  // the last unit of the kind
    MeasureUnit defaultUnit;
};

constexpr KindRow kKinds[] = {
    {UnitPixels, UnitPercent, UnitPixels},
    {UnitMm, UnitPrintPercent, UnitInch},
    {UnitDpi, UnitResolutionPercent, UnitDpi},
};

const KindRow& KindOf(DimensionKind kind) { return kKinds[IsValidDimensionKind(kind) ? kind : KindPixel]; }

}  // namespace

wxString GetUnitName(MeasureUnit unit, bool short_) {
    if (!IsValidUnit(unit))
        return wxString();
    const UnitRow& row = kUnits[unit];
    return short_ ? wxString(row.shortName) : Translate(row.longName);
}

DimensionKind GetUnitDimensionKind(MeasureUnit unit) { return IsValidUnit(unit) ? kUnits[unit].kind : KindNone; }

MeasureUnit GetDefaultUnit(DimensionKind kind) { return KindOf(kind).defaultUnit; }

MeasureUnit GetFirstUnitOfKind(DimensionKind kind) { return KindOf(kind).first; }

MeasureUnit GetRelativeUnitOfKind(DimensionKind kind) { return KindOf(kind).relative; }

bool IsRelativeUnit(MeasureUnit unit) {
    return unit == UnitPercent || unit == UnitPrintPercent || unit == UnitResolutionPercent;
}

DimensionKind GetSlotDimensionKind(int slot) {
    switch (slot) {
        case 2:
        case 3: return KindPrint;
        case 4:
        case 5: return KindResolution;
        default: return KindPixel;
    }
}

bool IsHorizontalSlot(int slot) { return slot == 0 || slot == 2 || slot == 4; }

double LengthToInches(double value, MeasureUnit unit) {
    switch (unit) {
        case UnitMm: return value / 25.4;
        case UnitCm: return value / 2.54;
        case UnitInch: return value;
        case UnitPica: return value / 6.0;
        case UnitPoint: return value / 72.0;
        default: return 0.0;
    }
}

double ConvertLength(double value, MeasureUnit from, MeasureUnit to) {
    const double inches = LengthToInches(value, from);
    switch (to) {
        case UnitMm: return inches * 25.4;
        case UnitCm: return inches * 2.54;
        case UnitPica: return inches * 6.0;
        case UnitPoint: return inches * 72.0;
        default: return inches;
    }
}

double PixelsToLength(double pixels, double dpi, MeasureUnit unit) {
    return ConvertLength(pixels / dpi, UnitInch, unit);
}

double ConvertResolution(double value, MeasureUnit from, MeasureUnit to) {
    if (!IsResolutionUnit(from))
        from = UnitDpi;
    if (from == to)
        return value;
    if (from == UnitResolutionPercent || to == UnitResolutionPercent)
        return 0.0;
    return from == UnitDpi ? value / 2.54 : value * 2.54;
}
