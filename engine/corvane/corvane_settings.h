// The eight settings of the Corvane method, its nine built-in presets, and what the settings mean to the
// engine.
#pragma once

#include <cstdint>

#include "engine/resize_method.h"

class CorvaneParams;

// Indexes of the settings in a Corvane method's values, in the order the method panel shows them.
enum CorvaneSetting : std::uint32_t {
    kCorvaneUnsharpMask = 0,  // switch "nousm": on (defined) means the output is sharpened
    kCorvaneIntensity = 1,  // "in", 0..5
    kCorvaneRadius = 2,  // "ra", 0..10
    kCorvaneFineTuning = 3,  // heading over the four below; its value has no effect
    kCorvaneDetail = 4,  // "de", artificial detail 0..100
    kCorvaneStrength = 5,  // "st", 0..100: the edge analysis's weights
    kCorvaneSensitivity = 6,  // "se", 0..100: the falloff of the local range window
    kCorvaneAntiAlias = 7,  // check box "aa"
    kCorvaneSettingCount = 8,
};

// The Corvane ResizeMethod::DefineSettings: appends the eight descriptors and the nine built-in presets, "Generic"
// first. The first call translates the labels.
void DefineCorvaneSettings(const ResizeMethod& method, ResizeMethod::SettingInfoList& infos,
                           ResizeMethod::PresetList& presets);

// Sets the engine's edge weights, window falloff, anti-aliasing and artificial detail from the settings.
void ApplyCorvaneSettings(const MethodSettings& settings, CorvaneParams& params);
