/*
 * Builds the format wxChoice from the core list of format names and maps between its selected
 * entry and a file extension through the core lookups. An empty list leaves nothing selected.
 */
#include "app/ui/save/format_choice_control.h"

#include "app/core/save/format_choice.h"

wxChoice* CreateFormatChoice(wxWindow* parent) {
    auto* choice =
        new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, "choice");
    for (const wxString& name : GetFormatChoiceNames())
        choice->Append(name);
    // Selecting entry 0 of an empty choice is not allowed, so the count is checked first.
    if (choice->GetCount() > 0)
        choice->SetSelection(0);
    return choice;
}

wxString GetSelectedFormatExtension(const wxChoice* choice) {
    return GetFormatExtensionOfName(choice->GetStringSelection());
}

void SelectFormatByExtension(wxChoice* choice, const wxString& extension) {
    // An empty choice is left alone; otherwise the core lookup gives the entry index to select.
    if (choice->GetCount() > 0)
        choice->SetSelection(FindFormatChoiceEntry(extension));
}
