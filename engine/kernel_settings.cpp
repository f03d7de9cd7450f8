/*
 * Keeps one static table of the three kernel settings, translates its labels once, and gives each
 * kernel method pointers into that table plus two presets of its own.
 */
#include "engine/kernel_settings.h"

#include "foundation/i18n/translate.h"

namespace {

// One table serves all nine kernel methods; its labels are translated by the first method registered.
SettingInfo g_kernelSettings[] = {
    {1, "Unsharp masking", kSettingSwitch, -1, 1, "nousm", "disable-unsharpmasking"},
    {1, "Intensity", kSettingValue, 0, 5, "in", "intensity"},
    {1, "Radius", kSettingValue, 0, 10, "ra", "radius"},
};
bool g_labelsTranslated = false;

// A preset in which every setting has the same defined state.
std::unique_ptr<MethodPreset> MakePreset(const ResizeMethod& method, const char* name, std::uint8_t defined,
                                         const float (&values)[3]) {
    auto preset = std::make_unique<MethodPreset>(method.GetMethodIndex(), Translate(name));
    for (std::size_t i = 0; i < std::size(g_kernelSettings); ++i)
        preset->AppendValue(std::make_unique<SettingValue>(&g_kernelSettings[i], values[i], defined));
    return preset;
}

}  // namespace

void DefineKernelSettings(const ResizeMethod& method, ResizeMethod::SettingInfoList& infos,
                          ResizeMethod::PresetList& presets) {
    // Only the first call translates, so labels are never translated twice however many methods
    // define their settings.
    if (!g_labelsTranslated) {
        for (SettingInfo& info : g_kernelSettings)
            info.TranslateLabel();
        g_labelsTranslated = true;
    }
    for (const SettingInfo& info : g_kernelSettings)
        infos.push_back(&info);
    // Values follow the table order of switch, intensity and radius; the two presets differ only
    // in the switch, 1 and on against 0 and off, with intensity 1 and radius 2.5 in both.
    presets.push_back(MakePreset(method, "With Unsharp masking", SettingValue::kOn, {1.0f, 1.0f, 2.5f}));
    presets.push_back(MakePreset(method, "Without Unsharp masking", SettingValue::kOff, {0.0f, 1.0f, 2.5f}));
}
