/*
 * Builds the dialog that offers the download page, with a details pane holding the reply's info
 * that a button shows and hides. Yes ends the modal loop with wxID_YES. No, Escape and a cancel
 * command all end it with wxID_NO, so ShowModal returns only these two. The pane starts hidden.
 */
#include "app/ui/updates/update_message_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/prompt/message_boxes.h"
#include "foundation/i18n/translate.h"

namespace {

constexpr int kDetailsWidthInCharacters = 82;
constexpr int kDetailsHeightInLines = 8;

wxString DetailsText(wxString details) {
    // Only "<br>" is turned into line breaks; any other markup stays as it is.
    details.Replace("<br>", "\n");
    return details;
}

}  // namespace

UpdateMessageDialog::UpdateMessageDialog(wxWindow* parent, const wxString& message, const wxString& details)
    : wxDialog(parent, wxID_ANY, GetApplicationName(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    messageRow->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)),
                    wxSizerFlags().Border(wxRIGHT, FromDIP(10)));
    messageRow->Add(new wxStaticText(this, wxID_ANY, message), wxSizerFlags(1).CenterVertical());

    // Ids of their own: with the stock ids, GTK shows its own Yes and No, in the system's language instead of
    // the program's.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(this, wxID_ANY, Translate("Yes"));
    auto* no = new wxButton(this, wxID_ANY, Translate("No"));
    buttons->Add(yes);
    buttons->Add(no, wxSizerFlags().Border(wxLEFT, FromDIP(5)));
    buttons->AddStretchSpacer();
    m_detailsButton = new wxButton(this, wxID_ANY, wxString());
    buttons->Add(m_detailsButton, wxSizerFlags().Border(wxLEFT, FromDIP(5)));
    yes->SetDefault();

    m_details = new wxTextCtrl(this, wxID_ANY, DetailsText(details), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    const int lineHeight = m_details->GetCharHeight();
    // The pane's minimum is 82 characters by 8 lines in the control's own font.
    m_details->SetMinSize(
        wxSize(m_details->GetCharWidth() * kDetailsWidthInCharacters, lineHeight * kDetailsHeightInLines));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(messageRow, wxSizerFlags().Expand());
    column->Add(new wxStaticLine(this), wxSizerFlags().Expand().Border(wxTOP | wxBOTTOM, FromDIP(10)));
    column->Add(buttons, wxSizerFlags().Expand());
    column->Add(m_details, wxSizerFlags(1).Expand().Border(wxTOP, FromDIP(10)));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(10)));
    SetSizer(outer);

    yes->Bind(wxEVT_BUTTON, &UpdateMessageDialog::OnYes, this);
    no->Bind(wxEVT_BUTTON, &UpdateMessageDialog::OnNo, this);
    // A wxID_CANCEL command reaching the dialog ends it as No rather than with wxID_CANCEL.
    Bind(wxEVT_BUTTON, &UpdateMessageDialog::OnNo, this, wxID_CANCEL);
    m_detailsButton->Bind(wxEVT_BUTTON, &UpdateMessageDialog::OnDetails, this);
    // Escape clicks the No button, which has no stock id.
    SetEscapeId(no->GetId());
    // Also gives the details button its label, which was created empty.
    ShowDetails(false);
    Centre();
}

bool UpdateMessageDialog::AreDetailsShown() const { return m_details->IsShown(); }

void UpdateMessageDialog::OnYes(wxCommandEvent&) { EndModal(wxID_YES); }

void UpdateMessageDialog::OnNo(wxCommandEvent&) { EndModal(wxID_NO); }

void UpdateMessageDialog::OnDetails(wxCommandEvent&) { ShowDetails(!m_details->IsShown()); }

void UpdateMessageDialog::ShowDetails(bool show) {
    m_details->Show(show);
    // The arrows point the way the pane will move when the button is pressed next.
    m_detailsButton->SetLabel(show ? "<< " + Translate("Details") : Translate("Details") + " >>");
    // The pane's room comes and goes with it.
    GetSizer()->SetSizeHints(this);
    Fit();
}
