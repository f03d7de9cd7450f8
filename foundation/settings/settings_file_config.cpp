#include "foundation/settings/settings_file_config.h"

#include <charconv>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>

#include "foundation/base/link_target.h"
#include "foundation/base/part_file.h"
#include "foundation/i18n/commit_failure_text.h"
#include "foundation/i18n/shown_file_name.h"
#include "foundation/i18n/translate.h"

namespace {

// The text of a configuration, gathered in a string that grows geometrically: the toolkit's memory stream
// grows by each write, which costs a copy of everything so far per line of a large file.
class TextOutputStream final : public wxOutputStream {
public:
    explicit TextOutputStream(std::string& text) : m_text(text) {}

private:
    std::size_t OnSysWrite(const void* buffer, std::size_t size) override {
        m_text.append(static_cast<const char*>(buffer), size);
        return size;
    }

    std::string& m_text;
};

wxString ToWx(const Str& path) { return wxString::FromUTF8(path.c_str()); }

ConfigTargetKind KindOf(const Str& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return ConfigTargetKind::kFile;
    // The null device's number on Linux: /dev/null, or a node of the same device made elsewhere.
    if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3))
        return ConfigTargetKind::kNullDevice;
    return ConfigTargetKind::kOther;
}

wxString RefusedLinkText(const wxString& path, const LinkChainEnd& end) {
    if (end.stop == LinkChainStop::kProtected)
        return wxString::Format(Translate("'%s' is not used: the symbolic link '%s' belongs to another user in a "
                                          "shared folder, and is not followed."),
                                path, ToWx(end.link));
    return wxString::Format(
        Translate("'%s' is not used: it leads through too many symbolic links, or through one that cannot be read."),
        path);
}

wxString WriteFailureText(const wxString& path, const Str& target, const PartFileFailure& failure) {
    if (failure.outOfSpace)
        return wxString::Format(Translate("The disk is full: the file '%s' could not be written."), path);
    if (failure.stage == PartFileStage::kReplace)
        return CommitFailureText(path, ToWx(failure.partPath), ToWx(target), {failure.commitStep, failure.error});
    if (failure.stage == PartFileStage::kCreate && failure.error != 0)
        return FolderRefusedFileText(path, wxFileName(ToWx(target)).GetPath(), failure.error);
    return wxString::Format(Translate("Could not create file '%s'."), path);
}

}  // namespace

ConfigTarget ResolveConfigTarget(const wxString& path) {
    const LinkChainEnd end = FollowLinkChain(Str(path.utf8_str().data()));
    if (end.stop != LinkChainStop::kNone)
        return {end.path, ConfigTargetKind::kRefusedLink, RefusedLinkText(path, end)};
    const ConfigTargetKind kind = KindOf(end.path);
    if (kind == ConfigTargetKind::kFile)
        return {end.path, kind, wxString()};
    return {end.path, kind,
            wxString::Format(Translate("'%s' is not a regular file and was left as it is."), ToWx(end.path))};
}

wxString FolderRefusedFileText(const wxString& path, const wxString& folder, int error) {
    return wxString::Format(Translate("The file '%s' could not be created in the folder '%s': %s."), path, folder,
                            wxSysErrorMsgStr(static_cast<unsigned long>(error)));
}

SettingsFileConfig::SettingsFileConfig(const wxString& name, const wxString& vendor, const wxString& localFile,
                                       const wxString& globalFile, long style)
    // Strict UTF-8 would fail the whole file at one name another program wrote in its own encoding, and the
    // file would read as empty.
    : wxFileConfig(name, vendor, localFile, globalFile, style, ByteKeepingUtf8()), m_localFile(localFile) {
    // The toolkit's destructor would write the file its own way.
    DisableAutoSave();
}

SettingsFileConfig::~SettingsFileConfig() {
    if (m_writeOnDeletion)
        Flush();
}

bool SettingsFileConfig::Flush(bool /*currentOnly*/) {
    if (!m_changed || m_localFile.empty())
        return true;
    m_writeFailure.clear();
    if (!WriteLocalFile())
        return false;
    m_changed = false;
    return true;
}

bool WriteFileConfig(wxFileConfig& config, const wxString& path, wxString& failure) {
    failure.clear();
    // Checked before the text is made: a link the system would not follow, or anything but a regular file at
    // the chain's end, is left as it is.
    const ConfigTarget target = ResolveConfigTarget(path);
    if (target.kind != ConfigTargetKind::kFile) {
        failure = target.refusal;
        return false;
    }
    std::string text;
    TextOutputStream stream(text);
    PartFileFailure partFailure;
    if (!config.Save(stream, ByteKeepingUtf8())) {
        failure = WriteFailureText(path, target.path, partFailure);
        return false;
    }
    const bool written = WriteThroughPartFile(
        target.path, [&](Stream& out) { return text.empty() || out.Write(text.data(), text.size()) == text.size(); },
        &partFailure);
    if (!written)
        failure = WriteFailureText(path, target.path, partFailure);
    return written;
}

bool SettingsFileConfig::WriteLocalFile() { return WriteFileConfig(*this, m_localFile, m_writeFailure); }

bool SettingsFileConfig::RenameEntry(const wxString& oldName, const wxString& newName) {
    return NoteChange(wxFileConfig::RenameEntry(oldName, newName));
}

bool SettingsFileConfig::RenameGroup(const wxString& oldName, const wxString& newName) {
    return NoteChange(wxFileConfig::RenameGroup(oldName, newName));
}

bool SettingsFileConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso) {
    return NoteChange(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
}

bool SettingsFileConfig::DeleteGroup(const wxString& key) { return NoteChange(wxFileConfig::DeleteGroup(key)); }

bool SettingsFileConfig::DoWriteString(const wxString& key, const wxString& value) {
    return NoteChange(wxFileConfig::DoWriteString(key, value));
}

bool SettingsFileConfig::DoWriteDouble(const wxString& key, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return DoWriteString(key, wxString::FromAscii(text, result.ptr - text));
}
