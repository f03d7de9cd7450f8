/*
 * Gives each kernel method its identity from its kernel-table entry, and builds one object of each
 * of the nine method classes.
 */
#include "engine/kernel_filters.h"

#include "engine/kernel_settings.h"
#include "foundation/i18n/translate.h"

void KernelMethodFilter::DefineSettings(SettingInfoList& infos, PresetList& presets) {
    DefineKernelSettings(*this, infos, presets);
}

// Packs the entry's four ID characters big-endian, the first in the top byte: 'a','b','c','d' give
// 0x61626364. The unsigned char cast keeps a byte above 0x7F from sign-extending over the bytes
// already shifted in.
std::uint32_t KernelMethodFilter::GetMethodId() const {
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i)
        id = id << 8 | static_cast<unsigned char>(kernel_.methodId[i]);
    return id;
}

wxString KernelMethodFilter::GetDisplayName() const {
    return kernel_.translatedName ? Translate(kernel_.displayName) : wxString(kernel_.displayName);
}

wxString KernelMethodFilter::GetKey() const { return kernel_.key; }

std::vector<std::unique_ptr<KernelMethodFilter>> CreateKernelMethods() {
    std::vector<std::unique_ptr<KernelMethodFilter>> methods;
    methods.push_back(std::make_unique<FilterNearest>());
    methods.push_back(std::make_unique<FilterBilinear>());
    methods.push_back(std::make_unique<FilterHermite>());
    methods.push_back(std::make_unique<FilterBell>());
    methods.push_back(std::make_unique<FilterMitchell>());
    methods.push_back(std::make_unique<FilterCatmullRom>());
    methods.push_back(std::make_unique<FilterBSpline>());
    methods.push_back(std::make_unique<FilterBicubic>());
    methods.push_back(std::make_unique<FilterLanczos>());
    return methods;
}
