#include "app/core/size/stored_units.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredUnitsTest, ShortNamesOfTheKindOnly) {
    const struct {
        const char* text;
        DimensionKind kind;
        std::optional<MeasureUnit> unit;
    } cases[] = {
        {"pixels", KindPixel, UnitPixels}, {"%", KindPixel, UnitPercent},        {"mm", KindPrint, UnitMm},
        {"INCH", KindPrint, UnitInch},     {"dpcm", KindResolution, UnitDpcm},   {"dpi", KindPrint, std::nullopt},
        {"", KindPixel, std::nullopt},     {"furlong", KindPrint, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitFromStoredName(c.text, c.kind), c.unit) << c.text;
}

TEST(StoredUnitsTest, EveryUnitReadsBackFromItsShortName) {
    for (int code = UnitPixels; code <= UnitResolutionPercent; ++code) {
        const auto unit = static_cast<MeasureUnit>(code);
        EXPECT_EQ(UnitFromStoredName(GetUnitName(unit, true), GetUnitDimensionKind(unit)), unit) << code;
    }
}

}  // namespace
