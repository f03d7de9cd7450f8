#include "foundation/settings/settings_file_config.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <wx/stream.h>

#include "foundation/base/link_target.h"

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

}  // namespace

SettingsFileConfig::SettingsFileConfig(const wxString& name, const wxString& vendor, const wxString& localFile,
                                       const wxString& globalFile, long style)
    : wxFileConfig(name, vendor, localFile, globalFile, style, wxConvUTF8), m_localFile(localFile) {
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
    m_diskFull = false;
    if (!WriteLocalFile())
        return false;
    m_changed = false;
    return true;
}

bool WriteFileConfig(wxFileConfig& config, const wxString& path, PartFileFailure& failure) {
    failure = PartFileFailure{PartFileStage::kCreate, Str(), 0};
    std::string text;
    TextOutputStream stream(text);
    if (!config.Save(stream, wxConvUTF8))
        return false;
    const std::optional<Str> target = FinalLinkTarget(Str(path.utf8_str().data()));
    if (!target) {
        failure.error = ELOOP;
        return false;
    }
    return WriteThroughPartFile(
        *target, [&](Stream& out) { return text.empty() || out.Write(text.data(), text.size()) == text.size(); },
        &failure);
}

bool SettingsFileConfig::WriteLocalFile() {
    PartFileFailure failure;
    const bool written = WriteFileConfig(*this, m_localFile, failure);
    m_diskFull = !written && failure.outOfSpace;
    return written;
}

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
