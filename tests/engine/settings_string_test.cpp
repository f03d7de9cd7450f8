#include <gtest/gtest.h>

#include "engine/kernel_settings.h"
#include "test_methods.h"

namespace {

// A set of values defined by a test method outside the registry (its descriptor tables are static).
template <class Method>
class DefinedPresets {
public:
    DefinedPresets() { Method().DefineSettings(m_infos, m_presets); }
    MethodPreset& operator[](std::size_t i) { return *m_presets[i]; }

private:
    ResizeMethod::SettingInfoList m_infos;
    ResizeMethod::PresetList m_presets;
};

struct Snapshot {
    bool defined;
    float value;
    bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> SnapshotOf(const MethodSettings& settings) {
    std::vector<Snapshot> values;
    for (std::uint32_t i = 0; i < settings.GetValueCount(); ++i)
        values.push_back({settings.IsValueDefined(i), settings.GetValue(i)});
    return values;
}

}  // namespace

TEST(SettingsStringTest, KernelPresetsWriteTheirTokens) {
    DefinedPresets<KernelLikeMethod> presets;
    EXPECT_EQ(presets[0].ToSettingsString().ToStdString(), "-in 1 -ra 2.5");
    EXPECT_EQ(presets[1].ToSettingsString().ToStdString(), "-nousm -in 1 -ra 2.5");
}

TEST(SettingsStringTest, NumbersKeepFourFractionDigitsAndCheckBoxesOneOrZero) {
    DefinedPresets<MixedSettingsMethod> presets;
    MethodPreset& p = presets[0];
    EXPECT_EQ(p.ToSettingsString().ToStdString(), "-va 0.5 -cb 1 -vb 40");
    p.GetValueAt(MixedSettingsMethod::kValueA)->SetValue(1.0f / 3.0f);
    p.GetValueAt(MixedSettingsMethod::kValueB)->SetDefined(0);  // values are written whatever their flag
    p.GetValueAt(MixedSettingsMethod::kCheckBox)->SetValue(1.9f);
    EXPECT_EQ(p.ToSettingsString().ToStdString(), "-va 0.3333 -cb 1 -vb 40");
    p.GetValueAt(MixedSettingsMethod::kValueA)->SetValue(-1.25f);
    p.GetValueAt(MixedSettingsMethod::kCheckBox)->SetDefined(0);
    p.GetValueAt(MixedSettingsMethod::kSwitch)->SetValue(2.0f);  // defined but not 1: off
    EXPECT_EQ(p.ToSettingsString().ToStdString(), "-sw -va -1.25 -cb 0 -vb 40");
}

TEST(SettingsStringTest, ParsingTheKernelSettings) {
    struct Case {
        const char* text;
        std::uint8_t startWith;  // preset index
        std::vector<Snapshot> expected;
    };
    const Case cases[] = {
        // The empty string turns unsharp masking on and changes nothing else.
        {"", 1, {{true, 1.0f}, {false, 1.0f}, {false, 2.5f}}},
        // The switch turns its group out of effect; its number becomes 0.
        {"-nousm", 0, {{false, 0.0f}, {false, 1.0f}, {false, 2.5f}}},
        {"--disable-unsharpmasking -ra 3", 0, {{false, 0.0f}, {false, 1.0f}, {false, 3.0f}}},
        // Numbers are limited to the range and keep the defined flag.
        {"-in 9", 0, {{true, 1.0f}, {true, 5.0f}, {true, 2.5f}}},
        {"-in -4 --radius=7.25", 0, {{true, 1.0f}, {true, 0.0f}, {true, 7.25f}}},
        {"-in 2", 1, {{true, 1.0f}, {false, 2.0f}, {false, 2.5f}}},
        // A text that is not a number leaves the value alone.
        {"-in abc", 0, {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}}},
        {"-in nan", 0, {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}}},
        // The parser's rejections change nothing at all.
        {"-nousm -xx 1", 0, {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}}},
        {"-nousm stray", 0, {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}}},
    };
    for (const Case& c : cases) {
        DefinedPresets<KernelLikeMethod> presets;
        presets[c.startWith].ParseSettings(c.text);
        EXPECT_EQ(SnapshotOf(presets[c.startWith]), c.expected) << "'" << c.text << "'";
    }
}

TEST(SettingsStringTest, CheckBoxesBecomeZeroOrOneAndHeadingsStay) {
    struct Case {
        const char* text;
        float checkBox;
    };
    const Case cases[] = {{"-cb 0.7", 0.0f}, {"-cb 1", 1.0f}, {"-cb 0", 0.0f}, {"-cb 5", 1.0f}};
    for (const Case& c : cases) {
        DefinedPresets<MixedSettingsMethod> presets;
        MethodPreset& p = presets[0];
        p.GetValueAt(MixedSettingsMethod::kCheckBox)->SetDefined(0);
        p.ParseSettings(c.text);
        EXPECT_EQ(p.GetValue(MixedSettingsMethod::kCheckBox), c.checkBox) << c.text;
        EXPECT_FALSE(p.IsValueDefined(MixedSettingsMethod::kCheckBox)) << c.text;
    }
    DefinedPresets<MixedSettingsMethod> presets;
    presets[0].ParseSettings("-hd 3");  // a heading is no option
    EXPECT_EQ(presets[0].GetValue(MixedSettingsMethod::kHeading), 0.0f);
    presets[0].ParseSettings("-sw");  // the switch's group ends at the heading
    EXPECT_FALSE(presets[0].IsValueDefined(MixedSettingsMethod::kCheckBox));
    EXPECT_TRUE(presets[0].IsValueDefined(MixedSettingsMethod::kValueB));
}

TEST(SettingsStringTest, WritingThenParsingGivesBackNumbersAndSwitches) {
    const float numbers[] = {0.0f, 1.0f / 3.0f, -1.25f, 1.99995f, 2.0f, -0.0001f};
    for (float number : numbers)
        for (bool switchOn : {true, false}) {
            DefinedPresets<MixedSettingsMethod> source, target;
            source[0].GetValueAt(MixedSettingsMethod::kValueA)->SetValue(number);
            source[0].GetValueAt(MixedSettingsMethod::kValueB)->SetValue(number * 20 + 50);
            source[0].GetValueAt(MixedSettingsMethod::kSwitch)->Set(switchOn, switchOn ? 1.0f : 0.0f);
            target[0].ParseSettings(source[0].ToSettingsString());
            EXPECT_NEAR(target[0].GetValue(MixedSettingsMethod::kValueA), number, 0.00005f) << number;
            EXPECT_NEAR(target[0].GetValue(MixedSettingsMethod::kValueB), number * 20 + 50, 0.00005f) << number;
            EXPECT_EQ(target[0].GetBoolValue(MixedSettingsMethod::kSwitch), switchOn) << number;
            // The check box keeps its state while its group is in effect.
            EXPECT_EQ(target[0].GetBoolValue(MixedSettingsMethod::kCheckBox), switchOn) << number;
        }
}
