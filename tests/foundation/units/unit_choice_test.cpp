#include "foundation/units/unit_choice.h"

#include <gtest/gtest.h>

namespace {

std::vector<wxString> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

TEST(UnitChoiceTest, ListsAKindsUnitsInCodeOrder) {
    EXPECT_EQ(CreatePixelUnitChoice(0).GetItems(), Names({"pixels"}));
    EXPECT_EQ(CreatePixelUnitChoice(UnitChoiceWithPercent).GetItems(), Names({"pixels", "percent"}));
    EXPECT_EQ(CreatePrintUnitChoice(0).GetItems(), Names({"mm", "cm", "inch", "pica", "point"}));
    EXPECT_EQ(CreatePrintUnitChoice(UnitChoiceWithPercent).GetItems(),
              Names({"mm", "cm", "inch", "pica", "point", "percent"}));
    EXPECT_EQ(CreateResolutionUnitChoice(0).GetItems(), Names({"dots per inch", "dots per cm"}));
    EXPECT_EQ(CreateResolutionUnitChoice(UnitChoiceWithPercent).GetItems(),
              Names({"dots per inch", "dots per cm", "percent"}));
    EXPECT_EQ(CreateUnitChoice(0, KindNone).GetItems(), Names({"pixels"}));
    EXPECT_EQ(UnitChoice::GetName(), "choice");
}

TEST(UnitChoiceTest, TheDefaultUnitIsSelected) {
    EXPECT_EQ(GetPixelUnitFromChoice(CreatePixelUnitChoice(UnitChoiceWithPercent)), UnitPixels);
    EXPECT_EQ(GetPrintUnitFromChoice(CreatePrintUnitChoice(0)), UnitInch);
    EXPECT_EQ(CreatePrintUnitChoice(0).GetSelection(), 2);
    EXPECT_EQ(GetResolutionUnitFromChoice(CreateResolutionUnitChoice(UnitChoiceWithPercent)), UnitDpi);
}

TEST(UnitChoiceTest, SelectingUnits) {
    UnitChoice print = CreatePrintUnitChoice(UnitChoiceWithPercent);
    EXPECT_TRUE(SelectPrintUnitInChoice(print, UnitCm));
    EXPECT_EQ(print.GetSelection(), 1);
    EXPECT_FALSE(SelectPrintUnitInChoice(print, UnitCm)) << "an equal selection is left alone";
    EXPECT_TRUE(SelectPrintUnitInChoice(print, UnitPrintPercent));
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitPrintPercent);
    EXPECT_TRUE(SelectPrintUnitInChoice(print, UnitDpcm)) << "another kind selects the default";
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitInch);
    EXPECT_TRUE(SelectPrintUnitInChoice(print, UnitNotSet));
    EXPECT_EQ(print.GetSelection(), -1);
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitNotSet);
    EXPECT_FALSE(SelectPrintUnitInChoice(print, static_cast<MeasureUnit>(99)));
    EXPECT_EQ(print.GetSelection(), -1);

    // A choice without its percent unit selects the default for it.
    UnitChoice pixels = CreatePixelUnitChoice(0);
    EXPECT_FALSE(SelectPixelUnitInChoice(pixels, UnitPercent));
    EXPECT_EQ(GetPixelUnitFromChoice(pixels), UnitPixels);
}

TEST(UnitChoiceTest, ResolutionChoices) {
    UnitChoice resolution = CreateResolutionUnitChoice(UnitChoiceWithPercent);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, UnitDpcm));
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), UnitDpcm);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, UnitResolutionPercent));
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), UnitResolutionPercent);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, UnitMm)) << "a unit that is no resolution selects dpi";
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), UnitDpi);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, UnitNotSet));
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), UnitNotSet);
}

TEST(UnitChoiceTest, UnitsFromItems) {
    UnitChoice print = CreatePrintUnitChoice(UnitChoiceWithPercent);
    const MeasureUnit expected[] = {UnitMm, UnitCm, UnitInch, UnitPica, UnitPoint, UnitPrintPercent};
    for (int item = 0; item < print.GetCount(); ++item) {
        ASSERT_TRUE(print.SetSelection(item) || item == 2);
        EXPECT_EQ(GetUnitFromChoice(print, KindPrint), expected[item]);
    }
    EXPECT_FALSE(print.SetSelection(6)) << "no such item";
    EXPECT_FALSE(print.SetSelection(-2));

    // Read with a kind of fewer units, an item beyond them gives that kind's default.
    EXPECT_EQ(GetUnitFromChoice(print, KindPixel), UnitPixels);
    EXPECT_EQ(GetUnitFromChoice(print, KindResolution), UnitDpi);
}

}  // namespace
