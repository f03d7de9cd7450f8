// The toolkit's form of the prompt's list report: the batch addition results.
#include <algorithm>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ui/prompt/dialog_prompt.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "foundation/i18n/translate.h"

namespace {

wxListBox* AddList(wxWindow* parent, wxSizer* sizer, const std::vector<wxString>& paths) {
    auto* list = new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_HSCROLL);
    for (const wxString& path : paths)
        list->Append(path);
    // Long paths scroll: the labels, not the paths, set the dialog's least width.
    list->SetMinSize(parent->FromDIP(wxSize(200, 60)));
    sizer->Add(list, 1, wxEXPAND);
    return list;
}

}  // namespace

void DialogPrompt::ShowLists(const ListsReport& report) {
    wxDialog dialog(report.parent, wxID_ANY, report.caption, wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, report.firstLabel), 0, wxBOTTOM, dialog.FromDIP(4));
    AddList(&dialog, column, report.first);
    auto* secondLabel = new wxStaticText(&dialog, wxID_ANY, report.secondLabel);
    column->Add(secondLabel, 0, wxTOP | wxBOTTOM, dialog.FromDIP(8));
    wxListBox* second = AddList(&dialog, column, report.second);
    if (report.second.empty()) {
        secondLabel->Hide();
        second->Hide();
    }
    auto* ok = new wxButton(&dialog, wxID_OK, Translate("OK"));
    column->Add(ok, 0, wxALIGN_CENTER | wxTOP, dialog.FromDIP(4));
    outer->Add(column, 1, wxEXPAND | wxALL, dialog.FromDIP(4));
    UseOwnButtonLabels(&dialog);
    dialog.SetSizerAndFit(outer);
    // Never smaller than its contents, so that no label is cut off.
    dialog.SetMinSize(dialog.GetSize());
    if (report.parent) {
        const wxSize parentSize = report.parent->GetSize();
        const wxSize least = dialog.GetMinSize();
        dialog.SetSize(wxSize(std::max(least.x, parentSize.x * 6 / 10), std::max(least.y, parentSize.y * 6 / 10)));
    }
    ok->SetDefault();
    ok->SetFocus();
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}
