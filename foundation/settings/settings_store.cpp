/*
 * Turns a key index into its name through the table given to the constructor and passes each read
 * or write to the product scope's string or boolean functions; the by-key methods skip the table
 * and name the entry directly.
 */
#include "foundation/settings/settings_store.h"

SettingsStore::SettingsStore(const char* const* keys, std::uint32_t keyCount, const SettingsNames& names)
    : m_keys(keys), m_keyCount(keyCount) {
    SetSettingsNames(names);
}

bool SettingsStore::ReadString(std::uint32_t index, wxString& out, const wxString& def) const {
    // An index of keyCount or more gives a null key, and the && stops before any read, so the
    // result is false and out is left as it is.
    const char* key = GetKey(index);
    return key && ReadProductString(key, out, def);
}

bool SettingsStore::WriteString(std::uint32_t index, const wxString& value) {
    const char* key = GetKey(index);
    return key && WriteProductString(key, value);
}

bool SettingsStore::ReadBool(std::uint32_t index, bool& value) const {
    const char* key = GetKey(index);
    return key && ReadScopeBool(kScopeProduct, key, value);
}

bool SettingsStore::WriteBool(std::uint32_t index, bool value) {
    const char* key = GetKey(index);
    return key && WriteScopeBool(kScopeProduct, key, value);
}

bool SettingsStore::ReadStringByKey(const wxString& key, wxString& out, const wxString& def) const {
    return ReadProductString(key, out, def);
}

bool SettingsStore::WriteStringByKey(const wxString& key, const wxString& value) {
    return WriteProductString(key, value);
}
