// The values of one method's settings (the base of every ResizeMethod) and a named preset of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "engine/setting_value.h"

class MethodSettings {
public:
    explicit MethodSettings(std::int32_t methodIndex = 0) : m_methodIndex(methodIndex) {}
    MethodSettings(const MethodSettings&) = delete;
    MethodSettings& operator=(const MethodSettings&) = delete;
    virtual ~MethodSettings();

    // The method's position in the registry and in the process-wide descriptor and preset lists.
    std::int32_t GetMethodIndex() const { return m_methodIndex; }
    void SetMethodIndex(std::int32_t index) { m_methodIndex = index; }

    // The values, one per descriptor of the method and in the same order.
    std::uint32_t GetValueCount() const { return static_cast<std::uint32_t>(m_values.size()); }
    // The value at an index, or null at or beyond the count.
    SettingValue* GetValueAt(std::uint32_t index) const;
    void AppendValue(std::unique_ptr<SettingValue> value);
    // Appends a copy of every value below count (or all of them, when fewer).
    void AppendCopiesOf(const MethodSettings& source, std::uint32_t count);

    // Accessors by index; an index at or beyond the count gives false or 0.0.
    bool IsValueDefined(std::uint32_t index) const;
    float GetValue(std::uint32_t index) const;
    // Defined and its value truncated toward zero is 1.
    bool GetBoolValue(std::uint32_t index) const;
    // By the short key, ignoring case, of the method's descriptors; 0.0 or false when no setting has it.
    float GetValueByKey(const wxString& key) const;
    bool GetBoolValueByKey(const wxString& key) const;

    // The value at index (below the count) takes the source's flag and number, with notification.
    void SetValue(std::uint32_t index, const SettingValue& source);
    // Same count and every pair Equals.
    bool HasSameValues(const MethodSettings& other) const;
    // For a switch or heading at index: how many values or check boxes follow it directly; else 0.
    std::uint32_t GetGroupSize(std::uint32_t index) const;

    // The settings string: "-key" tokens in the order of the settings ("-nousm -in 1 -ra 2.5").
    wxString ToSettingsString() const;
    // Stores the values a settings string gives; a string the parser rejects changes nothing.
    void ParseSettings(const wxString& text);

private:
    std::uint32_t FindShortKey(const wxString& key) const;
    void ApplySwitch(std::uint32_t index, bool off);
    void ApplyNumber(std::uint32_t index, const wxString& text);

    std::int32_t m_methodIndex;
    std::vector<std::unique_ptr<SettingValue>> m_values;
};

// A named set of values of one method. Custom presets are the "Custom-made" entry and those kept in the
// preference files.
class MethodPreset : public MethodSettings {
public:
    explicit MethodPreset(std::int32_t methodIndex, const wxString& name = wxString(), bool custom = false)
        : MethodSettings(methodIndex), m_name(name), m_custom(custom) {}

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    bool IsCustom() const { return m_custom; }
    void SetCustom(bool custom) { m_custom = custom; }

private:
    wxString m_name;
    bool m_custom;
};
