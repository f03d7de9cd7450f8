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
        {UnitPixels, KindPixel, "pixels", "pixels"},
        {UnitPercent, KindPixel, "%", "percent"},
        {UnitMm, KindPrint, "mm", "mm"},
        {UnitCm, KindPrint, "cm", "cm"},
        {UnitInch, KindPrint, "inch", "inch"},
        {UnitPica, KindPrint, "pica", "pica"},
        {UnitPoint, KindPrint, "point", "point"},
        {UnitPrintPercent, KindPrint, "%", "percent"},
        {UnitDpi, KindResolution, "dpi", "dots per inch"},
        {UnitDpcm, KindResolution, "dpcm", "dots per cm"},
        {UnitResolutionPercent, KindResolution, "%", "percent"},
        {UnitNotSet, KindNone, "", ""},
        {static_cast<MeasureUnit>(200), KindNone, "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(GetUnitDimensionKind(row.unit), row.kind) << int(row.unit);
        EXPECT_EQ(GetUnitName(row.unit, true), row.shortName) << int(row.unit);
        EXPECT_EQ(GetUnitName(row.unit, false), row.longName) << int(row.unit);
        EXPECT_EQ(IsValidUnit(row.unit), row.kind != KindNone);
        EXPECT_EQ(IsResolutionUnit(row.unit), row.kind == KindResolution);
    }
}

TEST(MeasureUnitTest, LongNamesAreTranslatedAndShortNamesNot) {
    const int previous = GetCurrentLanguage();
    SetCurrentLanguage(2);  // German
    EXPECT_EQ(GetUnitName(UnitDpi, false), TranslateTo("dots per inch", 2));
    EXPECT_EQ(GetUnitName(UnitPrintPercent, false), TranslateTo("percent", 2));
    EXPECT_EQ(GetUnitName(UnitDpi, true), "dpi");
    EXPECT_EQ(GetUnitName(UnitPrintPercent, true), "%");
    SetCurrentLanguage(previous);
}

TEST(MeasureUnitTest, DefaultsAndRelativeUnits) {
    EXPECT_EQ(GetDefaultUnit(KindPixel), UnitPixels);
    EXPECT_EQ(GetDefaultUnit(KindPrint), UnitInch);
    EXPECT_EQ(GetDefaultUnit(KindResolution), UnitDpi);
    EXPECT_EQ(GetDefaultUnit(KindNone), UnitPixels);
    EXPECT_EQ(GetDefaultUnit(static_cast<DimensionKind>(9)), UnitPixels);
    EXPECT_EQ(GetDefaultPixelUnit(), UnitPixels);
    EXPECT_EQ(GetDefaultPrintUnit(), UnitInch);
    EXPECT_EQ(GetDefaultResolutionUnit(), UnitDpi);
    EXPECT_EQ(GetDpiUnit(), UnitDpi);
    EXPECT_TRUE(IsValidDimensionKind(KindResolution));
    EXPECT_FALSE(IsValidDimensionKind(KindNone));
    for (int unit = 0; unit < 256; ++unit) {
        const bool relative = unit == 1 || unit == 7 || unit == 10;
        EXPECT_EQ(IsRelativeUnit(static_cast<MeasureUnit>(unit)), relative) << unit;
        EXPECT_EQ(IsAbsoluteUnit(static_cast<MeasureUnit>(unit)), !relative) << unit;
    }
}

TEST(MeasureUnitTest, Slots) {
    const DimensionKind kinds[] = {KindPixel,      KindPixel,      KindPrint, KindPrint,
                                   KindResolution, KindResolution, KindPixel, KindPixel};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(GetSlotDimensionKind(slot), kinds[slot]) << slot;
        EXPECT_EQ(IsHorizontalSlot(slot), slot == 0 || slot == 2 || slot == 4) << slot;
    }
    EXPECT_EQ(GetSlotDimensionKind(-1), KindPixel);
    EXPECT_FALSE(IsHorizontalSlot(-2));
}

TEST(MeasureUnitTest, Percentages) {
    EXPECT_DOUBLE_EQ(PercentOf(200, 50), 25);
    EXPECT_DOUBLE_EQ(ValueOfPercent(200, 25), 50);
}

TEST(MeasureUnitTest, Lengths) {
    EXPECT_DOUBLE_EQ(LengthToInches(25.4, UnitMm), 1);
    EXPECT_DOUBLE_EQ(LengthToInches(2.54, UnitCm), 1);
    EXPECT_DOUBLE_EQ(LengthToInches(3, UnitInch), 3);
    EXPECT_DOUBLE_EQ(LengthToInches(6, UnitPica), 1);
    EXPECT_DOUBLE_EQ(LengthToInches(72, UnitPoint), 1);
    for (MeasureUnit unit : {UnitPixels, UnitPercent, UnitPrintPercent, UnitDpi, UnitNotSet})
        EXPECT_EQ(LengthToInches(10, unit), 0) << int(unit);

    EXPECT_DOUBLE_EQ(ConvertLength(1, UnitInch, UnitMm), 25.4);
    EXPECT_DOUBLE_EQ(ConvertLength(72, UnitPoint, UnitPica), 6);
    EXPECT_EQ(ConvertLength(10, UnitPixels, UnitInch), 0);
    EXPECT_DOUBLE_EQ(ConvertLength(10, UnitCm, UnitMm), 100);
    EXPECT_DOUBLE_EQ(ConvertLength(1, UnitInch, UnitPoint), 72);
    EXPECT_DOUBLE_EQ(ConvertLength(2, UnitInch, UnitPrintPercent), 2) << "another target counts as inch";
    // A round trip through every pair of print lengths.
    for (MeasureUnit from : {UnitMm, UnitCm, UnitInch, UnitPica, UnitPoint})
        for (MeasureUnit to : {UnitMm, UnitCm, UnitInch, UnitPica, UnitPoint})
            EXPECT_NEAR(ConvertLength(ConvertLength(12.5, from, to), to, from), 12.5, 1e-12);

    EXPECT_DOUBLE_EQ(PixelsToLength(300, 300, UnitInch), 1);
    EXPECT_DOUBLE_EQ(PixelsToLength(150, 300, UnitMm), 12.7);
}

TEST(MeasureUnitTest, Resolutions) {
    EXPECT_DOUBLE_EQ(ConvertResolution(254, UnitDpcm, UnitDpi), 645.16);
    EXPECT_DOUBLE_EQ(ConvertResolution(300, UnitDpi, UnitDpi), 300);
    EXPECT_NEAR(ConvertResolution(300, UnitMm, UnitDpcm), 118.1102362, 1e-6);
    EXPECT_NEAR(ConvertResolution(254, UnitDpi, UnitDpcm), 100, 1e-12);
    EXPECT_DOUBLE_EQ(ConvertResolution(300, UnitNotSet, UnitDpi), 300);
    EXPECT_DOUBLE_EQ(ConvertResolution(40, UnitDpcm, UnitDpcm), 40);
}

TEST(MeasureUnitTest, APercentOfTheResolutionIsNotConverted) {
    EXPECT_EQ(ConvertResolution(150, UnitResolutionPercent, UnitDpi), 0);
    EXPECT_EQ(ConvertResolution(150, UnitResolutionPercent, UnitDpcm), 0);
    EXPECT_EQ(ConvertResolution(300, UnitDpi, UnitResolutionPercent), 0);
    EXPECT_EQ(ConvertResolution(100, UnitDpcm, UnitResolutionPercent), 0);
    EXPECT_EQ(ConvertResolution(300, UnitMm, UnitResolutionPercent), 0);
    EXPECT_EQ(ConvertResolution(150, UnitResolutionPercent, UnitResolutionPercent), 150);
}

}  // namespace
