// The static description of one setting of a resize method: what the method panel shows for it, its range
// and the keys under which the settings string names it.
#pragma once

#include <cstdint>
#include <wx/string.h>

// What a setting is. A switch or a heading heads the run of values and check boxes that follows it.
enum SettingType : std::uint8_t {
    kSettingSwitch = 0,  // on/off, heads a group: on is defined with 1.0, off not defined with 0.0
    kSettingHeading = 1,  // a caption over a group; carries no value
    kSettingValue = 2,  // a number in [min, max]
    kSettingCheckBox = 3,  // on/off as the number 0.0 or 1.0
};

// One descriptor. A method keeps its descriptors in one static table, in the order the method panel shows
// them; the label is translated once, at start-up, into a string the descriptor owns.
struct SettingInfo {
    std::uint8_t visible;  // the method panel builds a widget only when nonzero
    wxString label;  // translated display label; empty until TranslateLabel
    std::uint8_t type;  // SettingType
    float min;  // smallest accepted value
    float max;  // largest accepted value
    const char* shortKey;  // "-" + this names the setting in the settings string
    const char* longKey;  // "--" + this is accepted too
    const char* englishLabel;  // the label's translation key

    SettingInfo(std::uint8_t visible, const char* englishLabel, std::uint8_t type, float min, float max,
                const char* shortKey, const char* longKey)
        : visible(visible),
          type(type),
          min(min),
          max(max),
          shortKey(shortKey),
          longKey(longKey),
          englishLabel(englishLabel) {}

    // The keys as strings; empty when the key is null.
    wxString GetShortKey() const;
    wxString GetLongKey() const;

    // Fills label with the translation of englishLabel in the current language.
    void TranslateLabel();
    // Whether the setting heads a group (a switch or a heading).
    bool HeadsGroup() const { return type == kSettingSwitch || type == kSettingHeading; }
};
