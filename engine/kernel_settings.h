// The settings and presets shared by the nine kernel methods: unsharp masking as a switch with its
// intensity and radius, and the presets "With Unsharp masking" and "Without Unsharp masking".
#pragma once

#include "engine/resize_method.h"

// Indexes of the three settings in a kernel method's values.
enum KernelSetting : std::uint32_t {
    kKernelSettingNoUnsharpMask = 0,  // switch "nousm": on (defined) means unsharp masking is applied
    kKernelSettingIntensity = 1,  // "in", 0..5
    kKernelSettingRadius = 2,  // "ra", 0..10
};

// The kernel methods' ResizeMethod::DefineSettings: appends the three descriptors and the two presets.
void DefineKernelSettings(const ResizeMethod& method, ResizeMethod::SettingInfoList& infos,
                          ResizeMethod::PresetList& presets);
