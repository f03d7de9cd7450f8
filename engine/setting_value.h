// One setting's value: the number, whether it is in effect, and the descriptor it belongs to. The setting
// widgets of the method panel derive from it and hear of changes through OnChanged.
#pragma once

#include <cstdint>

struct SettingInfo;

class SettingValue {
public:
    // The states of the defined flag. Methods and presets hold Off or On; the method view stores Mixed in
    // the copies that feed its widgets when the selected documents disagree.
    static constexpr std::uint8_t kOff = 0;
    static constexpr std::uint8_t kOn = 1;
    static constexpr std::uint8_t kMixed = 2;

    // For the derived widgets, which call Init later.
    SettingValue() = default;
    SettingValue(const SettingInfo* info, float value, std::uint8_t defined)
        : m_defined(defined), m_value(value), m_info(info) {}
    SettingValue(const SettingValue& other) = default;
    SettingValue& operator=(const SettingValue&) = delete;
    virtual ~SettingValue() = default;

    // Called by Set with the new defined flag; nothing here.
    virtual void OnChanged(std::uint8_t defined);

    // Sets descriptor, value and flag without notification.
    void Init(const SettingInfo* info, float value, std::uint8_t defined);
    // Two values not in effect are equal whatever their numbers; otherwise flag and number must match.
    bool Equals(const SettingValue& other) const;
    // Stores flag and number, then notifies.
    void Set(std::uint8_t defined, float value);
    // Store one field without notification.
    void SetValue(float value) { m_value = value; }
    void SetDefined(std::uint8_t defined) { m_defined = defined; }

    bool IsDefined() const { return m_defined != kOff; }
    // Defined and its number truncated toward zero is 1: a switch or check box that is on.
    bool IsOn() const;
    std::uint8_t GetDefinedState() const { return m_defined; }
    float GetValue() const { return m_value; }
    const SettingInfo* GetInfo() const { return m_info; }

private:
    std::uint8_t m_defined = kOff;
    float m_value = 0.0f;
    const SettingInfo* m_info = nullptr;
};
