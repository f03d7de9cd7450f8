// Custom presets: the user's own presets of a method, kept in the product's preference file as one group
// per preset, "Custom presets/<method key>/<preset name>", holding the settings string as "Settings".
#include <wx/fileconf.h>

#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_scope.h"

namespace {

const char kSettingsEntry[] = "Settings";

// The group of a method's custom presets; empty when the method has no key to store them under.
wxString MethodGroup(const ResizeMethod& method) {
    const wxString key = method.GetKey();
    return key.empty() ? wxString() : "/Custom presets/" + key;
}

bool IsReservedName(const wxString& name) {
    return name.IsSameAs(kCustomMadePresetName, false) || name.IsSameAs(Translate(kCustomMadePresetName), false);
}

bool HasControlCharacter(const wxString& name) {
    for (const wxUniChar c : name)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A new preset of the method with every value defined as 0.0, so that settings a stored string leaves out
// come back as 0.0 and in effect.
std::unique_ptr<MethodPreset> MakeZeroPreset(const ResizeMethod& method, const wxString& name) {
    auto preset = std::make_unique<MethodPreset>(method.GetMethodIndex(), name, true);
    for (const SettingInfo* info : ResizeMethod::GetSettingInfos(method.GetMethodIndex()))
        preset->AppendValue(std::make_unique<SettingValue>(info, 0.0f, SettingValue::kOn));
    return preset;
}

// Custom presets go before "Custom-made", the last entry (or first into an empty list).
void InsertBeforeCustomMade(ResizeMethod::PresetList& presets, std::unique_ptr<MethodPreset> preset) {
    presets.insert(presets.empty() ? presets.end() : presets.end() - 1, std::move(preset));
}

}  // namespace

bool ResizeMethod::IsAcceptablePresetName(const wxString& name) {
    return !name.empty() && !name.StartsWith(".") && name.find_first_of("/\\") == wxString::npos &&
           !HasControlCharacter(name) && !IsReservedName(name);
}

bool ResizeMethod::AddCustomPreset(const ResizeMethod& method, std::unique_ptr<MethodPreset> preset) {
    if (!IsAcceptablePresetName(preset->GetName()))
        return false;
    preset->SetCustom(true);
    InsertBeforeCustomMade(PresetsOf(method), std::move(preset));
    return true;
}

bool ResizeMethod::SaveCustomPreset(const ResizeMethod& method, const MethodPreset& preset) {
    const wxString group = MethodGroup(method);
    if (group.empty() || !IsAcceptablePresetName(preset.GetName()))
        return false;
    const ProductConfig config = OpenProductConfig();
    if (!config)
        return false;
    return config->Write(group + "/" + preset.GetName() + "/" + kSettingsEntry, preset.ToSettingsString()) &&
           config.Commit();
}

void ResizeMethod::DeleteCustomPreset(const ResizeMethod& method, std::uint32_t index) {
    PresetList& presets = PresetsOf(method);
    // The last entry is "Custom-made", which every method keeps. Counted as a size: index + 1 wraps in 32 bits.
    if (std::size_t{index} + 1 >= presets.size() || !presets[index]->IsCustom())
        return;
    const wxString group = MethodGroup(method);
    const wxString& name = presets[index]->GetName();
    if (!group.empty() && IsAcceptablePresetName(name)) {
        if (const ProductConfig config = OpenProductConfig()) {
            config->DeleteGroup(group + "/" + name);
            config.Commit();
        }
    }
    presets.erase(presets.begin() + index);
}

void ResizeMethod::ReadCustomPresets(const ResizeMethod& method) {
    const wxString group = MethodGroup(method);
    if (group.empty())
        return;
    const ProductConfig config = OpenProductConfig();
    if (!config || !config->HasGroup(group))
        return;
    config->SetPath(group);
    wxString name;
    long cookie = 0;
    for (bool more = config->GetFirstGroup(name, cookie); more; more = config->GetNextGroup(name, cookie)) {
        wxString settings;
        if (!IsAcceptablePresetName(name) || !config->Read(name + "/" + kSettingsEntry, &settings))
            continue;
        std::unique_ptr<MethodPreset> preset = MakeZeroPreset(method, name);
        preset->ParseSettings(settings);
        InsertBeforeCustomMade(PresetsOf(method), std::move(preset));
    }
}
