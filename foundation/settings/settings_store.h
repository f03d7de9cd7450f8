// The application's keyed settings: entries of the product's preference file addressed by the index of
// their key in the application's table of keys. Reads come from the parsed file, writes reach the disk at
// once (see config_scope.h).
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "foundation/settings/config_scope.h"

class SettingsStore {
public:
    // keys: keyCount key names, which must outlive the store. names: the files (see SettingsNames); the
    // constructor makes them the names of every later access.
    SettingsStore(const char* const* keys, std::uint32_t keyCount, const SettingsNames& names);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::uint32_t GetKeyCount() const { return m_keyCount; }
    // The key of an index, or nullptr for an index of keyCount or more.
    const char* GetKey(std::uint32_t index) const { return index < m_keyCount ? m_keys[index] : nullptr; }

    // Reads the entry of a key index into out (as ReadScopeString); an index of keyCount or more reads
    // nothing and gives false.
    bool ReadString(std::uint32_t index, wxString& out, const wxString& def = wxString()) const;
    // Writes the entry of a key index; an index of keyCount or more writes nothing (false).
    bool WriteString(std::uint32_t index, const wxString& value);
    // Reads a boolean entry into value; true when it exists (a missing one leaves value as it is).
    bool ReadBool(std::uint32_t index, bool& value) const;
    bool WriteBool(std::uint32_t index, bool value);

    // Entries of the product's file named by their key rather than an index.
    bool ReadStringByKey(const wxString& key, wxString& out, const wxString& def = wxString()) const;
    bool WriteStringByKey(const wxString& key, const wxString& value);

private:
    const char* const* m_keys;
    std::uint32_t m_keyCount;
};
