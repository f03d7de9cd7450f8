/*
 * Builds the descriptors and built-in presets of the method and turns stored setting values into
 * engine parameters. DefineCorvaneSettings hands out pointers into one static descriptor table,
 * whose labels are translated on the first call only, and makes fresh presets on each call.
 * ApplyCorvaneSettings clamps each value it reads to its descriptor's range before any arithmetic.
 * Only detail, strength, sensitivity and anti-aliasing reach the params here.
 */
#include "engine/corvane/corvane_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/corvane/corvane_params.h"
#include "foundation/i18n/translate.h"

namespace {

// Indexed by CorvaneSetting, so the rows must keep the enum's order; the min and max columns are
// the ranges that ValueInRange clamps to.
SettingInfo g_corvaneSettings[kCorvaneSettingCount] = {
    {1, "Unsharp masking", kSettingSwitch, -1, 1, "nousm", "disable-unsharpmasking"},
    {1, "Intensity", kSettingValue, 0, 5, "in", "intensity"},
    {1, "Radius", kSettingValue, 0, 10, "ra", "radius"},
    {1, "Fine-tuning", kSettingHeading, -1, 1, "", ""},
    {1, "Artificial detail", kSettingValue, 0, 100, "de", "detail"},
    {1, "Strength", kSettingValue, 0, 100, "st", "strength"},
    {1, "Sensitivity", kSettingValue, 0, 100, "se", "sensitivity"},
    {1, "Use anti-aliasing", kSettingCheckBox, 0, 1, "aa", "anti-aliasing"},
};
// Set once the table's labels are translated, so that later calls do not translate them again.
bool g_labelsTranslated = false;

// values holds one number per setting, in CorvaneSetting order, heading and check box included.
struct BuiltInPreset {
    const char* name;
    float values[kCorvaneSettingCount];
};

// Every built-in preset sharpens; only "Text" smooths staircases and adds no detail.
constexpr BuiltInPreset kBuiltInPresets[] = {
    {"Generic", {1.0f, 1.0f, 2.5f, 1.0f, 5.0f, 50.0f, 40.0f, 0.0f}},
    {"Photo - Regular", {1.0f, 2.0f, 2.0f, 1.0f, 10.0f, 50.0f, 40.0f, 0.0f}},
    {"Photo - Detailed", {1.0f, 2.5f, 3.0f, 1.0f, 5.0f, 65.0f, 60.0f, 0.0f}},
    {"Photo - Soft", {1.0f, 1.0f, 2.0f, 1.0f, 5.0f, 30.0f, 35.0f, 0.0f}},
    {"Photo - Portrait", {1.0f, 2.25f, 2.75f, 1.0f, 15.0f, 75.0f, 65.0f, 0.0f}},
    {"Photo - Grained", {1.0f, 1.5f, 1.75f, 1.0f, 30.0f, 40.0f, 25.0f, 0.0f}},
    {"Graphics - Regular", {1.0f, 1.0f, 2.5f, 1.0f, 10.0f, 75.0f, 70.0f, 0.0f}},
    {"Graphics - Strong Edges", {1.0f, 2.25f, 2.75f, 1.0f, 10.0f, 90.0f, 85.0f, 0.0f}},
    {"Text", {1.0f, 3.0f, 3.5f, 1.0f, 0.0f, 100.0f, 100.0f, 1.0f}},
};

// Each value points at its descriptor in g_corvaneSettings and is marked kOn.
std::unique_ptr<MethodPreset> MakePreset(const ResizeMethod& method, const BuiltInPreset& entry) {
    auto preset = std::make_unique<MethodPreset>(method.GetMethodIndex(), Translate(entry.name));
    for (std::uint32_t i = 0; i < kCorvaneSettingCount; ++i)
        preset->AppendValue(std::make_unique<SettingValue>(&g_corvaneSettings[i], entry.values[i], SettingValue::kOn));
    return preset;
}

// The value limited to its setting's range, so that no stored number can take the arithmetic below out of
// its domain.
float ValueInRange(const MethodSettings& settings, CorvaneSetting index) {
    const SettingInfo& info = g_corvaneSettings[index];
    // A stored detail of 150 becomes 100, and one of -3 becomes 0.
    return std::clamp(settings.GetValueByKey(info.shortKey), info.min, info.max);
}

// x + (x^2 - x) / 2: a curve through 0 and 1 that bends the settings' percentages.
float Bend(float x) { return x + 0.5f * (x * x - x); }

}  // namespace

void DefineCorvaneSettings(const ResizeMethod& method, ResizeMethod::SettingInfoList& infos,
                           ResizeMethod::PresetList& presets) {
    if (!g_labelsTranslated) {
        for (SettingInfo& info : g_corvaneSettings)
            info.TranslateLabel();
        g_labelsTranslated = true;
    }
    for (const SettingInfo& info : g_corvaneSettings)
        infos.push_back(&info);
    for (const BuiltInPreset& entry : kBuiltInPresets)
        presets.push_back(MakePreset(method, entry));
}

void ApplyCorvaneSettings(const MethodSettings& settings, CorvaneParams& params) {
    // The value is truncated toward zero: 100 gives 40, 50 gives 20 and 5 gives 2.
    params.detail = static_cast<std::int32_t>(0.4f * ValueInRange(settings, kCorvaneDetail));

    // Strength 50 gives 0.5 and then Bend(0.5) = 0.375; the gradient weight is the mean of 0.375
    // and its square root 0.612, about 0.494.
    const float laplace = Bend(0.01f * ValueInRange(settings, kCorvaneStrength));
    params.laplaceWeight = laplace;
    params.gradientWeight = static_cast<float>(0.5 * (double{laplace} + std::sqrt(double{laplace})));

    // Higher sensitivity gives a smaller falloff. Sensitivity 40 gives 0.6, Bend gives 0.48 and
    // the square 0.2304; sensitivity 100 gives 0.
    const float falloff = Bend(1.0f - 0.01f * ValueInRange(settings, kCorvaneSensitivity));
    params.windowFalloff = falloff * falloff;

    // Read as a bool with no range clamp.
    params.antiAlias = settings.GetBoolValueByKey(g_corvaneSettings[kCorvaneAntiAlias].shortKey);
}
