#include "app/ui/method/method_view.h"

#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "app/core/main_window/command_ids.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/setting_rows.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"

MethodChoicebook::MethodChoicebook(wxWindow* parent, wxWindowID id)
    : wxChoicebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxString()) {}

void MethodChoicebook::ShowPage(int index) {
    if (index == GetSelection())
        return;
    if (index >= 0) {
        ChangeSelection(static_cast<size_t>(index));
        return;
    }
    if (wxWindow* page = GetCurrentPage())
        page->Hide();
    GetChoiceCtrl()->SetSelection(wxNOT_FOUND);
    m_selection = wxNOT_FOUND;
}

wxSize MethodChoicebook::DoGetBestSize() const {
    const int selection = GetSelection();
    const wxWindow* page = GetPageCount() > 0 ? GetPage(selection >= 0 ? selection : 0) : nullptr;
    if (!page)
        return wxChoicebook::DoGetBestSize();
    wxSize size = CalcSizeFromPage(page->GetBestSize());
    widestWidth = std::max(widestWidth, size.x);
    size.x = widestWidth;
    CacheBestSize(size);
    return size;
}

FullPanel::FullPanel(MethodView* view_, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), view(view_) {
    wxBoxSizer* heading = CreateLabelledLine(this, Translate("Resize method"), FromDIP(12), FromDIP(4));
    chooser = new MethodChoicebook(this, CmdMethodChooser);
    chooser->SetInternalBorder(0);
    // On the list alone: Gtk shows a window's tool tip over every child that has none of its own, and the
    // chooser's children are the method pages.
    chooser->GetChoiceCtrl()->SetToolTip(Translate("Selects the resize method that will be used to resize the image"));
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &FullPanel::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &FullPanel::OnButton, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxTOP, FromDIP(12));
    sizer->AddSpacer(FromDIP(4));
    sizer->Add(chooser, 0, wxEXPAND);
    SetSizer(sizer);
}

void FullPanel::Relayout() {
    InvalidateBestSize();
    chooser->InvalidateBestSize();
    wxWindow* top = this;
    for (wxWindow* window = GetParent(); window; window = window->GetParent()) {
        window->InvalidateBestSize();
        top = window;
        if (window->IsTopLevel())
            break;
    }
    top->Layout();
    for (wxWindow* window = GetParent(); window && window != top; window = window->GetParent())
        if (dynamic_cast<wxScrollHelperBase*>(window))
            window->FitInside();
    Layout();
}

void FullPanel::OnPageChanged(wxBookCtrlEvent& event) {
    if (event.GetEventObject() != chooser)
        return;
    view->GetModel().ChooseMethod(event.GetSelection(), reinterpret_cast<std::uintptr_t>(chooser));
    view->ShowModel();
}

void FullPanel::OnButton(wxCommandEvent& event) {
    if (event.GetId() != CmdDetailsButton)
        return;
    view->GetModel().ToggleDetails();
    view->ShowModel();
}

MethodView::MethodView(wxWindow* parent)
    : model(std::make_unique<MethodViewModel>(*this)), panel(new FullPanel(this, parent)) {
    MethodChoicebook* chooser = panel->GetChooser();
    for (int i = 0; i < model->GetPageCount(); ++i)
        chooser->AddPage(new MethodPage(this, chooser, *model, i), model->GetPageMethod(i).GetDisplayName(),
                         i == model->GetCurrentPage());
    panel->GetSizer()->Fit(panel);
    ShowModel();
}

MethodView::~MethodView() = default;

MethodPage* MethodView::GetPage(int index) const {
    wxChoicebook* chooser = panel->GetChooser();
    return index >= 0 && static_cast<size_t>(index) < chooser->GetPageCount()
               ? static_cast<MethodPage*>(chooser->GetPage(static_cast<size_t>(index)))
               : nullptr;
}

void MethodView::ShowModel() {
    if (panel->IsEnabled() != model->IsPanelEnabled())
        panel->Enable(model->IsPanelEnabled());
    const int page = model->GetCurrentPage();
    bool detailsChanged = false;
    for (int i = 0; i < model->GetPageCount(); ++i) {
        MethodPage* methodPage = GetPage(i);
        detailsChanged = detailsChanged || methodPage->AreDetailsShown() != model->AreDetailsShown();
        methodPage->ShowModel();
    }
    panel->GetChooser()->ShowPage(page);
    // A method picked in the chooser is already shown when the model hears of it: the page laid out last
    // tells whether the chooser's content changed.
    if (page != laidOutPage || detailsChanged) {
        panel->Relayout();
        laidOutPage = page;
    }
}

void MethodView::OnUpdate(wxView*, wxObject* hint) {
    model->HandleUpdate(hint);
    ShowModel();
}
