/*
 * Supplies each kernel method's settings, ID, display name and key from its kernel-table entry,
 * and builds the nine method objects in the order RegisterResizeMethods registers them, which
 * fixes their method indexes.
 */
#include "engine/kernel_methods.h"

#include "engine/kernel_settings.h"
#include "foundation/i18n/translate.h"

void StandardKernelMethod::DefineSettings(SettingInfoList& infos, PresetList& presets) {
    DefineKernelSettings(*this, infos, presets);
}

// Four ID characters become one number, the first character highest: 'a','b','c','d' give
// 0x61626364; reading them as unsigned char stops a high byte from sign-extending.
std::uint32_t StandardKernelMethod::GetMethodId() const {
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i)
        id = id << 8 | static_cast<unsigned char>(m_kernel.methodId[i]);
    return id;
}

wxString StandardKernelMethod::GetDisplayName() const {
    return m_kernel.translatedName ? Translate(m_kernel.displayName) : wxString(m_kernel.displayName);
}

wxString StandardKernelMethod::GetKey() const { return m_kernel.key; }

// Changing this order changes every kernel method's index, since the registry's position is the
// index.
std::vector<std::unique_ptr<StandardKernelMethod>> CreateKernelMethods() {
    std::vector<std::unique_ptr<StandardKernelMethod>> methods;
    methods.push_back(std::make_unique<NearestNeighbourMethod>());
    methods.push_back(std::make_unique<BilinearMethod>());
    methods.push_back(std::make_unique<HermiteMethod>());
    methods.push_back(std::make_unique<BellMethod>());
    methods.push_back(std::make_unique<MitchellMethod>());
    methods.push_back(std::make_unique<CatmullRomMethod>());
    methods.push_back(std::make_unique<BSplineMethod>());
    methods.push_back(std::make_unique<BicubicMethod>());
    methods.push_back(std::make_unique<LanczosMethod>());
    return methods;
}
