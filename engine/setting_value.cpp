#include "engine/setting_value.h"

#include <cmath>

void SettingValue::OnChanged(std::uint8_t) {}

void SettingValue::Init(const SettingInfo* info, float value, std::uint8_t defined) {
    info_ = info;
    value_ = value;
    defined_ = defined;
}

bool SettingValue::Equals(const SettingValue& other) const {
    if (!IsDefined() && !other.IsDefined())
        return true;
    return defined_ == other.defined_ && value_ == other.value_;
}

void SettingValue::Set(std::uint8_t defined, float value) {
    defined_ = defined;
    value_ = value;
    OnChanged(defined);
}

bool SettingValue::IsOn() const { return IsDefined() && std::trunc(value_) == 1.0f; }
