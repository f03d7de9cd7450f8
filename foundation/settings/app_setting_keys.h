// The application's keyed settings in the product's own file, by index (SettingsStore's key table).
// What each value means belongs to its users; the units are short unit names (GetUnitName).
#pragma once

#include <cstdint>

enum AppSettingKey : std::uint32_t {
    kSettingAutoPreview = 0,  // bool: automatic preview on
    kSettingOutputFormat = 1,  // text: the chosen output format
    kSettingOriginalPrintUnit = 2,  // text: unit of the original image's print size
    kSettingOriginalDensityUnit = 3,  // text: unit of the original image's resolution
    kSettingPixelUnit = 4,  // text: unit of the output pixel size
    kSettingPrintUnit = 5,  // text: unit of the output print size
    kSettingDensityUnit = 6,  // text: unit of the output resolution
    kSettingBatchWasOpen = 7,  // bool: a batch was open when the program closed
    kSettingBatchOutputDirLocation = 8,  // text: last output folder of the batch settings
    kAppSettingKeyCount = 9,
};

// The key names, indexed by AppSettingKey.
inline constexpr const char* kAppSettingKeys[kAppSettingKeyCount] = {
    "AutoPreview", "OutputFormat", "OriginalPrintUnit", "OriginalDensityUnit",    "PixelUnit",
    "PrintUnit",   "DensityUnit",  "BatchWasOpen",      "BatchOutputDirLocation",
};
