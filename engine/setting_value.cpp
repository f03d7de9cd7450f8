/*
 * Holds one setting's number, defined flag and descriptor; only Set notifies derived widgets,
 * after both fields are stored.
 */
#include "engine/setting_value.h"

#include <cmath>

void SettingValue::OnChanged(std::uint8_t) {}

void SettingValue::Init(const SettingInfo* info, float value, std::uint8_t defined) {
    m_info = info;
    m_value = value;
    m_defined = defined;
}

bool SettingValue::Equals(const SettingValue& other) const {
    // Two values out of effect match whatever their numbers; Mixed counts as defined.
    if (!IsDefined() && !other.IsDefined())
        return true;
    return m_defined == other.m_defined && m_value == other.m_value;
}

void SettingValue::Set(std::uint8_t defined, float value) {
    m_defined = defined;
    m_value = value;
    OnChanged(defined);
}

// Truncation makes 1.5 count as on and 0.9 as off.
bool SettingValue::IsOn() const { return IsDefined() && std::trunc(m_value) == 1.0f; }
