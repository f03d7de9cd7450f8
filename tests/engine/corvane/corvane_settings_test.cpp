#include "engine/corvane/corvane_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/corvane/corvane_params.h"
#include "engine/test_methods.h"

namespace {

// The settings and presets as DefineCorvaneSettings builds them (for a stand-in owner method).
struct CorvaneDefinitions {
    // The owner is handed to DefineCorvaneSettings, and later its Create gives the settings
    // objects that tests fill with preset values.
    KernelLikeMethod owner;
    ResizeMethod::SettingInfoList infos;
    ResizeMethod::PresetList presets;

    CorvaneDefinitions() { DefineCorvaneSettings(owner, infos, presets); }

    // A linear search returns the first preset of that name. An unknown name throws, failing the
    // test instead of handing back another preset.
    const MethodPreset& Preset(const wxString& name) const {
        for (const auto& preset : presets)
            if (preset->GetName() == name)
                return *preset;
        throw std::runtime_error("no preset " + name.ToStdString());
    }
};

// Parameters without a line hand-over, for reading what the settings set.
class ParamsOnly : public CorvaneParams {
public:
    // Lines are never read or written here, so these calls do nothing and report success.
    void SetRegion(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    bool ReadSourceLine(std::int32_t, std::uint8_t*) override { return true; }
    bool WriteOutputLine(std::int32_t, const std::uint8_t*) override { return true; }
};

struct DerivedParams {
    std::int32_t detail;
    float laplaceWeight;
    float gradientWeight;
    float windowFalloff;
    bool antiAlias;
};

// ApplyCorvaneSettings writes into the parameters. Only the five fields the settings drive are
// copied out, so the ParamsOnly can be dropped on return.
DerivedParams Derive(const MethodSettings& settings) {
    ParamsOnly params;
    ApplyCorvaneSettings(settings, params);
    return {params.detail, params.laplaceWeight, params.gradientWeight, params.windowFalloff, params.antiAlias};
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so expected values written with seven
// digits, such as 0.4936862, still match.
void ExpectDerived(const DerivedParams& actual, const DerivedParams& expected, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(actual.detail, expected.detail);
    EXPECT_FLOAT_EQ(actual.laplaceWeight, expected.laplaceWeight);
    EXPECT_FLOAT_EQ(actual.gradientWeight, expected.gradientWeight);
    EXPECT_FLOAT_EQ(actual.windowFalloff, expected.windowFalloff);
    EXPECT_EQ(actual.antiAlias, expected.antiAlias);
}

// Rows follow setting index order. The switch and the heading carry the range -1 to 1, and the
// heading has no command-line keys.
TEST(CorvaneSettingsTest, TableOfSettings) {
    struct Row {
        const char* label;
        std::uint8_t type;
        float min, max;
        const char* shortKey;
        const char* longKey;
    };
    const Row expected[] = {
        {"Unsharp masking", kSettingSwitch, -1, 1, "nousm", "disable-unsharpmasking"},
        {"Intensity", kSettingValue, 0, 5, "in", "intensity"},
        {"Radius", kSettingValue, 0, 10, "ra", "radius"},
        {"Fine-tuning", kSettingHeading, -1, 1, "", ""},
        {"Artificial detail", kSettingValue, 0, 100, "de", "detail"},
        {"Strength", kSettingValue, 0, 100, "st", "strength"},
        {"Sensitivity", kSettingValue, 0, 100, "se", "sensitivity"},
        {"Use anti-aliasing", kSettingCheckBox, 0, 1, "aa", "anti-aliasing"},
    };
    const CorvaneDefinitions defined;
    ASSERT_EQ(defined.infos.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SettingInfo& info = *defined.infos[i];
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(info.visible, 1);
        EXPECT_EQ(info.label, expected[i].label);  // the test runs in English
        EXPECT_EQ(info.type, expected[i].type);
        EXPECT_EQ(info.min, expected[i].min);
        EXPECT_EQ(info.max, expected[i].max);
        EXPECT_EQ(info.GetShortKey(), expected[i].shortKey);
        EXPECT_EQ(info.GetLongKey(), expected[i].longKey);
    }
}

// A group is the settings a switch or heading governs, following table order. The switch at 0
// governs intensity and radius; the heading at 3 governs the four settings after it.
TEST(CorvaneSettingsTest, GroupsUnderTheSwitchAndTheHeading) {
    const CorvaneDefinitions defined;
    const MethodPreset& generic = *defined.presets.front();
    EXPECT_EQ(generic.GetGroupSize(kCorvaneUnsharpMask), 2u);
    EXPECT_EQ(generic.GetGroupSize(kCorvaneFineTuning), 4u);
}

// Values are in setting index order: switch, intensity, radius, heading, detail, strength,
// sensitivity, anti-aliasing.
TEST(CorvaneSettingsTest, BuiltInPresetsInOrderWithEveryValueDefined) {
    struct Row {
        const char* name;
        float values[kCorvaneSettingCount];
    };
    const Row expected[] = {
        {"Generic", {1, 1, 2.5f, 1, 5, 50, 40, 0}},
        {"Photo - Regular", {1, 2, 2, 1, 10, 50, 40, 0}},
        {"Photo - Detailed", {1, 2.5f, 3, 1, 5, 65, 60, 0}},
        {"Photo - Soft", {1, 1, 2, 1, 5, 30, 35, 0}},
        {"Photo - Portrait", {1, 2.25f, 2.75f, 1, 15, 75, 65, 0}},
        {"Photo - Grained", {1, 1.5f, 1.75f, 1, 30, 40, 25, 0}},
        {"Graphics - Regular", {1, 1, 2.5f, 1, 10, 75, 70, 0}},
        {"Graphics - Strong Edges", {1, 2.25f, 2.75f, 1, 10, 90, 85, 0}},
        {"Text", {1, 3, 3.5f, 1, 0, 100, 100, 1}},
    };
    const CorvaneDefinitions defined;
    ASSERT_EQ(defined.presets.size(), std::size(expected));
    for (std::size_t p = 0; p < std::size(expected); ++p) {
        const MethodPreset& preset = *defined.presets[p];
        SCOPED_TRACE(expected[p].name);
        EXPECT_EQ(preset.GetName(), expected[p].name);
        EXPECT_FALSE(preset.IsCustom());
        ASSERT_EQ(preset.GetValueCount(), kCorvaneSettingCount);
        for (std::uint32_t i = 0; i < kCorvaneSettingCount; ++i) {
            EXPECT_EQ(preset.GetValueAt(i)->GetDefinedState(), SettingValue::kOn) << i;
            EXPECT_EQ(preset.GetValue(i), expected[p].values[i]) << i;
            // Each preset value must refer to the same SettingInfo as the table's entry at its
            // index.
            EXPECT_EQ(preset.GetValueAt(i)->GetInfo(), defined.infos[i]) << i;
        }
    }
}

// What every preset gives the engine. Generic: 0.375, about 0.4937, 0.2304 and 2.
TEST(CorvaneSettingsTest, EngineParametersOfEachPreset) {
    // The expected detail is the setting times 0.4, truncated: 5 gives 2, 15 gives 6, 30 gives 12.
    // Text's strength and sensitivity of 100 give weights of 1 and no falloff.
    const std::pair<const char*, DerivedParams> expected[] = {
        {"Generic", {2, 0.375f, 0.4936862f, 0.2304f, false}},
        {"Photo - Regular", {4, 0.375f, 0.4936862f, 0.2304f, false}},
        {"Photo - Detailed", {2, 0.53625f, 0.6342704f, 0.07840002f, false}},
        {"Photo - Soft", {2, 0.195f, 0.318294f, 0.2875641f, false}},
        {"Photo - Portrait", {6, 0.65625f, 0.7331713f, 0.05581407f, false}},
        {"Photo - Grained", {12, 0.28f, 0.4045751f, 0.4306641f, false}},
        {"Graphics - Regular", {4, 0.65625f, 0.7331713f, 0.038025f, false}},
        {"Graphics - Strong Edges", {4, 0.855f, 0.889831f, 0.007439066f, false}},
        {"Text", {0, 1.0f, 1.0f, 0.0f, true}},
    };
    const CorvaneDefinitions defined;
    for (const auto& [name, values] : expected)
        ExpectDerived(Derive(defined.Preset(name)), values, name);
}

TEST(CorvaneSettingsTest, EndsOfTheRangesAndTheDetailTruncation) {
    struct Case {
        float detail, strength, sensitivity;
        DerivedParams expected;
    };
    const Case cases[] = {
        {2, 0, 100, {0, 0.0f, 0.0f, 0.0f, false}},  // 0.8 truncated; no edge weights; no falloff
        {3, 100, 0, {1, 1.0f, 1.0f, 1.0f, false}},  // 1.2 truncated
        {100, 50, 40, {40, 0.375f, 0.4936862f, 0.2304f, false}},
    };
    const CorvaneDefinitions defined;
    for (const Case& c : cases) {
        std::unique_ptr<ResizeMethod> settings = defined.owner.Create();
        // Every value starts as Generic's, so only the three overwritten ones differ. The third
        // case shows detail 100 giving 40 while Generic's weights stay unchanged.
        settings->AppendCopiesOf(*defined.presets.front(), kCorvaneSettingCount);
        settings->GetValueAt(kCorvaneDetail)->SetValue(c.detail);
        settings->GetValueAt(kCorvaneStrength)->SetValue(c.strength);
        settings->GetValueAt(kCorvaneSensitivity)->SetValue(c.sensitivity);
        ExpectDerived(Derive(*settings), c.expected, "detail " + std::to_string(c.detail));
    }
}

// Numbers outside a setting's range (never from the parser, which limits them) are taken at the range's end
// rather than overflowing the detail's conversion to an integer.
TEST(CorvaneSettingsTest, NumbersBeyondTheRangeCountAsItsEnds) {
    const CorvaneDefinitions defined;
    std::unique_ptr<ResizeMethod> settings = defined.owner.Create();
    settings->AppendCopiesOf(*defined.presets.front(), kCorvaneSettingCount);
    settings->GetValueAt(kCorvaneDetail)->SetValue(1e30f);
    settings->GetValueAt(kCorvaneStrength)->SetValue(-7);
    settings->GetValueAt(kCorvaneSensitivity)->SetValue(250);
    // Detail 1e30 gives 40, as detail 100 does. Strength -7 gives weights of 0, as strength 0
    // does. Sensitivity 250 gives no falloff, as 100 does.
    ExpectDerived(Derive(*settings), {40, 0.0f, 0.0f, 0.0f, false}, "out of range");
}

TEST(CorvaneSettingsTest, AntiAliasingFollowsTheCheckBoxAndItsDefinedState) {
    const CorvaneDefinitions defined;
    std::unique_ptr<ResizeMethod> settings = defined.owner.Create();
    settings->AppendCopiesOf(defined.Preset("Text"), kCorvaneSettingCount);
    EXPECT_TRUE(Derive(*settings).antiAlias);
    settings->ParseSettings("-aa 0");
    EXPECT_FALSE(Derive(*settings).antiAlias);
    settings->ParseSettings("-aa 1");
    // The box is still ticked, yet marking the value as off turns anti-aliasing off. It follows
    // the value only while the value's defined state is on.
    settings->GetValueAt(kCorvaneAntiAlias)->SetDefined(SettingValue::kOff);
    EXPECT_FALSE(Derive(*settings).antiAlias);
}

}  // namespace
