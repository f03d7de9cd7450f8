#include "app/core/widgets/mnemonics.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <wx/tokenzr.h>

namespace {

// The label's text before its first TAB; what follows (TAB included) is its accelerator.
wxString TextPart(const wxString& label) { return label.BeforeFirst('\t'); }

wxString AcceleratorPart(const wxString& label) {
    const int tab = label.Find('\t');
    return tab == wxNOT_FOUND ? wxString() : label.Mid(tab);
}

// The upper-case form of a character that can be a mnemonic, else 0. Latin letters A to Z, and the Cyrillic
// alphabet's, whose labels hold no Latin letters (cased by hand: the C library's case tables follow the
// system's locale, not the interface language).
int MnemonicLetter(wxUniChar c) {
    const auto code = static_cast<int>(c.GetValue());
    if (c.IsAscii()) {
        const int upper = std::toupper(code);
        return upper >= 'A' && upper <= 'Z' ? upper : 0;
    }
    if (code >= 0x0400 && code <= 0x042F)  // Ѐ-Џ, А-Я
        return code;
    if (code >= 0x0430 && code <= 0x044F)  // а-я
        return code - 0x20;
    if (code >= 0x0450 && code <= 0x045F)  // ѐ-џ
        return code - 0x50;
    return 0;
}

std::set<int> TakenLetters(const std::vector<wxString>& labels, const wxString& used) {
    std::set<int> taken;
    for (const wxUniChar c : used)
        taken.insert(MnemonicLetter(c));
    for (const wxString& label : labels) {
        const wxString text = TextPart(label);
        const int amp = text.Find('&');
        if (amp != wxNOT_FOUND && static_cast<size_t>(amp) + 1 < text.length())
            taken.insert(MnemonicLetter(text[amp + 1]));
    }
    return taken;
}

// The letter given to one label, or 0 when it keeps its text.
int AssignLetter(wxString& label, std::set<int>& taken) {
    const wxString text = TextPart(label);
    if (text.empty() || text.Find('&') != wxNOT_FOUND)
        return 0;
    const wxArrayString words = wxStringTokenize(text, " \t\r\n", wxTOKEN_STRTOK);
    size_t longest = 0;
    for (const wxString& word : words)
        longest = std::max(longest, word.length());
    for (size_t position = 0; position < longest; ++position) {
        for (const wxString& word : words) {
            if (position >= word.length())
                continue;
            const int letter = MnemonicLetter(word[position]);
            if (letter == 0 || taken.count(letter))
                continue;
            wxString marked = text;
            marked.Replace(word, word.Left(position) + "&" + word.Mid(position), false);
            label = marked + AcceleratorPart(label);
            taken.insert(letter);
            return letter;
        }
    }
    return 0;
}

}  // namespace

wxString AssignMnemonics(std::vector<wxString>& labels, const wxString& used, bool complexScript) {
    if (complexScript)
        return wxString();
    std::set<int> taken = TakenLetters(labels, used);
    wxString assigned;
    for (wxString& label : labels) {
        if (const int letter = AssignLetter(label, taken))
            assigned += wxUniChar(static_cast<unsigned>(letter));
    }
    return assigned;
}
