#include "engine/kernel_settings.h"

#include "foundation/i18n/translate.h"

namespace {

// One table serves all nine kernel methods; its labels are translated by the first method registered.
SettingInfo s_kernelSettings[] = {
    {1, "Unsharp masking", kSettingSwitch, -1, 1, "nousm", "disable-unsharpmasking"},
    {1, "Intensity", kSettingValue, 0, 5, "in", "intensity"},
    {1, "Radius", kSettingValue, 0, 10, "ra", "radius"},
};
bool s_labelsTranslated = false;

// A preset in which every setting has the same defined state.
std::unique_ptr<MethodPreset> MakePreset(const ResizeMethod& method, const char* name, std::uint8_t defined,
                                         const float (&values)[3]) {
    auto preset = std::make_unique<MethodPreset>(method.GetMethodIndex(), Translate(name));
    for (std::size_t i = 0; i < std::size(s_kernelSettings); ++i)
        preset->AppendValue(std::make_unique<SettingValue>(&s_kernelSettings[i], values[i], defined));
    return preset;
}

}  // namespace

void DefineKernelSettings(const ResizeMethod& method, ResizeMethod::SettingInfoList& infos,
                          ResizeMethod::PresetList& presets) {
    if (!s_labelsTranslated) {
        for (SettingInfo& info : s_kernelSettings)
            info.TranslateLabel();
        s_labelsTranslated = true;
    }
    for (const SettingInfo& info : s_kernelSettings)
        infos.push_back(&info);
    presets.push_back(MakePreset(method, "With Unsharp masking", SettingValue::kOn, {1.0f, 1.0f, 2.5f}));
    presets.push_back(MakePreset(method, "Without Unsharp masking", SettingValue::kOff, {0.0f, 1.0f, 2.5f}));
}
