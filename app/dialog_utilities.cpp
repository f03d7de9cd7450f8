/*
 * Window helpers built on wxWidgets. AddMnemonics walks a window's children in depth-first order,
 * collects the labelled controls and lets AssignMnemonics mark their labels. ShortenPath measures
 * text in a window's font. ParentInFront picks the window a message should belong to, preferring
 * the front modal dialog.
 */
#include "app/dialog_utilities.h"

#include <vector>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/statbox.h>

#include "app/core/mnemonics.h"
#include "app/core/shorten_path.h"
#include "foundation/i18n/translate.h"

namespace {

// The shown modal dialog made last: the one in front of every other.
wxWindow* ModalDialogInFront() {
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        // wxDynamicCast gives null for frames and other non-dialogs, so only dialogs are tested.
        const auto* dialog = wxDynamicCast(node->GetData(), wxDialog);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            return node->GetData();
    }
    return nullptr;
}

bool IsCandidate(const wxWindow* window) {
    // OK and Cancel are left out by id, so their labels keep whatever mnemonic they already have.
    if (window->GetId() == wxID_OK || window->GetId() == wxID_CANCEL)
        return false;
    return wxDynamicCast(window, wxButton) || wxDynamicCast(window, wxCheckBox) || wxDynamicCast(window, wxStaticBox);
}

// Depth first, a child's own children before the child; of static boxes that follow each other directly,
// only the last.
void CollectControls(wxWindow* window, std::vector<wxWindow*>& controls) {
    const wxWindowList& children = window->GetChildren();
    for (auto it = children.begin(); it != children.end(); ++it) {
        wxWindow* child = *it;
        // Recursing before the check means a static box's inner controls are collected before the
        // box itself.
        CollectControls(child, controls);
        if (!IsCandidate(child))
            continue;
        auto next = it;
        ++next;
        // Only a static box directly followed by another is skipped; a box followed by any other
        // control is still kept.
        if (wxDynamicCast(child, wxStaticBox) && next != children.end() && wxDynamicCast(*next, wxStaticBox))
            continue;
        controls.push_back(child);
    }
}

}  // namespace

wxString AddMnemonics(wxWindow* window, const wxString& used) {
    std::vector<wxWindow*> controls;
    CollectControls(window, controls);
    std::vector<wxString> labels;
    for (const wxWindow* control : controls)
        labels.push_back(control->GetLabel());
    const wxString assigned = AssignMnemonics(labels, used, LanguageNeedsComplexScript());
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->SetLabel(labels[i]);
    // Both taken and new letters come back, so a later call for another window can be handed this
    // string and avoid them all.
    return used + assigned;
}

wxString ShortenPath(const wxFileName& path, wxWindow* window, const wxString& format, int maxWidth) {
    const auto measure = [window](const wxString& text) { return window->GetTextExtent(text).GetWidth(); };
    // A maxWidth of 0 uses the window's full width, e.g. 0 for a window 320 pixels wide gives a
    // limit of 320.
    const int width = maxWidth != 0 ? maxWidth : window->GetSize().GetWidth();
    return ShortenPathToWidth(path, measure, format, width);
}

wxWindow* ParentInFront(wxWindow* given) {
    if (wxWindow* dialog = ModalDialogInFront())
        return given && wxGetTopLevelParent(given) == dialog ? given : dialog;
    if (given)
        return given;
    // With no modal dialog and no window given, the application's top window is used, or null when
    // there is no application object.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
