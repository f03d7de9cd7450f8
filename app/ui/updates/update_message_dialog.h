// The question offering the download page, with the update's details in a pane the user can open.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class UpdateMessageDialog : public wxDialog {
public:
    // details: lines separated by line feeds or "<br>".
    UpdateMessageDialog(wxWindow* parent, const wxString& message, const wxString& details);

    bool AreDetailsShown() const;

private:
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    void OnDetails(wxCommandEvent& event);
    void ShowDetails(bool show);

    wxButton* m_detailsButton = nullptr;
    wxTextCtrl* m_details = nullptr;
};
