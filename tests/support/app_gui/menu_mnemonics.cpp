#include "menu_mnemonics.h"

#include <map>
#include <wx/menu.h>

namespace {

// The letter after the label's '&' in upper case, or "" without one. The shortcut after a TAB is no part of it.
wxString MnemonicOf(const wxString& label) {
    const wxString text = label.BeforeFirst('\t');
    const int amp = text.Find('&');
    if (amp == wxNOT_FOUND || static_cast<size_t>(amp) + 1 >= text.length())
        return wxString();
    return wxString(text[static_cast<size_t>(amp) + 1]).Upper();
}

// Records the label's letter among those of its menu, and any fault.
void Check(const wxString& where, const wxString& label, std::map<wxString, wxString>& letters,
           std::vector<std::string>& faults) {
    const wxString letter = MnemonicOf(label);
    if (letter.empty()) {
        faults.push_back((where + ": no mnemonic in '" + label + "'").utf8_string());
        return;
    }
    const auto [it, added] = letters.emplace(letter, label);
    if (!added)
        faults.push_back((where + ": '" + label + "' and '" + it->second + "' share " + letter).utf8_string());
}

void CheckMenu(const wxString& where, wxMenu* menu, std::vector<std::string>& faults) {
    std::map<wxString, wxString> letters;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        Check(where, item->GetItemLabel(), letters, faults);
        if (item->IsSubMenu())
            CheckMenu(where + " > " + item->GetItemLabelText(), item->GetSubMenu(), faults);
    }
}

}  // namespace

std::vector<std::string> MenuMnemonicFaults(wxMenuBar* bar) {
    std::vector<std::string> faults;
    std::map<wxString, wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        Check("menu bar", bar->GetMenuLabel(i), titles, faults);
        CheckMenu(bar->GetMenuLabelText(i), bar->GetMenu(i), faults);
    }
    return faults;
}
