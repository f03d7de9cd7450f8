/*
 * Tests setting values and the collections that hold them. A SettingValue pairs a number with a
 * defined flag. Numbers whose flag is 0 are out of effect, and both equality and preset comparison
 * ignore them. Only Set and MethodSettings::SetValue call the OnChanged hook. MethodSettings
 * answers out-of-range indexes with zero, false or null, and it looks values up by short key in
 * any case. Its groups run from a switch or heading to the next one. The kernel table gives three
 * descriptors and two presets.
 */
#include "engine/method_settings.h"

#include <gtest/gtest.h>

#include "engine/kernel_settings.h"
#include "engine/setting_info.h"
#include "test_methods.h"

namespace {

// A value descriptor ranging from 0 to 10, with the short key "val" and the long key "value",
// shared by the tests that need no table.
const SettingInfo kValueInfo{1, "Value", kSettingValue, 0, 10, "val", "value"};

// A widget stand-in: counts notifications and remembers the last flag.
class RecordingValue : public SettingValue {
public:
    using SettingValue::SettingValue;
    void OnChanged(std::uint8_t defined) override {
        ++notifications;
        lastFlag = defined;
    }
    int notifications = 0;
    // Starts at a flag that no test passes, so reading 0 or 1 proves that a notification arrived.
    std::uint8_t lastFlag = 99;
};

// The kernel methods' built-in presets, defined for a method of index 0 outside the registry.
ResizeMethod::PresetList KernelPresets() {
    KernelLikeMethod method;
    ResizeMethod::SettingInfoList infos;
    ResizeMethod::PresetList presets;
    // The descriptor list is filled as well, but it is discarded; only the presets are returned.
    DefineKernelSettings(method, infos, presets);
    return presets;
}

// Holds one value at index 0, so index 1 and beyond are out of range.
std::unique_ptr<MethodSettings> OneValue(float value, std::uint8_t defined) {
    auto settings = std::make_unique<MethodSettings>();
    settings->AppendValue(std::make_unique<SettingValue>(&kValueInfo, value, defined));
    return settings;
}

}  // namespace

TEST(SettingValueTest, EqualityIgnoresTheNumbersOfValuesOutOfEffect) {
    struct Case {
        std::uint8_t flagA;
        float a;
        std::uint8_t flagB;
        float b;
        bool equal;
    };
    // When both flags are 0 the values are equal whatever the numbers. Any other flags must match
    // exactly, so 2 against 1 is unequal even with equal numbers.
    const Case cases[] = {
        {0, 1.0f, 0, 7.0f, true},  // both out of effect
        {1, 2.0f, 1, 2.0f, true},  // same flag and number
        {1, 2.0f, 1, 2.5f, false},  // numbers differ
        {1, 2.0f, 0, 2.0f, false},  // defined against undefined
        {0, 2.0f, 1, 2.0f, false}, {2, 2.0f, 1, 2.0f, false},  // mixed against defined
    };
    for (const Case& c : cases) {
        const SettingValue a(&kValueInfo, c.a, c.flagA), b(&kValueInfo, c.b, c.flagB);
        EXPECT_EQ(a.Equals(b), c.equal) << int(c.flagA) << " " << c.a << " / " << int(c.flagB) << " " << c.b;
    }
}

TEST(SettingValueTest, OnlySetAndSettingsSetValueNotify) {
    RecordingValue value(&kValueInfo, 1.0f, 1);
    // SetValue, SetDefined and Init change the value silently, so the count stays 0 until Set is
    // called.
    value.SetValue(3.0f);
    value.SetDefined(0);
    value.Init(&kValueInfo, 4.0f, 1);
    EXPECT_EQ(value.notifications, 0);
    value.Set(0, 5.0f);
    EXPECT_EQ(value.notifications, 1);
    EXPECT_EQ(value.lastFlag, 0);
    EXPECT_EQ(value.GetValue(), 5.0f);

    MethodSettings settings;
    auto owned = std::make_unique<RecordingValue>(&kValueInfo, 1.0f, 0);
    RecordingValue* widget = owned.get();
    settings.AppendValue(std::move(owned));
    // Copies both the flag and the number into the held value and notifies it once, with the new
    // flag 1.
    settings.SetValue(0, SettingValue(&kValueInfo, 6.0f, 1));
    EXPECT_EQ(widget->notifications, 1);
    EXPECT_EQ(widget->lastFlag, 1);
    EXPECT_EQ(settings.GetValue(0), 6.0f);
    settings.SetValue(1, SettingValue(&kValueInfo, 6.0f, 1));  // beyond the count: ignored
    EXPECT_EQ(settings.GetValueCount(), 1u);
}

TEST(MethodSettingsTest, BoolValueTruncatesTowardZero) {
    struct Case {
        float value;
        std::uint8_t defined;
        bool expected;
    };
    // The result is true only when the value is defined and its number truncates to 1. So 0.9
    // gives 0, 1.7 gives 1, 2.0 gives 2 and -1 gives -1, and only 1.0 and 1.7 pass.
    const Case cases[] = {{0.9f, 1, false}, {1.0f, 1, true},  {1.7f, 1, true},
                          {2.0f, 1, false}, {1.0f, 0, false}, {-1.0f, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(OneValue(c.value, c.defined)->GetBoolValue(0), c.expected) << c.value << " " << int(c.defined);
}

TEST(MethodSettingsTest, IndexesBeyondTheValuesGiveZeroOrFalse) {
    const auto settings = OneValue(1.0f, 1);
    EXPECT_FALSE(settings->IsValueDefined(1));
    EXPECT_EQ(settings->GetValue(1), 0.0f);
    EXPECT_FALSE(settings->GetBoolValue(1));
    EXPECT_EQ(settings->GetValueAt(1), nullptr);
    EXPECT_EQ(settings->GetGroupSize(1), 0u);
    // A default MethodSettings holds no values, so index 0 is already out of range.
    EXPECT_EQ(MethodSettings().GetValue(0), 0.0f);
}

TEST(MethodSettingsTest, LookupByKeyIgnoresCase) {
    const ResizeMethod::PresetList presets = KernelPresets();
    const MethodPreset& with = *presets[0];
    // Preset 0 has its unsharp-masking switch defined at 1, so its short key reads true in any
    // case.
    EXPECT_TRUE(with.GetBoolValueByKey("NOUSM"));
    EXPECT_EQ(with.GetValueByKey("NoUsm"), 1.0f);
    EXPECT_EQ(with.GetValueByKey("RA"), 2.5f);
    EXPECT_EQ(with.GetValueByKey("radius"), 0.0f);  // long keys are not looked up
    EXPECT_EQ(with.GetValueByKey("xx"), 0.0f);
    EXPECT_FALSE(with.GetBoolValueByKey("xx"));
    // All of preset 1's values are undefined, so its switch reads false.
    EXPECT_FALSE(presets[1]->GetBoolValueByKey("nousm"));
}

TEST(MethodSettingsTest, GroupsRunFromASwitchOrHeadingToTheNext) {
    const ResizeMethod::PresetList kernel = KernelPresets();
    // The switch at index 0 covers the two values after it, and the values themselves head no
    // group.
    EXPECT_EQ(kernel[0]->GetGroupSize(0), 2u);
    EXPECT_EQ(kernel[0]->GetGroupSize(1), 0u);
    EXPECT_EQ(kernel[0]->GetGroupSize(2), 0u);

    MixedSettingsMethod method;
    ResizeMethod::SettingInfoList infos;
    ResizeMethod::PresetList presets;
    method.DefineSettings(infos, presets);
    // In MixedSettingsMethod the switch covers va and cb and stops at the heading at index 3,
    // which covers vb alone.
    const std::uint32_t expected[] = {2, 0, 0, 1, 0};
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(presets[0]->GetGroupSize(i), expected[i]) << i;
}

TEST(MethodSettingsTest, HasSameValuesComparesEveryPair) {
    const ResizeMethod::PresetList presets = KernelPresets();
    // The two presets differ in their first number and in every defined flag.
    EXPECT_FALSE(presets[0]->HasSameValues(*presets[1]));
    MethodPreset copy(0);
    copy.AppendCopiesOf(*presets[1], 3);
    EXPECT_TRUE(copy.HasSameValues(*presets[1]));
    // Value 2 of the copy is undefined, so changing its number keeps the presets equal. Defining
    // it makes them differ.
    copy.GetValueAt(2)->SetValue(9.0f);  // out of effect: still the same
    EXPECT_TRUE(copy.HasSameValues(*presets[1]));
    copy.GetValueAt(2)->SetDefined(1);
    EXPECT_FALSE(copy.HasSameValues(*presets[1]));

    MethodPreset shorter(0);
    shorter.AppendCopiesOf(*presets[1], 2);
    // Two values against three compare unequal, so the counts must match as well.
    EXPECT_FALSE(shorter.HasSameValues(*presets[1]));
}

TEST(KernelSettingsTest, PresetsAndDescriptorsMatchTheTable) {
    KernelLikeMethod method;
    ResizeMethod::SettingInfoList infos;
    ResizeMethod::PresetList presets;
    DefineKernelSettings(method, infos, presets);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0]->label, "Unsharp masking");
    EXPECT_EQ(infos[0]->GetLongKey(), "disable-unsharpmasking");
    EXPECT_EQ(infos[2]->max, 10.0f);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0]->GetName(), "With Unsharp masking");
    EXPECT_EQ(presets[1]->GetName(), "Without Unsharp masking");
    EXPECT_FALSE(presets[0]->IsCustom());
    const float numbers[2][3] = {{1.0f, 1.0f, 2.5f}, {0.0f, 1.0f, 2.5f}};
    for (int p = 0; p < 2; ++p)
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Only preset 0 has its values defined. The numbers are the same in both presets
            // except the first, 1 against 0.
            EXPECT_EQ(presets[p]->IsValueDefined(i), p == 0) << p << " " << i;
            EXPECT_EQ(presets[p]->GetValue(i), numbers[p][i]) << p << " " << i;
            // Each preset value points at the descriptor in the same position of the list.
            EXPECT_EQ(presets[p]->GetValueAt(i)->GetInfo(), infos[i]);
        }
}

TEST(SettingInfoTest, NullKeysReadAsEmpty) {
    const SettingInfo info{1, nullptr, kSettingHeading, 0, 0, nullptr, nullptr};
    EXPECT_TRUE(info.GetShortKey().empty());
    EXPECT_TRUE(info.GetLongKey().empty());
}
