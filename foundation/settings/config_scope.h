// The preference files of the maker's programs (INI text through wxFileConfig) and the one way they are
// accessed: a file is parsed once and read from memory while it stays unchanged on disk; an edit made by
// another program (or by hand) between two accesses is seen, since it changes the file, and every write
// goes to disk at once.
//
// A scope names a file: "Common" is shared by all of the maker's programs, the suite's file by the
// programs of one suite, and the product's file is the program's own. The files lie in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), in a folder named after the maker:
// ~/.config/<vendor>/<name>.conf; a global file /etc/<name>.conf is read beneath it when it exists.
// Values are kept verbatim (no environment-variable expansion) as UTF-8; numbers always use "." as decimal
// separator, whatever the process's locale.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class wxFileConfig;
class SettingsFileConfig;

using ConfigScope = std::uint8_t;
inline constexpr ConfigScope kScopeCommon = 0;  // "Common", shared by the maker's programs
inline constexpr ConfigScope kScopeSuite = 1;  // the suite's file (none when the suite name is empty)
inline constexpr ConfigScope kScopeProduct = 2;  // the product's own file

// The names of the preference files, given by the application (the foundation knows no product).
struct SettingsNames {
    wxString vendor;  // the maker, "Quorbel": the folder of the files
    wxString product;  // the product's configuration name, "Orvale Professional"; when empty, the
                       // running application's name (wxApp::GetAppName) where there is one
    wxString suite;  // the suite's file name; empty when the product belongs to no suite
    wxString productGroup;  // the path of the product's settings inside its file; empty for "/"
};

// Sets the names every later access uses (SettingsStore's constructor does this).
void SetSettingsNames(const SettingsNames& names);
const SettingsNames& GetSettingsNames();

// The folder of the maker's files: the configuration folder followed by the vendor's name.
wxString GetSettingsFolder();

// A local file the toolkit cannot read safely (groups nested too deep, see config_text.h, a NUL byte, a size far
// beyond any the program writes, or no regular file, such as a FIFO or a folder) is renamed with this suffix
// before it is opened, and the program goes on with its defaults. When that name is taken (it is never replaced)
// or the folder is read-only, the file stays as it is, and is neither read nor written.
inline constexpr char kSetAsideSuffix[] = ".broken";
struct SetAsideSettingsFile {
    wxString path;
    wxString setAsidePath;
    bool moved = true;  // false: the file could not be renamed and stays, unused, where it is
};
// The unsafe files met since the last call, set aside or not, so that each is reported once.
std::vector<SetAsideSettingsFile> TakeSetAsideSettingsFiles();

// A settings file that is neither read nor written, because the chain of symbolic links it starts is not
// followed (one the system would not follow for this user, a loop, or one too long), with the translated message
// that says so. A file that is or leads to the null device is left unused too, but not noted: that is how a user
// keeps a program from keeping its settings.
struct UnusedSettingsFile {
    wxString path;
    wxString message;
};
// The files left unused since the last call, each once.
std::vector<UnusedSettingsFile> TakeUnusedSettingsFiles();

// A settings file whose last write failed, with the translated message that says so (and names a full disk).
struct SettingsWriteFailure {
    wxString path;
    wxString message;
};
// The files whose last write failed, each once, so that a program that writes its settings as it ends can tell
// the user in a window of its own. A later successful write drops its file from the list.
std::vector<SettingsWriteFailure> TakeSettingsWriteFailures();

// A new file configuration of that name over the local and the global file, UTF-8, without
// environment-variable expansion, writing numbers in the C locale; null for an empty name. An unsafe local
// file is set aside first (or left unread when it cannot be moved), an unsafe global file left out. The
// caller owns it; deleting it writes the file when something changed (into the maker's folder, which must
// exist by then).
std::unique_ptr<wxFileConfig> CreateFileConfig(const wxString& name);
// The product's file for a caller that reads or writes several entries at once: the parsed file that every
// access shares, at the path "/" (the product group is not applied). What was written reaches the disk when
// the handle goes, or at Commit; the maker's folder is made only then, and only when something changed, so
// that a program that only reads its settings never makes a folder or writes a file. Use it briefly: other
// accesses set their own path.
class ProductConfig {
public:
    ProductConfig();
    ~ProductConfig();
    ProductConfig(const ProductConfig&) = delete;
    ProductConfig& operator=(const ProductConfig&) = delete;

    wxFileConfig* operator->() const;
    wxFileConfig& operator*() const;
    explicit operator bool() const { return m_config != nullptr; }

    // Writes what changed now (as deleting the handle does); false on failure, which is noted and logged.
    bool Commit() const;

private:
    std::shared_ptr<SettingsFileConfig> m_config;
};
// The product's file. Empty when there is no product name.
ProductConfig OpenProductConfig();

// Reads a text entry into out; true when the entry exists. A missing entry (or a file that cannot be
// read) gives def, except that an empty def leaves out as it is.
bool ReadScopeString(ConfigScope scope, const wxString& key, wxString& out, const wxString& def = wxString());
// Writes a text entry; true when the file was written. A failure is noted (see TakeSettingsWriteFailures) and
// logged, once while the file's writes keep failing, and not at all when silent.
bool WriteScopeString(ConfigScope scope, const wxString& key, const wxString& value, bool silent = false);
// Reads a boolean entry (stored as 1 or 0) into value; true when it exists and is a number. A missing
// entry leaves value as it is, so the caller supplies the default.
bool ReadScopeBool(ConfigScope scope, const wxString& key, bool& value);
bool WriteScopeBool(ConfigScope scope, const wxString& key, bool value, bool silent = false);

inline bool ReadCommonString(const wxString& key, wxString& out, const wxString& def = wxString()) {
    return ReadScopeString(kScopeCommon, key, out, def);
}
inline bool ReadSuiteString(const wxString& key, wxString& out, const wxString& def = wxString()) {
    return ReadScopeString(kScopeSuite, key, out, def);
}
inline bool ReadProductString(const wxString& key, wxString& out, const wxString& def = wxString()) {
    return ReadScopeString(kScopeProduct, key, out, def);
}
inline bool WriteCommonString(const wxString& key, const wxString& value, bool silent = false) {
    return WriteScopeString(kScopeCommon, key, value, silent);
}
inline bool WriteSuiteString(const wxString& key, const wxString& value, bool silent = false) {
    return WriteScopeString(kScopeSuite, key, value, silent);
}
inline bool WriteProductString(const wxString& key, const wxString& value, bool silent = false) {
    return WriteScopeString(kScopeProduct, key, value, silent);
}

// The suite's name; true when it is not empty.
wxString GetSuiteScopeName();
bool HasSuiteName();

// "/Language" from the Common file; when missing or empty from the product's file; when still empty, def.
wxString ReadLanguageSetting(const wxString& def);
// Writes "/Language" into the Common file.
bool WriteLanguageSetting(const wxString& code, bool silent = false);

// "LastCheckForUpdate" and "LastAskedCheckForUpdate" in seconds since 1970, from the suite's file when
// there is a suite, else from the product's; 0 when missing or not a base-10 number.
std::int64_t ReadLastUpdateCheckTime();
std::int64_t ReadLastUpdatePromptTime();
// Write the current time (the C library's clock) there as a 64-bit decimal number.
bool WriteLastUpdateCheckTime();
bool WriteLastUpdatePromptTime();
// The same with a time given by the caller (whose clock may not be the C library's).
bool WriteLastUpdateCheckTime(std::int64_t seconds);
bool WriteLastUpdatePromptTime(std::int64_t seconds);
