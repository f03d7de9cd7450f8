/*
 * Holds one setting's number, its defined flag and its descriptor; Set stores both and then calls
 * the OnChanged hook, which does nothing here.
 */
#include "engine/method_setting_value.h"

#include <cmath>

void ovMethodSettingValue::OnChanged(std::uint8_t) {}

void ovMethodSettingValue::Init(const FilterSettingInfo* info, float value, std::uint8_t defined) {
    info_ = info;
    value_ = value;
    defined_ = defined;
}

// Two undefined values are equal whatever their numbers hold.
bool ovMethodSettingValue::Equals(const ovMethodSettingValue& other) const {
    if (!IsDefined() && !other.IsDefined())
        return true;
    return defined_ == other.defined_ && value_ == other.value_;
}

void ovMethodSettingValue::Set(std::uint8_t defined, float value) {
    defined_ = defined;
    value_ = value;
    OnChanged(defined);
}

bool ovMethodSettingValue::IsOn() const { return IsDefined() && std::trunc(value_) == 1.0f; }
