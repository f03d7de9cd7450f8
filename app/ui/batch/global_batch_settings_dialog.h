// The settings that apply to every entry of a batch, asked before it runs: output folder, output format
// and what to do when an output file exists. The values are checked before the dialog closes.
#pragma once

#include <cstdint>
#include <wx/dialog.h>

class wxChoice;
class wxRadioBox;
class wxTextCtrl;

class GlobalBatchSettingsDialog : public wxDialog {
public:
    // Builds the dialog from the values and runs it. With Start Batch: the values become the chosen ones
    // (create sub-folders off, the folder as a full path) and true; otherwise they stay and false.
    static bool Run(wxString& folder, bool& createSubfolders, wxString& format, std::uint8_t& fileExistsAction,
                    bool largeImages);

    GlobalBatchSettingsDialog(const wxString& folder, const wxString& format, std::uint8_t fileExistsAction,
                              bool largeImages);

    bool TransferDataFromWindow() override;
    const wxString& GetAcceptedFolder() const { return m_acceptedFolder; }
    wxString GetSelectedFormat() const;
    int GetFileExistsAction() const;

private:
    void OnBrowse(wxCommandEvent& event);

    bool m_largeImages;
    wxTextCtrl* m_folder = nullptr;
    wxButton* m_browse = nullptr;
    wxChoice* m_format = nullptr;
    wxRadioBox* m_fileExists = nullptr;
    wxString m_acceptedFolder;
};
