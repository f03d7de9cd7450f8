#include "foundation/settings/config_scope.h"

#include <charconv>
#include <ctime>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

SettingsNames& Names() {
    static SettingsNames names;
    return names;
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
wxString GetUserConfigFolder() {
    wxString folder;
    if (wxGetEnv("XDG_CONFIG_HOME", &folder) && folder.StartsWith("/"))
        return folder;
    return wxGetHomeDir() + "/.config";
}

wxString ScopeFileName(ConfigScope scope) {
    const SettingsNames& names = Names();
    switch (scope) {
        case ScopeCommon: return "Common";
        case ScopeSuite: return names.suite;
        case ScopeProduct:
            if (!names.product.empty())
                return names.product;
            if (const wxAppConsole* app = wxAppConsole::GetInstance())
                return app->GetAppName();
            return wxString();
        default: return wxString();
    }
}

// The file configuration of the settings: numbers are written in the C locale ("2.5" under a German
// locale too, where the toolkit would write "2,5"), as the shortest text that reads back exactly. Reading
// needs no help: the toolkit tries the C locale first.
class SettingsFileConfig final : public wxFileConfig {
public:
    using wxFileConfig::wxFileConfig;

protected:
    bool DoWriteDouble(const wxString& key, double value) override {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        return DoWriteString(key, wxString::FromAscii(text, result.ptr - text));
    }
};

// Switches the toolkit's logging off for its lifetime when asked to, and restores the previous state.
class LogSilencer {
public:
    explicit LogSilencer(bool silent) : silent_(silent) {
        if (silent_)
            wasEnabled_ = wxLog::EnableLogging(false);
    }
    ~LogSilencer() {
        if (silent_)
            wxLog::EnableLogging(wasEnabled_);
    }
    LogSilencer(const LogSilencer&) = delete;
    LogSilencer& operator=(const LogSilencer&) = delete;

private:
    bool silent_;
    bool wasEnabled_ = true;
};

// One open-use-close access to a scope's file. The product's file with a product group is set to that
// path and installed as the toolkit's global configuration for the duration of the access.
class ScopeAccess {
public:
    explicit ScopeAccess(ConfigScope scope) : config_(CreateFileConfig(ScopeFileName(scope))) {
        if (!config_)
            return;
        // The file is written only by Commit, so a failed write is reported once, not again on deletion.
        config_->DisableAutoSave();
        const wxString& group = Names().productGroup;
        if (scope == ScopeProduct && !group.empty()) {
            config_->SetPath(group);
            previousGlobal_ = wxConfigBase::Set(config_.get());
            installedGlobal_ = true;
        }
    }
    ~ScopeAccess() {
        if (installedGlobal_)
            wxConfigBase::Set(previousGlobal_);
    }
    ScopeAccess(const ScopeAccess&) = delete;
    ScopeAccess& operator=(const ScopeAccess&) = delete;

    wxFileConfig* operator->() const { return config_.get(); }
    wxFileConfig& operator*() const { return *config_; }
    explicit operator bool() const { return config_ != nullptr; }

    // Writes the file (creating the maker's folder first); false on failure.
    bool Commit() { return EnsureSettingsFolder() && config_->Flush(); }

private:
    std::unique_ptr<wxFileConfig> config_;
    wxConfigBase* previousGlobal_ = nullptr;
    bool installedGlobal_ = false;
};

template <typename WriteEntry>
bool WriteEntryToScope(ConfigScope scope, bool silent, WriteEntry write) {
    LogSilencer silencer(silent);
    ScopeAccess config(scope);
    return config && write(*config) && config.Commit();
}

// The update-check times belong to the suite when there is one.
ConfigScope UpdateTimeScope() { return HasSuiteName() ? ScopeSuite : ScopeProduct; }

std::int64_t ReadTime(const char* key) {
    wxString text;
    wxLongLong_t seconds = 0;
    if (!ReadScopeString(UpdateTimeScope(), key, text) || !text.ToLongLong(&seconds, 10))
        return 0;
    return seconds;
}

bool WriteTime(const char* key, std::int64_t seconds) {
    return WriteScopeString(UpdateTimeScope(), key, wxString::Format("%lld", static_cast<long long>(seconds)));
}

std::int64_t CurrentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

void SetSettingsNames(const SettingsNames& names) { Names() = names; }

const SettingsNames& GetSettingsNames() { return Names(); }

wxString GetSettingsFolder() {
    const wxString& vendor = Names().vendor;
    const wxString folder = GetUserConfigFolder();
    return vendor.empty() ? folder : folder + "/" + vendor;
}

bool EnsureSettingsFolder() {
    const wxString folder = GetSettingsFolder();
    return wxFileName::DirExists(folder) || wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

std::unique_ptr<wxFileConfig> CreateFileConfig(const wxString& name) {
    if (name.empty())
        return nullptr;
    // Explicit absolute file names: the toolkit's own choice would be a dot-file in the home folder, and
    // finding its folders would need a running application object (which wxCONFIG_USE_RELATIVE_PATH,
    // meaningless for absolute names, keeps it from asking for).
    const wxString localFile = GetSettingsFolder() + "/" + name + ".conf";
    const wxString globalFile = "/etc/" + name + ".conf";
    auto config = std::make_unique<SettingsFileConfig>(
        name, Names().vendor, localFile, globalFile,
        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

std::unique_ptr<wxFileConfig> OpenProductConfig() {
    EnsureSettingsFolder();
    return CreateFileConfig(ScopeFileName(ScopeProduct));
}

bool ReadScopeString(ConfigScope scope, const wxString& key, wxString& out, const wxString& def) {
    ScopeAccess config(scope);
    if (!config) {
        if (!def.empty())
            out = def;
        return false;
    }
    return def.empty() ? config->Read(key, &out) : config->Read(key, &out, def);
}

bool WriteScopeString(ConfigScope scope, const wxString& key, const wxString& value, bool silent) {
    return WriteEntryToScope(scope, silent, [&](wxFileConfig& config) { return config.Write(key, value); });
}

bool ReadScopeBool(ConfigScope scope, const wxString& key, bool& value) {
    ScopeAccess config(scope);
    return config && config->Read(key, &value);
}

bool WriteScopeBool(ConfigScope scope, const wxString& key, bool value, bool silent) {
    return WriteEntryToScope(scope, silent, [&](wxFileConfig& config) { return config.Write(key, value); });
}

wxString GetSuiteScopeName() { return Names().suite; }

bool HasSuiteName() { return !Names().suite.empty(); }

wxString ReadLanguageSetting(const wxString& def) {
    wxString code;
    ReadCommonString("/Language", code);
    if (code.empty())
        ReadProductString("/Language", code);
    return code.empty() ? def : code;
}

bool WriteLanguageSetting(const wxString& code, bool silent) { return WriteCommonString("/Language", code, silent); }

std::int64_t ReadLastUpdateCheckTime() { return ReadTime("LastCheckForUpdate"); }
std::int64_t ReadLastUpdatePromptTime() { return ReadTime("LastAskedCheckForUpdate"); }
bool WriteLastUpdateCheckTime() { return WriteLastUpdateCheckTime(CurrentTime()); }
bool WriteLastUpdatePromptTime() { return WriteLastUpdatePromptTime(CurrentTime()); }
bool WriteLastUpdateCheckTime(std::int64_t seconds) { return WriteTime("LastCheckForUpdate", seconds); }
bool WriteLastUpdatePromptTime(std::int64_t seconds) { return WriteTime("LastAskedCheckForUpdate", seconds); }
