#include "documents/size_presets.h"

#include <gtest/gtest.h>

#include "tests/documents/german_interface.h"

namespace {

SizePresets Loaded() {
    SizePresets presets;
    presets.Load();
    return presets;
}

}  // namespace

TEST(SizePresets, TheLoadedListHoldsTheTable) {
    SizePresets presets = Loaded();
    ASSERT_EQ(presets.Count(), 75u);
    int separators = 0;
    for (std::size_t i = 0; i < presets.Count(); ++i)
        separators += presets.At(i).IsSeparator() ? 1 : 0;
    EXPECT_EQ(separators, 6);
    const SizePreset& original = presets.At(0);
    EXPECT_EQ(original.GetName(), "Original Size");
    EXPECT_EQ(original.GetWidth(), 100);
    EXPECT_EQ(original.GetHeight(), 100);
    EXPECT_EQ(original.GetUnit(), kUnitPercent);
    EXPECT_EQ(presets.At(74).FormatLabel(), "Desktop (1600 x 1200 pixels)");
    presets.Clear();
    EXPECT_EQ(presets.Count(), 0u);
}

TEST(SizePresets, LabelsShowFractions) {
    const SizePresets presets = Loaded();
    EXPECT_EQ(presets.At(6).FormatLabel(), "A4 Sheet (210 x 297 mm)");
    EXPECT_EQ(presets.At(23).FormatLabel(), "#9 Envelope (3 7/8 x 8 7/8 inch)");
}

TEST(SizePresets, FormatFraction) {
    const std::pair<double, const char*> cases[] = {
        {0.5, "0 1/2"}, {7.25, "7 1/4"}, {14.875, "14 7/8"}, {8.5, "8 1/2"}, {3.875, "3 7/8"},
        {11, "11"},     {2.54, "2.54"},  {1.0 / 3, "0 1/3"}, {0.3, "0.3"},   {4.1234, "4.123"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatFraction(value), text) << value;
}

TEST(SizePresets, FindsPresetsByTheirNamesOrAnUnambiguousStart) {
    const SizePresets presets = Loaded();
    const std::pair<const char*, const SizePreset*> cases[] = {
        {"a4", &presets.At(6)},
        {"A4 Sheet", &presets.At(6)},
        {"a4-sheet", &presets.At(6)},
        {"Desktop", &presets.At(69)},
        {"HDV", &presets.At(65)},
        {"Tabloid", &presets.At(13)},
        {"Digital Photo", nullptr},  // four records at once
        {"US Letter", &presets.At(7)},
        {"nothing like it", nullptr},
        {"", nullptr},
        {"%%", nullptr},  // nothing of a name is left, and separators have none
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(presets.FindByName(name), expected) << name;
}

TEST(SizePresets, NamesMatchInTheInterfaceLanguageAndInEnglish) {
    const GermanInterface german;
    const SizePresets presets = Loaded();
    EXPECT_EQ(presets.At(6).GetName(), Translate("A4 Sheet"));
    ASSERT_NE(presets.At(6).GetName(), "A4 Sheet");
    EXPECT_EQ(presets.FindByName(presets.At(6).GetName()), &presets.At(6));
    EXPECT_EQ(presets.FindByName("A4 Sheet"), &presets.At(6));
    EXPECT_EQ(presets.FindByName("#10 Envelope"), &presets.At(24));
    EXPECT_EQ(presets.FindByName("Original Size"), &presets.At(0));
}
