/*
 * Asks for the settings that apply to every batch entry and hands them back to the caller. Run
 * builds the dialog, shows it modally and, only when it ends with Start Batch, copies the folder,
 * format and file-exists choice into the caller's variables. The folder is checked in
 * TransferDataFromWindow, which wxDialog calls on OK before closing. AcceptBatchSettings either
 * refuses the folder and keeps the dialog open, or accepts it and yields the folder that
 * GetAcceptedFolder later returns.
 */
#include "app/ui/batch/global_batch_settings_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/core/batch/batch_settings.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/save/format_choice_control.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "foundation/i18n/translate.h"

bool GlobalBatchSettingsDialog::Run(wxString& folder, bool& createSubfolders, wxString& format,
                                    std::uint8_t& fileExistsAction, bool largeImages) {
    GlobalBatchSettingsDialog dialog(folder, format, fileExistsAction, largeImages);
    // Cancel or the close box leave every argument as it was.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The accepted folder rather than the raw text, because TransferDataFromWindow stores it only
    // once it is accepted.
    folder = dialog.GetAcceptedFolder();
    createSubfolders = false;
    format = dialog.GetSelectedFormat();
    fileExistsAction = static_cast<std::uint8_t>(dialog.GetFileExistsAction());
    return true;
}

GlobalBatchSettingsDialog::GlobalBatchSettingsDialog(const wxString& folder, const wxString& format,
                                                     std::uint8_t fileExistsAction, bool largeImages)
    : wxDialog(nullptr, wxID_ANY, Translate("Batch Settings"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_largeImages(largeImages) {
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* folderGroup = new wxStaticBoxSizer(wxVERTICAL, this, Translate("Output folder"));
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // The field starts from ProposeOutputFolder's suggestion for the given folder, which need not
    // be the folder passed in.
    m_folder = new wxTextCtrl(folderGroup->GetStaticBox(), wxID_ANY,
                              ProposeOutputFolder(folder, wxGetApp().GetSettingsStore()));
    m_folder->SetMinSize(wxSize(GetCharWidth() * 30, -1));
    m_browse = new wxButton(folderGroup->GetStaticBox(), wxID_ANY, Translate("Browse..."));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL);
    folderRow->Add(m_browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(4));
    folderGroup->Add(folderRow, 0, wxEXPAND);
    column->Add(folderGroup, 0, wxEXPAND);

    auto* formatGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, Translate("Output format"));
    m_format = CreateFormatChoice(formatGroup->GetStaticBox());
    // An empty format leaves the choice at whatever CreateFormatChoice selected.
    if (!format.empty())
        SelectFormatByExtension(m_format, format);
    formatGroup->Add(m_format, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(formatGroup, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(4));

    const wxString actions[] = {Translate("Don't resample image"), Translate("Create unique name"),
                                Translate("Overwrite existing file")};
    m_fileExists = new wxRadioBox(this, wxID_ANY, Translate("If destination file already exists then"),
                                  wxDefaultPosition, wxDefaultSize, 3, actions, 1, wxRA_SPECIFY_COLS);
    // A stored action beyond the three choices is clamped to the last one: a value of 5 selects
    // index 2.
    m_fileExists->SetSelection(std::min<int>(fileExistsAction, 2));
    // Proportion 1 lets the radio box take any extra height when the dialog grows.
    column->Add(m_fileExists, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, Translate("Cancel")));
    buttons->AddStretchSpacer();
    auto* start = new wxButton(this, wxID_OK, Translate("Start Batch"));
    start->SetDefault();
    buttons->Add(start);
    column->Add(buttons, 0, wxEXPAND | wxTOP, FromDIP(4));

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(10));
    UseOwnButtonLabels(this);
    SetSizerAndFit(outer);
    // The fitted size becomes the minimum, so the dialog can grow but can never shrink below its
    // layout.
    SetMinSize(GetSize());
    Centre(wxBOTH);
    AddMnemonics(this);
    m_browse->Bind(wxEVT_BUTTON, &GlobalBatchSettingsDialog::OnBrowse, this);
}

wxString GlobalBatchSettingsDialog::GetSelectedFormat() const { return GetSelectedFormatExtension(m_format); }

int GlobalBatchSettingsDialog::GetFileExistsAction() const { return m_fileExists->GetSelection(); }

void GlobalBatchSettingsDialog::OnBrowse(wxCommandEvent&) {
    FolderRequest request{Translate("Choose Folder"), wxString(), this};
    wxString chosen;
    // If the folder prompt is cancelled, the typed text stays as it was.
    if (GetPrompt().ChooseFolder(request, chosen))
        m_folder->SetValue(chosen);
}

bool GlobalBatchSettingsDialog::TransferDataFromWindow() {
    const std::optional<wxString> accepted = AcceptBatchSettings(
        {m_largeImages, GetSelectedFormat(), m_folder->GetValue()}, this, wxGetApp().GetSettingsStore());
    // Returning false keeps the dialog open, so Run never sees wxID_OK for a refused folder.
    if (!accepted)
        return false;
    m_acceptedFolder = *accepted;
    return true;
}
