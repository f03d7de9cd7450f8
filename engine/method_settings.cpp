/*
 * Reads, compares and copies a method's setting values by position or by the descriptors' short
 * keys. Every lookup goes through GetValueAt, so an index past the end or an unknown key gives
 * null, 0.0 or false rather than failing. Group sizes come from the descriptors' group-head flags.
 */
#include "engine/method_settings.h"

#include "engine/setting_info.h"

MethodSettings::~MethodSettings() = default;

SettingValue* MethodSettings::GetValueAt(std::uint32_t index) const {
    return index < m_values.size() ? m_values[index].get() : nullptr;
}

void MethodSettings::AppendValue(std::unique_ptr<SettingValue> value) { m_values.push_back(std::move(value)); }

void MethodSettings::AppendCopiesOf(const MethodSettings& source, std::uint32_t count) {
    // Stops at the smaller of count and the source's size; each value is copy-constructed into a
    // new SettingValue.
    for (std::uint32_t i = 0; i < count && i < source.GetValueCount(); ++i)
        AppendValue(std::make_unique<SettingValue>(*source.m_values[i]));
}

bool MethodSettings::IsValueDefined(std::uint32_t index) const {
    const SettingValue* value = GetValueAt(index);
    return value && value->IsDefined();
}

float MethodSettings::GetValue(std::uint32_t index) const {
    const SettingValue* value = GetValueAt(index);
    return value ? value->GetValue() : 0.0f;
}

bool MethodSettings::GetBoolValue(std::uint32_t index) const {
    const SettingValue* value = GetValueAt(index);
    return value && value->IsOn();
}

// The first match wins when keys repeat, and values without a descriptor are skipped. No match
// returns the count, which GetValueAt turns into null, so the ByKey accessors give 0.0 or false.
std::uint32_t MethodSettings::FindShortKey(const wxString& key) const {
    for (std::uint32_t i = 0; i < GetValueCount(); ++i) {
        const SettingInfo* info = m_values[i]->GetInfo();
        if (info && info->GetShortKey().IsSameAs(key, false))
            return i;
    }
    return GetValueCount();
}

float MethodSettings::GetValueByKey(const wxString& key) const { return GetValue(FindShortKey(key)); }

bool MethodSettings::GetBoolValueByKey(const wxString& key) const { return GetBoolValue(FindShortKey(key)); }

// Going through Set lets the value run its change hook; an index past the end is ignored.
void MethodSettings::SetValue(std::uint32_t index, const SettingValue& source) {
    if (SettingValue* value = GetValueAt(index))
        value->Set(source.GetDefinedState(), source.GetValue());
}

bool MethodSettings::HasSameValues(const MethodSettings& other) const {
    if (GetValueCount() != other.GetValueCount())
        return false;
    for (std::uint32_t i = 0; i < GetValueCount(); ++i)
        if (!m_values[i]->Equals(*other.m_values[i]))
            return false;
    return true;
}

std::uint32_t MethodSettings::GetGroupSize(std::uint32_t index) const {
    const SettingValue* head = GetValueAt(index);
    if (!head || !head->GetInfo() || !head->GetInfo()->HeadsGroup())
        return 0;
    std::uint32_t size = 0;
    // Counts the values after the head until the next group head, a value without a descriptor, or
    // the end. With heads at 2 and 5, index 2 gives 2.
    for (std::uint32_t i = index + 1; i < GetValueCount(); ++i) {
        const SettingInfo* info = m_values[i]->GetInfo();
        if (!info || info->HeadsGroup())
            break;
        ++size;
    }
    return size;
}
