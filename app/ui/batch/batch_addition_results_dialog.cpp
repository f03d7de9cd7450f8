#include "app/ui/batch/batch_addition_results_dialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/core/prompt/prompt.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "foundation/i18n/translate.h"

namespace {

constexpr int kListLeastWidth = 300;
constexpr int kListLeastHeight = 120;

wxListBox* AddList(wxWindow* parent, wxSizer* sizer, const std::vector<wxString>& paths) {
    auto* list = new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_HSCROLL);
    for (const wxString& path : paths)
        list->Append(path);
    // Long paths scroll: the labels, not the paths, set the dialog's least width. A few rows at least, and room
    // for both scroll bars, which the toolkit cannot fit into less.
    list->SetMinSize(parent->FromDIP(wxSize(kListLeastWidth, kListLeastHeight)));
    sizer->Add(list, 1, wxEXPAND);
    return list;
}

}  // namespace

BatchAdditionResultsDialog::BatchAdditionResultsDialog(const ListsReport& report)
    : wxDialog(report.parent, wxID_ANY, report.caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, report.firstLabel), 0, wxBOTTOM, FromDIP(4));
    AddList(this, column, report.first);
    auto* secondLabel = new wxStaticText(this, wxID_ANY, report.secondLabel);
    column->Add(secondLabel, 0, wxTOP | wxBOTTOM, FromDIP(8));
    wxListBox* second = AddList(this, column, report.second);
    if (report.second.empty()) {
        secondLabel->Hide();
        second->Hide();
    }
    auto* ok = new wxButton(this, wxID_OK, Translate("OK"));
    column->Add(ok, 0, wxALIGN_CENTER | wxTOP, FromDIP(4));
    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(4));
    UseOwnButtonLabels(this);
    SetSizerAndFit(outer);
    // Never smaller than its contents, so that no label is cut off.
    SetMinSize(GetSize());
    if (report.parent) {
        const wxSize parentSize = report.parent->GetSize();
        const wxSize least = GetMinSize();
        SetSize(wxSize(std::max(least.x, parentSize.x * 6 / 10), std::max(least.y, parentSize.y * 6 / 10)));
    }
    ok->SetDefault();
    ok->SetFocus();
    Centre(wxBOTH);
}
