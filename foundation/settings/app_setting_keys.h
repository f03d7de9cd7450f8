// The application's keyed settings in the product's own file, by index (SettingsStore's key table).
// What each value means belongs to its users; the units are short unit names (GetUnitName).
#pragma once

#include <cstdint>

enum AppSettingKey : std::uint32_t {
    SettingAutoPreview = 0,  // bool: automatic preview on
    SettingOutputFormat = 1,  // text: the chosen output format
    SettingOriginalPrintUnit = 2,  // text: unit of the original image's print size
    SettingOriginalDensityUnit = 3,  // text: unit of the original image's resolution
    SettingPixelUnit = 4,  // text: unit of the output pixel size
    SettingPrintUnit = 5,  // text: unit of the output print size
    SettingDensityUnit = 6,  // text: unit of the output resolution
    SettingBatchWasOpen = 7,  // bool: a batch was open when the program closed
    SettingBatchOutputDirLocation = 8,  // text: last output folder of the batch settings
    AppSettingKeyCount = 9,
};

// The key names, indexed by AppSettingKey.
inline constexpr const char* kAppSettingKeys[AppSettingKeyCount] = {
    "AutoPreview", "OutputFormat", "OriginalPrintUnit", "OriginalDensityUnit",    "PixelUnit",
    "PrintUnit",   "DensityUnit",  "BatchWasOpen",      "BatchOutputDirLocation",
};
