#include "engine/method_settings.h"

#include "engine/filter_setting_info.h"

ovMethodSettings::~ovMethodSettings() = default;

ovMethodSettingValue* ovMethodSettings::GetValueAt(std::uint32_t index) const {
    return index < values_.size() ? values_[index].get() : nullptr;
}

void ovMethodSettings::AppendValue(std::unique_ptr<ovMethodSettingValue> value) { values_.push_back(std::move(value)); }

void ovMethodSettings::AppendCopiesOf(const ovMethodSettings& source, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && i < source.GetValueCount(); ++i)
        AppendValue(std::make_unique<ovMethodSettingValue>(*source.values_[i]));
}

bool ovMethodSettings::IsValueDefined(std::uint32_t index) const {
    const ovMethodSettingValue* value = GetValueAt(index);
    return value && value->IsDefined();
}

float ovMethodSettings::GetValue(std::uint32_t index) const {
    const ovMethodSettingValue* value = GetValueAt(index);
    return value ? value->GetValue() : 0.0f;
}

bool ovMethodSettings::GetBoolValue(std::uint32_t index) const {
    const ovMethodSettingValue* value = GetValueAt(index);
    return value && value->IsOn();
}

std::uint32_t ovMethodSettings::FindShortKey(const wxString& key) const {
    for (std::uint32_t i = 0; i < GetValueCount(); ++i) {
        const FilterSettingInfo* info = values_[i]->GetInfo();
        if (info && info->GetShortKey().IsSameAs(key, false))
            return i;
    }
    return GetValueCount();
}

float ovMethodSettings::GetValueByKey(const wxString& key) const { return GetValue(FindShortKey(key)); }

bool ovMethodSettings::GetBoolValueByKey(const wxString& key) const { return GetBoolValue(FindShortKey(key)); }

void ovMethodSettings::SetValue(std::uint32_t index, const ovMethodSettingValue& source) {
    if (ovMethodSettingValue* value = GetValueAt(index))
        value->Set(source.GetDefinedState(), source.GetValue());
}

bool ovMethodSettings::HasSameValues(const ovMethodSettings& other) const {
    if (GetValueCount() != other.GetValueCount())
        return false;
    for (std::uint32_t i = 0; i < GetValueCount(); ++i)
        if (!values_[i]->Equals(*other.values_[i]))
            return false;
    return true;
}

std::uint32_t ovMethodSettings::GetGroupSize(std::uint32_t index) const {
    const ovMethodSettingValue* head = GetValueAt(index);
    if (!head || !head->GetInfo() || !head->GetInfo()->HeadsGroup())
        return 0;
    std::uint32_t size = 0;
    for (std::uint32_t i = index + 1; i < GetValueCount(); ++i) {
        const FilterSettingInfo* info = values_[i]->GetInfo();
        if (!info || info->HeadsGroup())
            break;
        ++size;
    }
    return size;
}
