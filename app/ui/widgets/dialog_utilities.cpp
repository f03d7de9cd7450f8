/*
 * Gathers the controls and menu entries that can take a mnemonic, hands their labels to
 * AssignMnemonics with the letters already taken, and writes the labels it leaves back. It also
 * gives standard buttons the program's translated labels, shortens a path by measuring text in a
 * window's font, and picks a message box's parent by walking the top-level windows from the
 * newest. Menu titles should get their letters first, so that the letters returned can be passed
 * to AddMnemonics as used.
 */
#include "app/ui/widgets/dialog_utilities.h"

#include <vector>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stockitem.h>

#include "app/core/batch/shorten_path.h"
#include "app/core/widgets/mnemonics.h"
#include "foundation/i18n/translate.h"

namespace {

// The shown modal dialog made last: the one in front of every other.
wxWindow* ModalDialogInFront() {
    // wxTopLevelWindows lists windows in the order they were made, so walking back from the last
    // finds the newest dialog first.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        const auto* dialog = wxDynamicCast(node->GetData(), wxDialog);
        if (dialog && dialog->IsModal() && dialog->IsShown())
            return node->GetData();
    }
    return nullptr;
}

bool IsCandidate(const wxWindow* window) {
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
        CollectControls(child, controls);
        if (!IsCandidate(child))
            continue;
        auto next = it;
        ++next;
        // Only the next sibling is checked. For example, with boxes A and B followed by button C,
        // A is skipped and B and C are kept.
        if (wxDynamicCast(child, wxStaticBox) && next != children.end() && wxDynamicCast(*next, wxStaticBox))
            continue;
        controls.push_back(child);
    }
}

// The key of the program's label for a standard button, or null.
const char* StandardButtonKey(wxWindowID id) {
    switch (id) {
        case wxID_OK: return "OK";
        case wxID_CANCEL: return "Cancel";
        case wxID_YES: return "Yes";
        case wxID_NO: return "No";
        case wxID_CLOSE: return "Close";
        default: return nullptr;
    }
}

void UseOwnLabel(wxButton* button) {
    const wxWindowID id = button->GetId();
    wxString label = button->GetLabel();
    const char* key = StandardButtonKey(id);
    // wxIsStockLabel also accepts an empty label, so a button with no label of its own gets the
    // translation too. A label the program set itself stays as it is.
    if (key && wxIsStockLabel(id, label))
        label = Translate(key);
    // Set while the button has no standard id, so that the toolkit passes the label to GTK as it is.
    button->SetId(wxID_ANY);
    button->SetLabel(label);
    // The standard id is put back, so the dialog still treats the button as OK, Cancel and so on
    // when it is clicked.
    button->SetId(id);
}

void AddItemMnemonics(wxMenu* menu) {
    std::vector<wxMenuItem*> items;
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            AddItemMnemonics(item->GetSubMenu());
        if (item->IsSeparator())
            continue;
        items.push_back(item);
        labels.push_back(item->GetItemLabel());
    }
    // Each menu's items get letters among themselves only, with none taken beforehand. The letters
    // returned are dropped, so an item may share a letter with a title.
    AssignMnemonics(labels, wxString(), LanguageNeedsComplexScript());
    for (size_t i = 0; i < items.size(); ++i) {
        // Only items whose label changed are set again.
        if (labels[i] != items[i]->GetItemLabel())
            items[i]->SetItemLabel(labels[i]);
    }
}

}  // namespace

wxString AddMenuMnemonics(wxMenuBar* bar) {
    std::vector<wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabel(i));
    const wxString letters = AssignMnemonics(titles, wxString(), LanguageNeedsComplexScript());
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        // Each title is written back whether or not it gained a letter.
        bar->SetMenuLabel(i, titles[i]);
        AddItemMnemonics(bar->GetMenu(i));
    }
    return letters;
}

void UseOwnButtonLabels(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        UseOwnButtonLabels(child);
        if (auto* button = wxDynamicCast(child, wxButton))
            UseOwnLabel(button);
    }
}

wxString AddMnemonics(wxWindow* window, const wxString& used) {
    std::vector<wxWindow*> controls;
    CollectControls(window, controls);
    std::vector<wxString> labels;
    for (const wxWindow* control : controls)
        labels.push_back(control->GetLabel());
    const wxString assigned = AssignMnemonics(labels, used, LanguageNeedsComplexScript());
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->SetLabel(labels[i]);
    // Returns the old letters followed by the new ones, so the result can serve as used for the
    // next window.
    return used + assigned;
}

wxString ShortenPath(const wxFileName& path, wxWindow* window, const wxString& format, int maxWidth) {
    const auto measure = [window](const wxString& text) { return window->GetTextExtent(text).GetWidth(); };
    const int width = maxWidth != 0 ? maxWidth : window->GetSize().GetWidth();
    return ShortenPathToWidth(path, measure, format, width);
}

wxWindow* ParentInFront(wxWindow* given) {
    if (wxWindow* dialog = ModalDialogInFront())
        return given && wxGetTopLevelParent(given) == dialog ? given : dialog;
    if (given)
        return given;
    // Null when there is neither a dialog nor an application.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
