// Units of measure of output sizes: their codes and kinds, their names, and the conversions between them.
//
// The short names ("pixels", "%", "mm", "cm", "inch", "pica", "point", "dpi", "dpcm") are the persistent
// vocabulary of the settings and the job command line; the long names are shown to the user.
#pragma once

#include <cstdint>
#include <wx/string.h>

// A unit code. Stored as one byte; any byte value may arrive, and the functions below treat codes above
// UnitResolutionPercent like UnitNotSet.
enum MeasureUnit : std::uint8_t {
    kUnitPixels = 0,
    kUnitPercent = 1,  // percent of the input's pixel size
    kUnitMm = 2,
    kUnitCm = 3,
    kUnitInch = 4,
    kUnitPica = 5,  // 1/6 inch
    kUnitPoint = 6,  // 1/72 inch
    kUnitPrintPercent = 7,  // percent of the input's print size
    kUnitDpi = 8,
    kUnitDpcm = 9,
    kUnitResolutionPercent = 10,  // percent of the input's resolution
    kUnitNotSet = 11,
};

// What a unit measures. KindNone is the kind of UnitNotSet and of every code above it.
enum DimensionKind : std::uint8_t {
    kKindPixel = 0,  // units 0-1
    kKindPrint = 1,  // units 2-7
    kKindResolution = 2,  // units 8-10
    kKindNone = 3,
};

// The short name (shortName true) or the translated long name of a unit; units above 10 give "".
wxString GetUnitName(MeasureUnit unit, bool shortName);

DimensionKind GetUnitDimensionKind(MeasureUnit unit);
// Pixels, inch or dpi; KindNone and invalid kinds count as KindPixel.
MeasureUnit GetDefaultUnit(DimensionKind kind);
inline MeasureUnit GetDefaultPixelUnit() { return kUnitPixels; }
inline MeasureUnit GetDefaultPrintUnit() { return kUnitInch; }
inline MeasureUnit GetDefaultResolutionUnit() { return kUnitDpi; }
// The kind's first unit (0, 2 or 8; invalid kinds count as KindPixel): a unit's item in a unit choice is
// its code minus this.
MeasureUnit GetFirstUnitOfKind(DimensionKind kind);
// The kind's relative unit (1, 7 or 10; invalid kinds count as KindPixel), always the last of the kind.
MeasureUnit GetRelativeUnitOfKind(DimensionKind kind);

inline bool IsValidDimensionKind(DimensionKind kind) { return kind < kKindNone; }
inline bool IsValidUnit(MeasureUnit unit) { return unit < kUnitNotSet; }
// The percentages 1, 7 and 10.
bool IsRelativeUnit(MeasureUnit unit);
inline bool IsAbsoluteUnit(MeasureUnit unit) { return !IsRelativeUnit(unit); }
// The unit in which resolutions are computed.
inline MeasureUnit GetDpiUnit() { return kUnitDpi; }
inline bool IsResolutionUnit(MeasureUnit unit) { return GetUnitDimensionKind(unit) == kKindResolution; }

// 100 * value / reference.
inline double PercentOf(double reference, double value) { return 100.0 * value / reference; }
// reference * percent / 100.
inline double ValueOfPercent(double reference, double percent) { return reference * percent / 100.0; }

// The six size slots of a document: 0 and 1 pixel width and height, 2 and 3 print width and height,
// 4 and 5 horizontal and vertical resolution. Other slots give KindPixel and false.
DimensionKind GetSlotDimensionKind(int slot);
bool IsHorizontalSlot(int slot);

// A print length in inches; units that are not absolute print lengths give 0.
double LengthToInches(double value, MeasureUnit unit);
// A print length in another print unit; a target that is no absolute print length counts as inch.
double ConvertLength(double value, MeasureUnit from, MeasureUnit to);
// The print length of a pixel count at a resolution in dpi.
double PixelsToLength(double pixels, double dpi, MeasureUnit unit);
// A resolution in another resolution unit. A from that is not a resolution unit counts as dpi; equal
// units give the value; from dpi the value is divided by 2.54, from dpcm multiplied by 2.54. A percent of
// the resolution cannot be converted without the input's resolution: when either side is
// UnitResolutionPercent (and the other is not), the conversion is refused and gives 0.
double ConvertResolution(double value, MeasureUnit from, MeasureUnit to);
