/*
 * Checks how stored unit names are read back into units. Names match ignoring case, only units of
 * the requested kind are accepted, and each unit's short name returns that unit for its own kind.
 */
#include "app/core/size/stored_units.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredUnitsTest, ShortNamesOfTheKindOnly) {
    const struct {
        const char* text;
        DimensionKind kind;
        std::optional<MeasureUnit> unit;
    } cases[] = {
        {"pixels", kKindPixel, kUnitPixels}, {"%", kKindPixel, kUnitPercent},       {"mm", kKindPrint, kUnitMm},
        {"INCH", kKindPrint, kUnitInch},     {"dpcm", kKindResolution, kUnitDpcm},  {"dpi", kKindPrint, std::nullopt},
        {"", kKindPixel, std::nullopt},      {"furlong", kKindPrint, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitFromStoredName(c.text, c.kind), c.unit) << c.text;
}

TEST(StoredUnitsTest, EveryUnitReadsBackFromItsShortName) {
    // Walks every code from pixels to resolution percent, writing each short name and reading it
    // back.
    for (int code = kUnitPixels; code <= kUnitResolutionPercent; ++code) {
        const auto unit = static_cast<MeasureUnit>(code);
        EXPECT_EQ(UnitFromStoredName(GetUnitName(unit, true), GetUnitDimensionKind(unit)), unit) << code;
    }
}

}  // namespace
