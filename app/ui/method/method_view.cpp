/*
 * Builds the method panel: FullPanel holds a heading and a MethodChoicebook whose pages are the
 * MethodPages, and MethodView owns the model they all share. A method picked in the chooser and
 * the details button go to the model, and MethodView::ShowModel then sends the model's state to
 * every page. After that it selects the model's page without sending an event, and lays the panel
 * out again only when the page shown or the details' visibility changed. Document updates reach
 * the model through OnUpdate and are shown the same way.
 */
#include "app/ui/method/method_view.h"

#include <wx/choice.h>
#include <wx/sizer.h>

#include "app/core/main_window/command_ids.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/setting_rows.h"
#include "app/ui/widgets/window_relayout.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"

MethodChoicebook::MethodChoicebook(wxWindow* parent, wxWindowID id)
    : wxChoicebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxString()) {}

void MethodChoicebook::ShowPage(int index) {
    // Asking for the page already shown does nothing, which also covers -1 while no page shows.
    if (index == GetSelection())
        return;
    if (index >= 0) {
        // ChangeSelection switches pages without sending the page-changed event, so the model is
        // not told again of its own choice.
        ChangeSelection(static_cast<size_t>(index));
        return;
    }
    if (wxWindow* page = GetCurrentPage())
        page->Hide();
    GetChoiceCtrl()->SetSelection(wxNOT_FOUND);
    // m_selection is the book's own selection field; setting it means GetSelection reports no page
    // once the page is hidden and the choice is cleared.
    m_selection = wxNOT_FOUND;
}

wxSize MethodChoicebook::DoGetBestSize() const {
    const int selection = GetSelection();
    // With no page selected the first page gives the size, so the chooser still has a size; a
    // chooser without pages falls back to the base class.
    const wxWindow* page = GetPageCount() > 0 ? GetPage(selection >= 0 ? selection : 0) : nullptr;
    if (!page)
        return wxChoicebook::DoGetBestSize();
    wxSize size = CalcSizeFromPage(page->GetBestSize());
    // Only the width is kept at its largest. Showing a page 300 wide and then one 240 wide keeps
    // 300, while the height follows the current page.
    m_widestWidth = std::max(m_widestWidth, size.x);
    size.x = m_widestWidth;
    CacheBestSize(size);
    return size;
}

FullPanel::FullPanel(MethodView* view, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), m_view(view) {
    wxBoxSizer* heading = CreateLabelledLine(this, Translate("Resize method"), FromDIP(12), FromDIP(4));
    m_chooser = new MethodChoicebook(this, kCmdMethodChooser);
    m_chooser->SetInternalBorder(0);
    // On the list alone: Gtk shows a window's tool tip over every child that has none of its own, and the
    // chooser's children are the method pages.
    m_chooser->GetChoiceCtrl()->SetToolTip(
        Translate("Selects the resize method that will be used to resize the image"));
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &FullPanel::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &FullPanel::OnButton, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxTOP, FromDIP(12));
    sizer->AddSpacer(FromDIP(4));
    sizer->Add(m_chooser, 0, wxEXPAND);
    SetSizer(sizer);
}

void FullPanel::Relayout() {
    // DoGetBestSize caches its result, so the cache is dropped before the windows above are laid
    // out again.
    m_chooser->InvalidateBestSize();
    RelayoutUpToTopLevel(this);
}

void FullPanel::OnPageChanged(wxBookCtrlEvent& event) {
    // Page-changed events from any other book control that climb to this panel are ignored.
    if (event.GetEventObject() != m_chooser)
        return;
    m_view->GetModel().ChooseMethod(event.GetSelection(), reinterpret_cast<std::uintptr_t>(m_chooser));
    m_view->ShowModel();
}

void FullPanel::OnButton(wxCommandEvent& event) {
    // Other buttons are dropped here without being skipped.
    if (event.GetId() != kCmdDetailsButton)
        return;
    m_view->GetModel().ToggleDetails();
    m_view->ShowModel();
}

MethodView::MethodView(wxWindow* parent)
    : m_model(std::make_unique<MethodViewModel>(*this)), m_panel(new FullPanel(this, parent)) {
    MethodChoicebook* chooser = m_panel->GetChooser();
    // One page per model page, with the chooser as parent; only the model's current page is
    // selected when added.
    for (int i = 0; i < m_model->GetPageCount(); ++i)
        chooser->AddPage(new MethodPage(this, chooser, *m_model, i), m_model->GetPageMethod(i).GetDisplayName(),
                         i == m_model->GetCurrentPage());
    // Fits the panel to its content, and ShowModel then brings every page up to date.
    // m_laidOutPage is still -2, which no page index equals, so the first call always lays out.
    m_panel->GetSizer()->Fit(m_panel);
    ShowModel();
}

MethodView::~MethodView() = default;

MethodPage* MethodView::GetPage(int index) const {
    wxChoicebook* chooser = m_panel->GetChooser();
    return index >= 0 && static_cast<size_t>(index) < chooser->GetPageCount()
               ? static_cast<MethodPage*>(chooser->GetPage(static_cast<size_t>(index)))
               : nullptr;
}

void MethodView::ShowModel() {
    if (m_panel->IsEnabled() != m_model->IsPanelEnabled())
        m_panel->Enable(m_model->IsPanelEnabled());
    const int page = m_model->GetCurrentPage();
    bool detailsChanged = false;
    for (int i = 0; i < m_model->GetPageCount(); ++i) {
        MethodPage* methodPage = GetPage(i);
        // Compared before the page is updated. Once one page differs the comparison is skipped,
        // but ShowModel still runs on every page.
        detailsChanged = detailsChanged || methodPage->AreDetailsShown() != m_model->AreDetailsShown();
        methodPage->ShowModel();
    }
    // Shown after the pages are updated, so the page that appears already shows the model's state.
    m_panel->GetChooser()->ShowPage(page);
    // A method picked in the chooser is already shown when the model hears of it: the page laid out last
    // tells whether the chooser's content changed.
    if (page != m_laidOutPage || detailsChanged) {
        m_panel->Relayout();
        m_laidOutPage = page;
    }
}

void MethodView::OnUpdate(wxView*, wxObject* hint) {
    m_model->HandleUpdate(hint);
    ShowModel();
}
