// The file configuration of the settings files. Numbers are written in the C locale ("2.5" under a German
// locale too, where the toolkit would write "2,5"), as the shortest text that reads back exactly; reading
// needs no help, since the toolkit tries the C locale first. A line that is no UTF-8 text (a recent image's
// name written by another program in its own encoding) is read with the rest and written back byte for byte.
//
// The file is written by the program's own part-file writer, never by the toolkit's: a settings file that is a
// symbolic link stays one (its target gets the new text), a failed write leaves the old file whole and logs
// nothing by itself (its caller says why, once), and a full disk is told apart from other failures.
#pragma once

#include <wx/fileconf.h>

#include "foundation/base/str.h"

// What the end of a configuration file's chain of links is, as far as writing it goes.
enum class ConfigTargetKind {
    kFile,  // a regular file, or nothing yet: written
    kNullDevice,  // the null device, where a user sends what a program should not keep
    kOther,  // a device, a FIFO, a socket or a folder: never replaced
    kRefusedLink,  // a chain of links that is not followed (see FollowLinkChain)
};
struct ConfigTarget {
    Str path;  // the end of the chain
    ConfigTargetKind kind = ConfigTargetKind::kFile;
    wxString refusal;  // for kOther and kRefusedLink, the translated message that names path and says why
};
ConfigTarget ResolveConfigTarget(const wxString& path);

// The translated message of a settings or batch file that could not be created in its folder, with the reason.
wxString FolderRefusedFileText(const wxString& path, const wxString& folder, int error);

// Writes the configuration's text through a part file to the end of path's chain of links, so that a linked
// file stays a link, and only over a regular file; on failure, failure holds the translated message that names
// the file and says why. Batch files are written this way too.
bool WriteFileConfig(wxFileConfig& config, const wxString& path, wxString& failure);

class SettingsFileConfig final : public wxFileConfig {
public:
    // localFile is the file written; empty when nothing may be written.
    SettingsFileConfig(const wxString& name, const wxString& vendor, const wxString& localFile,
                       const wxString& globalFile, long style);
    // Writes what changed, unless WriteOnlyWhenFlushed was called.
    ~SettingsFileConfig() override;
    SettingsFileConfig(const SettingsFileConfig&) = delete;
    SettingsFileConfig& operator=(const SettingsFileConfig&) = delete;

    // Changes reach the file only through Flush: a write that failed is not tried again unseen on deletion.
    void WriteOnlyWhenFlushed() { m_writeOnDeletion = false; }
    // Writes the local file when something changed since it was read or last written; false on failure.
    bool Flush(bool currentOnly = false) override;
    // Whether something changed since the file was read or last written.
    bool HasChanges() const { return m_changed; }
    // Why the last Flush failed, translated (a full disk is named as such).
    const wxString& LastWriteFailure() const { return m_writeFailure; }

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;

protected:
    // Every other write (numbers, booleans, binary data) ends here.
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteDouble(const wxString& key, double value) override;

private:
    bool NoteChange(bool changed) {
        m_changed = m_changed || changed;
        return changed;
    }
    bool WriteLocalFile();

    wxString m_localFile;
    bool m_changed = false;
    bool m_writeOnDeletion = true;
    wxString m_writeFailure;
};
