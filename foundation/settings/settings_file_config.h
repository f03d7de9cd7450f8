// The file configuration of the settings files. Numbers are written in the C locale ("2.5" under a German
// locale too, where the toolkit would write "2,5"), as the shortest text that reads back exactly; reading
// needs no help, since the toolkit tries the C locale first.
//
// The file is written by the program's own part-file writer, never by the toolkit's: a settings file that is a
// symbolic link stays one (its target gets the new text), a failed write leaves the old file whole and logs
// nothing by itself (its caller says why, once), and a full disk is told apart from other failures.
#pragma once

#include <wx/fileconf.h>

#include "foundation/base/part_file.h"

// Writes the configuration's text through a part file to the end of path's chain of links, so that a linked
// file stays a link; failure says how a write failed. Batch files are written this way too.
bool WriteFileConfig(wxFileConfig& config, const wxString& path, PartFileFailure& failure);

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
    // Whether the last Flush failed because the disk (or the quota) was full.
    bool FoundDiskFull() const { return m_diskFull; }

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
    bool m_diskFull = false;
};
