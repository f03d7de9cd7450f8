// The toolkit's form of the prompt's list report: the batch addition results.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/wx_prompt.h"

namespace {

wxListBox* AddList(wxWindow* parent, wxSizer* sizer, const std::vector<wxString>& paths) {
    auto* list = new wxListBox(parent, wxID_ANY);
    for (const wxString& path : paths)
        list->Append(path);
    sizer->Add(list, 1, wxEXPAND);
    return list;
}

}  // namespace

void WxPrompt::ShowLists(const ListsReport& report) {
    wxDialog dialog(report.parent, wxID_ANY, report.caption, wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, report.firstLabel), 0, wxBOTTOM, 4);
    AddList(&dialog, column, report.first);
    auto* secondLabel = new wxStaticText(&dialog, wxID_ANY, report.secondLabel);
    column->Add(secondLabel, 0, wxTOP | wxBOTTOM, 8);
    wxListBox* second = AddList(&dialog, column, report.second);
    if (report.second.empty()) {
        secondLabel->Hide();
        second->Hide();
    }
    column->Add(new wxButton(&dialog, wxID_OK), 0, wxALIGN_CENTER | wxTOP, 4);
    outer->Add(column, 1, wxEXPAND | wxALL, 4);
    dialog.SetSizer(outer);
    if (report.parent) {
        const wxSize parentSize = report.parent->GetSize();
        dialog.SetSize(parentSize.x * 6 / 10, parentSize.y * 6 / 10);
    } else {
        dialog.Fit();
    }
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}
