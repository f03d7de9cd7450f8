/*
 * Checks the list controls that offer the units of one kind. Items appear in unit-code order, with
 * percent appended on request, and the kind's default unit is selected at creation. The Select
 * functions map a unit of another kind, kUnitNotSet or an unknown code onto an item. The Get
 * functions read the selection back as a unit, and a selection beyond a kind's items reads as that
 * kind's default.
 */
#include "foundation/units/unit_choice.h"

#include <gtest/gtest.h>

namespace {

// Builds a wxString vector that can be compared directly with GetItems.
std::vector<wxString> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

TEST(UnitChoiceTest, ListsAKindsUnitsInCodeOrder) {
    EXPECT_EQ(CreatePixelUnitChoice(0).GetItems(), Names({"pixels"}));
    EXPECT_EQ(CreatePixelUnitChoice(kUnitChoiceWithPercent).GetItems(), Names({"pixels", "percent"}));
    EXPECT_EQ(CreatePrintUnitChoice(0).GetItems(), Names({"mm", "cm", "inch", "pica", "point"}));
    EXPECT_EQ(CreatePrintUnitChoice(kUnitChoiceWithPercent).GetItems(),
              Names({"mm", "cm", "inch", "pica", "point", "percent"}));
    EXPECT_EQ(CreateResolutionUnitChoice(0).GetItems(), Names({"dots per inch", "dots per cm"}));
    EXPECT_EQ(CreateResolutionUnitChoice(kUnitChoiceWithPercent).GetItems(),
              Names({"dots per inch", "dots per cm", "percent"}));
    // A choice for kKindNone lists the pixel units, like the pixel kind without percent.
    EXPECT_EQ(CreateUnitChoice(0, kKindNone).GetItems(), Names({"pixels"}));
    EXPECT_EQ(UnitChoice::GetName(), "choice");
}

TEST(UnitChoiceTest, TheDefaultUnitIsSelected) {
    EXPECT_EQ(GetPixelUnitFromChoice(CreatePixelUnitChoice(kUnitChoiceWithPercent)), kUnitPixels);
    EXPECT_EQ(GetPrintUnitFromChoice(CreatePrintUnitChoice(0)), kUnitInch);
    // Inch is the third print unit, so the default shows as selection 2.
    EXPECT_EQ(CreatePrintUnitChoice(0).GetSelection(), 2);
    EXPECT_EQ(GetResolutionUnitFromChoice(CreateResolutionUnitChoice(kUnitChoiceWithPercent)), kUnitDpi);
}

TEST(UnitChoiceTest, SelectingUnits) {
    UnitChoice print = CreatePrintUnitChoice(kUnitChoiceWithPercent);
    // The Select functions return true only when the selection changes: cm moves it from inch to
    // item 1, and asking for cm again returns false.
    EXPECT_TRUE(SelectPrintUnitInChoice(print, kUnitCm));
    EXPECT_EQ(print.GetSelection(), 1);
    EXPECT_FALSE(SelectPrintUnitInChoice(print, kUnitCm)) << "an equal selection is left alone";
    EXPECT_TRUE(SelectPrintUnitInChoice(print, kUnitPrintPercent));
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitPrintPercent);
    // A unit of another kind selects the kind's default, inch, and kUnitNotSet clears the
    // selection to -1.
    EXPECT_TRUE(SelectPrintUnitInChoice(print, kUnitDpcm)) << "another kind selects the default";
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitInch);
    EXPECT_TRUE(SelectPrintUnitInChoice(print, kUnitNotSet));
    EXPECT_EQ(print.GetSelection(), -1);
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitNotSet);
    // An unknown code such as 99 leaves the cleared selection at -1 and returns false.
    EXPECT_FALSE(SelectPrintUnitInChoice(print, static_cast<MeasureUnit>(99)));
    EXPECT_EQ(print.GetSelection(), -1);

    // A choice without its percent unit selects the default for it.
    UnitChoice pixels = CreatePixelUnitChoice(0);
    // Percent falls back to pixels, which is already selected, so nothing changes and false is
    // returned.
    EXPECT_FALSE(SelectPixelUnitInChoice(pixels, kUnitPercent));
    EXPECT_EQ(GetPixelUnitFromChoice(pixels), kUnitPixels);
}

TEST(UnitChoiceTest, ResolutionChoices) {
    UnitChoice resolution = CreateResolutionUnitChoice(kUnitChoiceWithPercent);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, kUnitDpcm));
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), kUnitDpcm);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, kUnitResolutionPercent));
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), kUnitResolutionPercent);
    // For a resolution choice, mm is not a resolution unit and falls back to dpi.
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, kUnitMm)) << "a unit that is no resolution selects dpi";
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), kUnitDpi);
    EXPECT_TRUE(SelectResolutionUnitInChoice(resolution, kUnitNotSet));
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), kUnitNotSet);
}

TEST(UnitChoiceTest, UnitsFromItems) {
    UnitChoice print = CreatePrintUnitChoice(kUnitChoiceWithPercent);
    const MeasureUnit expected[] = {kUnitMm, kUnitCm, kUnitInch, kUnitPica, kUnitPoint, kUnitPrintPercent};
    for (int item = 0; item < print.GetCount(); ++item) {
        // SetSelection returns false when the item is already selected. That is the case only for
        // item 2, inch, which is selected at creation; every other item must change the selection.
        ASSERT_TRUE(print.SetSelection(item) || item == 2);
        EXPECT_EQ(GetUnitFromChoice(print, kKindPrint), expected[item]);
    }
    // 6 is one past the last of the six items.
    EXPECT_FALSE(print.SetSelection(6)) << "no such item";
    EXPECT_FALSE(print.SetSelection(-2));

    // Read with a kind of fewer units, an item beyond them gives that kind's default.
    EXPECT_EQ(GetUnitFromChoice(print, kKindPixel), kUnitPixels);
    // The selection is still item 5, the print percent. The pixel and resolution kinds have fewer
    // items, so each reads it as its own default.
    EXPECT_EQ(GetUnitFromChoice(print, kKindResolution), kUnitDpi);
}

}  // namespace
