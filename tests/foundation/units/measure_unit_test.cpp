/*
 * Checks the measure units, their kinds and names, the default unit of each kind, the eight slots,
 * and the percent, length and resolution arithmetic, calling each free function on fixed values.
 * The only shared state is the current language, which one test changes and then restores. The
 * conversion tests also pin down the fall-backs: a length in a unit that is not a print length
 * gives zero, and a resolution from a unit that is not a resolution unit is treated as dpi.
 */
#include "foundation/units/measure_unit.h"

#include <gtest/gtest.h>

#include "foundation/i18n/translate.h"

namespace {

TEST(MeasureUnitTest, NamesAndKinds) {
    const struct {
        MeasureUnit unit;
        DimensionKind kind;
        const char* shortName;
        const char* longName;
    } rows[] = {
        {kUnitPixels, kKindPixel, "pixels", "pixels"},
        {kUnitPercent, kKindPixel, "%", "percent"},
        {kUnitMm, kKindPrint, "mm", "mm"},
        {kUnitCm, kKindPrint, "cm", "cm"},
        {kUnitInch, kKindPrint, "inch", "inch"},
        {kUnitPica, kKindPrint, "pica", "pica"},
        {kUnitPoint, kKindPrint, "point", "point"},
        {kUnitPrintPercent, kKindPrint, "%", "percent"},
        {kUnitDpi, kKindResolution, "dpi", "dots per inch"},
        {kUnitDpcm, kKindResolution, "dpcm", "dots per cm"},
        {kUnitResolutionPercent, kKindResolution, "%", "percent"},
        {kUnitNotSet, kKindNone, "", ""},
        {static_cast<MeasureUnit>(200), kKindNone, "", ""},
    };
    // Each row fixes the kind and both names. Validity and the resolution check are derived from
    // the kind, so a unit outside any kind, like the cast 200, must be invalid and have empty
    // names.
    for (const auto& row : rows) {
        EXPECT_EQ(GetUnitDimensionKind(row.unit), row.kind) << int(row.unit);
        EXPECT_EQ(GetUnitName(row.unit, true), row.shortName) << int(row.unit);
        EXPECT_EQ(GetUnitName(row.unit, false), row.longName) << int(row.unit);
        EXPECT_EQ(IsValidUnit(row.unit), row.kind != kKindNone);
        EXPECT_EQ(IsResolutionUnit(row.unit), row.kind == kKindResolution);
    }
}

TEST(MeasureUnitTest, LongNamesAreTranslatedAndShortNamesNot) {
    // The language is read first and set back at the end. The checks use EXPECT, so a failure
    // still reaches the restore. Short names such as "dpi" and "%" stay untranslated, while long
    // names must equal TranslateTo for language 2.
    const int previous = GetCurrentLanguage();
    SetCurrentLanguage(2);  // German
    EXPECT_EQ(GetUnitName(kUnitDpi, false), TranslateTo("dots per inch", 2));
    EXPECT_EQ(GetUnitName(kUnitPrintPercent, false), TranslateTo("percent", 2));
    EXPECT_EQ(GetUnitName(kUnitDpi, true), "dpi");
    EXPECT_EQ(GetUnitName(kUnitPrintPercent, true), "%");
    SetCurrentLanguage(previous);
}

TEST(MeasureUnitTest, DefaultsAndRelativeUnits) {
    EXPECT_EQ(GetDefaultUnit(kKindPixel), kUnitPixels);
    EXPECT_EQ(GetDefaultUnit(kKindPrint), kUnitInch);
    EXPECT_EQ(GetDefaultUnit(kKindResolution), kUnitDpi);
    EXPECT_EQ(GetDefaultUnit(kKindNone), kUnitPixels);
    // An out-of-range kind such as 9 falls back to pixels, just as kKindNone does.
    EXPECT_EQ(GetDefaultUnit(static_cast<DimensionKind>(9)), kUnitPixels);
    EXPECT_EQ(GetDefaultPixelUnit(), kUnitPixels);
    EXPECT_EQ(GetDefaultPrintUnit(), kUnitInch);
    EXPECT_EQ(GetDefaultResolutionUnit(), kUnitDpi);
    EXPECT_EQ(GetDpiUnit(), kUnitDpi);
    EXPECT_TRUE(IsValidDimensionKind(kKindResolution));
    EXPECT_FALSE(IsValidDimensionKind(kKindNone));
    // Every code from 0 to 255 is tried, so only 1, 7 and 10 may be relative, and every other
    // value, unassigned ones included, must count as absolute.
    for (int unit = 0; unit < 256; ++unit) {
        const bool relative = unit == 1 || unit == 7 || unit == 10;
        EXPECT_EQ(IsRelativeUnit(static_cast<MeasureUnit>(unit)), relative) << unit;
        EXPECT_EQ(IsAbsoluteUnit(static_cast<MeasureUnit>(unit)), !relative) << unit;
    }
}

TEST(MeasureUnitTest, Slots) {
    // Slots 0 to 7 pair up as pixel, print, resolution and then pixel again; the first slot of
    // each of the first three pairs is horizontal.
    const DimensionKind kinds[] = {kKindPixel,      kKindPixel,      kKindPrint, kKindPrint,
                                   kKindResolution, kKindResolution, kKindPixel, kKindPixel};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(GetSlotDimensionKind(slot), kinds[slot]) << slot;
        EXPECT_EQ(IsHorizontalSlot(slot), slot == 0 || slot == 2 || slot == 4) << slot;
    }
    // Out-of-range slots fall back: -1 reads as a pixel slot and -2 as not horizontal.
    EXPECT_EQ(GetSlotDimensionKind(-1), kKindPixel);
    EXPECT_FALSE(IsHorizontalSlot(-2));
}

TEST(MeasureUnitTest, Percentages) {
    // PercentOf(total, part) gives part as a percentage of total, so 50 of 200 is 25.
    // ValueOfPercent reverses it: 25 percent of 200 is 50.
    EXPECT_DOUBLE_EQ(PercentOf(200, 50), 25);
    EXPECT_DOUBLE_EQ(ValueOfPercent(200, 25), 50);
}

TEST(MeasureUnitTest, Lengths) {
    // Lengths go through inches: 25.4 mm, 2.54 cm, 6 pica and 72 point are each one inch.
    EXPECT_DOUBLE_EQ(LengthToInches(25.4, kUnitMm), 1);
    EXPECT_DOUBLE_EQ(LengthToInches(2.54, kUnitCm), 1);
    EXPECT_DOUBLE_EQ(LengthToInches(3, kUnitInch), 3);
    EXPECT_DOUBLE_EQ(LengthToInches(6, kUnitPica), 1);
    EXPECT_DOUBLE_EQ(LengthToInches(72, kUnitPoint), 1);
    // Units that are not print lengths give 0 rather than an error.
    for (MeasureUnit unit : {kUnitPixels, kUnitPercent, kUnitPrintPercent, kUnitDpi, kUnitNotSet})
        EXPECT_EQ(LengthToInches(10, unit), 0) << int(unit);

    EXPECT_DOUBLE_EQ(ConvertLength(1, kUnitInch, kUnitMm), 25.4);
    EXPECT_DOUBLE_EQ(ConvertLength(72, kUnitPoint, kUnitPica), 6);
    EXPECT_EQ(ConvertLength(10, kUnitPixels, kUnitInch), 0);
    EXPECT_DOUBLE_EQ(ConvertLength(10, kUnitCm, kUnitMm), 100);
    EXPECT_DOUBLE_EQ(ConvertLength(1, kUnitInch, kUnitPoint), 72);
    // Only the target falls back to inch, so a target that is not a print length keeps the inch
    // value 2.
    EXPECT_DOUBLE_EQ(ConvertLength(2, kUnitInch, kUnitPrintPercent), 2) << "another target counts as inch";
    // A round trip through every pair of print lengths.
    for (MeasureUnit from : {kUnitMm, kUnitCm, kUnitInch, kUnitPica, kUnitPoint})
        for (MeasureUnit to : {kUnitMm, kUnitCm, kUnitInch, kUnitPica, kUnitPoint})
            EXPECT_NEAR(ConvertLength(ConvertLength(12.5, from, to), to, from), 12.5, 1e-12);

    // PixelsToLength divides pixels by dpi to get inches and then converts: 150 / 300 = 0.5 inch,
    // and 0.5 × 25.4 = 12.7 mm.
    EXPECT_DOUBLE_EQ(PixelsToLength(300, 300, kUnitInch), 1);
    EXPECT_DOUBLE_EQ(PixelsToLength(150, 300, kUnitMm), 12.7);
}

TEST(MeasureUnitTest, Resolutions) {
    // 254 dots per cm × 2.54 cm per inch = 645.16 dpi. The reverse, 254 dpi / 2.54, gives 100
    // dpcm.
    EXPECT_DOUBLE_EQ(ConvertResolution(254, kUnitDpcm, kUnitDpi), 645.16);
    EXPECT_DOUBLE_EQ(ConvertResolution(300, kUnitDpi, kUnitDpi), 300);
    // A source that is not a resolution unit, such as mm or kUnitNotSet, counts as dpi: 300 / 2.54
    // ≈ 118.11 dpcm, and 300 converted to dpi stays 300.
    EXPECT_NEAR(ConvertResolution(300, kUnitMm, kUnitDpcm), 118.1102362, 1e-6);
    EXPECT_NEAR(ConvertResolution(254, kUnitDpi, kUnitDpcm), 100, 1e-12);
    EXPECT_DOUBLE_EQ(ConvertResolution(300, kUnitNotSet, kUnitDpi), 300);
    EXPECT_DOUBLE_EQ(ConvertResolution(40, kUnitDpcm, kUnitDpcm), 40);
}

TEST(MeasureUnitTest, APercentOfTheResolutionIsNotConverted) {
    // A percent has no absolute value to convert, so percent on exactly one side gives 0, while
    // percent to percent passes the value through unchanged.
    EXPECT_EQ(ConvertResolution(150, kUnitResolutionPercent, kUnitDpi), 0);
    EXPECT_EQ(ConvertResolution(150, kUnitResolutionPercent, kUnitDpcm), 0);
    EXPECT_EQ(ConvertResolution(300, kUnitDpi, kUnitResolutionPercent), 0);
    EXPECT_EQ(ConvertResolution(100, kUnitDpcm, kUnitResolutionPercent), 0);
    EXPECT_EQ(ConvertResolution(300, kUnitMm, kUnitResolutionPercent), 0);
    EXPECT_EQ(ConvertResolution(150, kUnitResolutionPercent, kUnitResolutionPercent), 150);
}

}  // namespace
