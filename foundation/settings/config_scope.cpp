#include "foundation/settings/config_scope.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "foundation/i18n/translate.h"
#include "foundation/settings/config_text.h"
#include "foundation/settings/settings_file_config.h"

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
        case kScopeCommon: return "Common";
        case kScopeSuite: return names.suite;
        case kScopeProduct:
            if (!names.product.empty())
                return names.product;
            if (const wxAppConsole* app = wxAppConsole::GetInstance())
                return app->GetAppName();
            return wxString();
        default: return wxString();
    }
}

// Switches the toolkit's logging off for its lifetime when asked to, and restores the previous state.
class LogSilencer {
public:
    explicit LogSilencer(bool silent) : m_silent(silent) {
        if (m_silent)
            m_wasEnabled = wxLog::EnableLogging(false);
    }
    ~LogSilencer() {
        if (m_silent)
            wxLog::EnableLogging(m_wasEnabled);
    }
    LogSilencer(const LogSilencer&) = delete;
    LogSilencer& operator=(const LogSilencer&) = delete;

private:
    bool m_silent;
    bool m_wasEnabled = true;
};

wxString LocalFileOf(const wxString& name) { return GetSettingsFolder() + "/" + name + ".conf"; }
wxString GlobalFileOf(const wxString& name) { return "/etc/" + name + ".conf"; }

std::vector<SetAsideSettingsFile>& SetAsideFiles() {
    static std::vector<SetAsideSettingsFile> files;
    return files;
}

// Far more than the program ever writes (a few dozen entries and its recent names, some kilobytes), far less
// than what keeps the toolkit's parser busy for seconds at start-up: a larger file is no settings file of ours.
constexpr off_t kMaxSettingsFileSize = off_t{1} << 20;

// Whether the toolkit may be given the file: a missing one may, and a regular one unless it is far too large,
// its text is unsafe (see config_text.h), holds a NUL byte (which ends the toolkit's reading of a line, so
// that the rest of it would be lost unseen when the file is written back) or cannot be read. Anything else may
// not: a FIFO would block the reader, a device never ends, and a folder fails every write (each leaving the
// toolkit's temporary file behind).
bool IsSafeToRead(const wxString& path) {
    struct stat info {};
    if (stat(path.utf8_str(), &info) != 0)
        return true;
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxSettingsFileSize)
        return false;
    std::string text;
    return ReadRegularFile(path.utf8_string(), text) && text.find('\0') == std::string::npos &&
           !HasTooDeepConfigGroup(text);
}

// A rename that neither replaces what holds the new name (an older file set aside is the user's too) nor
// falls back to copying, as the toolkit's does, which would open a FIFO.
bool RenameWithoutReplacing(const wxString& from, const wxString& to) {
    const wxScopedCharBuffer fromPath = from.utf8_str();
    const wxScopedCharBuffer toPath = to.utf8_str();
    if (renameat2(AT_FDCWD, fromPath, AT_FDCWD, toPath, RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename without replacing: the name is checked first instead.
    struct stat info {};
    return (errno == EINVAL || errno == ENOSYS) && lstat(toPath, &info) != 0 && errno == ENOENT &&
           rename(fromPath, toPath) == 0;
}

std::vector<UnusedSettingsFile>& UnusedFiles() {
    static std::vector<UnusedSettingsFile> files;
    return files;
}

// Whether the settings of a local file may be read and written: not when its chain of links is not followed
// (noted once for the user), nor when it leads to the null device (the user's way of keeping none).
bool IsUsable(const wxString& path) {
    const ConfigTarget target = ResolveConfigTarget(path);
    if (target.kind == ConfigTargetKind::kRefusedLink &&
        std::ranges::none_of(UnusedFiles(), [&path](const UnusedSettingsFile& file) { return file.path == path; }))
        UnusedFiles().push_back({path, target.refusal});
    return target.kind != ConfigTargetKind::kRefusedLink && target.kind != ConfigTargetKind::kNullDevice;
}

// A local file the toolkit cannot read safely is renamed out of the way: the program then goes on with its
// defaults, and the next write starts a new file. One that cannot be moved stays as it is, unread and
// unwritten. Either is noted once for the user. False when the file is unsafe and stays where it is.
bool SetAsideIfUnsafe(const wxString& path) {
    if (IsSafeToRead(path))
        return true;
    const wxString setAside = path + kSetAsideSuffix;
    const bool moved = RenameWithoutReplacing(path, setAside);
    SetAsideFiles().push_back({path, setAside, moved});
    return moved;
}

// What tells a file's state apart: another program's write or our own replaces or changes it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const wxString& path) {
    struct stat info {};
    if (stat(path.utf8_str(), &info) != 0)
        return {};
    constexpr std::int64_t kNsPerSecond = 1000000000;
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            info.st_mtim.tv_sec * kNsPerSecond + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * kNsPerSecond + info.st_ctim.tv_nsec};
}

// A scope's file parsed once and kept while neither it nor the global file beneath it changes on disk:
// reading a setting costs a stat, not a parse of the whole file, and an edit by another program is still
// seen at the next access.
struct ParsedFile {
    std::shared_ptr<SettingsFileConfig> config;
    wxString localPath;
    FileStamp local;
    FileStamp global;
};

ParsedFile& ParsedSlot(ConfigScope scope) {
    static std::array<ParsedFile, 3> slots;
    return slots.at(scope);
}

std::unique_ptr<SettingsFileConfig> CreateSettingsFileConfig(const wxString& name) {
    if (name.empty())
        return nullptr;
    // Explicit absolute file names: the toolkit's own choice would be a dot-file in the home folder, and
    // finding its folders would need a running application object (which wxCONFIG_USE_RELATIVE_PATH,
    // meaningless for absolute names, keeps it from asking for).
    // An unsafe file that cannot be moved is not read, and nothing is written over it (without a local file
    // nothing is written).
    const wxString path = LocalFileOf(name);
    const wxString localFile = IsUsable(path) && SetAsideIfUnsafe(path) ? path : wxString();
    // The global file is not ours to move: one the toolkit cannot read safely is left out.
    const wxString globalFile = IsSafeToRead(GlobalFileOf(name)) ? GlobalFileOf(name) : wxString();
    const long style = (localFile.empty() ? 0 : wxCONFIG_USE_LOCAL_FILE) |
                       (globalFile.empty() ? 0 : wxCONFIG_USE_GLOBAL_FILE) | wxCONFIG_USE_RELATIVE_PATH;
    auto config = std::make_unique<SettingsFileConfig>(name, Names().vendor, localFile, globalFile, style);
    config->SetExpandEnvVars(false);
    return config;
}

std::shared_ptr<SettingsFileConfig> ParsedConfig(ConfigScope scope) {
    if (scope > kScopeProduct)
        return nullptr;
    ParsedFile& slot = ParsedSlot(scope);
    const wxString name = ScopeFileName(scope);
    if (name.empty()) {
        slot = ParsedFile{};
        return nullptr;
    }
    const wxString localPath = LocalFileOf(name);
    const FileStamp local = StampOf(localPath);
    const FileStamp global = StampOf(GlobalFileOf(name));
    if (!slot.config || slot.localPath != localPath || slot.local != local || slot.global != global) {
        slot.config = CreateSettingsFileConfig(name);
        // The file is written only by Commit, so a failed write is reported once, not again on deletion.
        slot.config->WriteOnlyWhenFlushed();
        slot.localPath = localPath;
        slot.local = StampOf(localPath);  // the file may have been set aside meanwhile
        slot.global = global;
    }
    return slot.config;
}

std::vector<SettingsWriteFailure>& WriteFailures() {
    static std::vector<SettingsWriteFailure> failures;
    return failures;
}

// A file whose write failed is noted, and logged, only when its last write had not failed too: a full disk
// meets every write of a session, and is told once.
void NoteWriteFailure(const wxString& path, const wxString& message) {
    std::vector<SettingsWriteFailure>& failures = WriteFailures();
    if (std::ranges::any_of(failures, [&path](const SettingsWriteFailure& failure) { return failure.path == path; }))
        return;
    failures.push_back({path, message});
    wxLogError("%s", message);
}

void ForgetWriteFailure(const wxString& path) {
    std::erase_if(WriteFailures(), [&path](const SettingsWriteFailure& failure) { return failure.path == path; });
}

// Makes the folder of the maker's files when it is missing, without logging; the errno of the failure, else 0.
int MakeSettingsFolder() {
    std::error_code error;
    std::filesystem::create_directories(GetSettingsFolder().utf8_string(), error);
    return error.value();
}

// After a write: the file as written is what the parsed one holds; after a failed write the parsed file is
// let go, so that the value that could not be written is not read back either, and the failure is noted
// unless silent. Nothing is made or written when nothing changed. False on failure.
bool FlushParsed(ConfigScope scope, SettingsFileConfig& config, bool silent) {
    if (!config.HasChanges())
        return true;
    ParsedFile& slot = ParsedSlot(scope);
    const bool owned = slot.config.get() == &config;
    const wxString path = LocalFileOf(ScopeFileName(scope));
    const int folderError = MakeSettingsFolder();
    if (folderError == 0 && config.Flush()) {
        if (owned)
            slot.local = StampOf(slot.localPath);
        ForgetWriteFailure(path);
        return true;
    }
    if (!silent)
        NoteWriteFailure(path, folderError != 0 ? FolderRefusedFileText(path, GetSettingsFolder(), folderError)
                                                : config.LastWriteFailure());
    if (owned)
        slot = ParsedFile{};
    return false;
}

// One access to a scope's file. The product's file with a product group is set to that path and installed as
// the toolkit's global configuration for the duration of the access.
class ScopeAccess {
public:
    explicit ScopeAccess(ConfigScope scope) : m_scope(scope), m_config(ParsedConfig(scope)) {
        if (!m_config)
            return;
        const wxString& group = Names().productGroup;
        if (scope == kScopeProduct && !group.empty()) {
            m_config->SetPath(group);
            m_previousGlobal = wxConfigBase::Set(m_config.get());
            m_installedGlobal = true;
        } else {
            m_config->SetPath("/");
        }
    }
    ~ScopeAccess() {
        if (m_installedGlobal)
            wxConfigBase::Set(m_previousGlobal);
    }
    ScopeAccess(const ScopeAccess&) = delete;
    ScopeAccess& operator=(const ScopeAccess&) = delete;

    wxFileConfig* operator->() const { return m_config.get(); }
    wxFileConfig& operator*() const { return *m_config; }
    explicit operator bool() const { return m_config != nullptr; }

    // Writes the file (creating the maker's folder first); false on failure.
    bool Commit(bool silent) { return FlushParsed(m_scope, *m_config, silent); }

private:
    ConfigScope m_scope;
    std::shared_ptr<SettingsFileConfig> m_config;
    wxConfigBase* m_previousGlobal = nullptr;
    bool m_installedGlobal = false;
};

template <typename WriteEntry>
bool WriteEntryToScope(ConfigScope scope, bool silent, WriteEntry write) {
    LogSilencer silencer(silent);
    ScopeAccess config(scope);
    return config && write(*config) && config.Commit(silent);
}

// The update-check times belong to the suite when there is one.
ConfigScope UpdateTimeScope() { return HasSuiteName() ? kScopeSuite : kScopeProduct; }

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

std::vector<SetAsideSettingsFile> TakeSetAsideSettingsFiles() { return std::exchange(SetAsideFiles(), {}); }

std::unique_ptr<wxFileConfig> CreateFileConfig(const wxString& name) { return CreateSettingsFileConfig(name); }

std::vector<UnusedSettingsFile> TakeUnusedSettingsFiles() { return std::exchange(UnusedFiles(), {}); }

std::vector<SettingsWriteFailure> TakeSettingsWriteFailures() { return std::exchange(WriteFailures(), {}); }

ProductConfig::ProductConfig() : m_config(ParsedConfig(kScopeProduct)) {
    if (m_config)
        m_config->SetPath("/");
}

wxFileConfig* ProductConfig::operator->() const { return m_config.get(); }

wxFileConfig& ProductConfig::operator*() const { return *m_config; }

ProductConfig::~ProductConfig() {
    if (m_config)
        FlushParsed(kScopeProduct, *m_config, false);
}

bool ProductConfig::Commit() const { return m_config && FlushParsed(kScopeProduct, *m_config, false); }

ProductConfig OpenProductConfig() { return ProductConfig(); }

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
