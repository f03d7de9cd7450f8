// The view through which the main window shows and edits the resize method of the selected documents: a
// "Resize method" heading and a chooser whose pages are the methods' settings pages. What it shows and how
// an edit reaches the documents is MethodViewModel's; the windows mirror the model and forward input.
#pragma once

#include <memory>
#include <wx/choicebk.h>
#include <wx/docview.h>
#include <wx/panel.h>

#include "app/core/method/method_view_model.h"

class MethodView;
class MethodPage;

// A choicebook that sizes itself to its current page only, never asking to become narrower, so that the
// panel does not jump when another method is shown. A page change made by the program sends no event.
class MethodChoicebook : public wxChoicebook {
public:
    MethodChoicebook(wxWindow* parent, wxWindowID id);

    // Shows the page (-1: none, the choice showing no entry) without telling anyone.
    void ShowPage(int index);

protected:
    wxSize DoGetBestSize() const override;

private:
    mutable int m_widestWidth = 0;
};

class FullPanel : public wxPanel {
public:
    FullPanel(MethodView* view, wxWindow* parent);

    MethodChoicebook* GetChooser() const { return m_chooser; }
    // Lays out the windows around the panel after its content changed size: every enclosing window
    // recomputes its layout, and a scrolled one its scroll area.
    void Relayout();

private:
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnButton(wxCommandEvent& event);

    MethodChoicebook* m_chooser;
    MethodView* m_view;
};

class MethodView : public wxView {
public:
    // The panel is made in the parent, which owns it. The view is detached from its document before the
    // parent goes: its model holds the pages' widgets.
    explicit MethodView(wxWindow* parent);
    ~MethodView() override;

    FullPanel* GetPanel() const { return m_panel; }
    MethodViewModel& GetModel() { return *m_model; }
    // The page of a method, null beyond the pages.
    MethodPage* GetPage(int index) const;
    // The method for a newly opened image (the caller owns it).
    std::unique_ptr<ResizeMethod> GetSelectedMethod() const { return m_model->GetSelectedMethod(); }

    // Shows what the model shows: the enabled state, the page, each page's presets, buttons and details.
    void ShowModel();

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    std::unique_ptr<MethodViewModel> m_model;
    FullPanel* m_panel;
    // The page the panel was last laid out for (-1: none shown); -2 before the first layout.
    int m_laidOutPage = -2;
};
