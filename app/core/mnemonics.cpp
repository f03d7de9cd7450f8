/*
 * Gives labels keyboard mnemonics. The letters already taken come from the caller's string and
 * from labels that already carry an ampersand. Then each label in turn gets an ampersand before
 * the first free ASCII letter, found by trying every word's first character, then every word's
 * second character, and so on. The accelerator after a TAB is kept as it was. The letters given
 * are returned in upper case and in label order; a complex script gets none.
 */
#include "app/core/mnemonics.h"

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

// A non-ASCII character maps to 0, which never falls in A to Z, so it can never be chosen as a
// mnemonic.
int UpperAscii(wxUniChar c) {
    if (!c.IsAscii())
        return 0;
    return std::toupper(static_cast<unsigned char>(c.GetValue()));
}

// Only the first ampersand of a label counts; one that ends the text marks nothing and is skipped.
std::set<int> TakenLetters(const std::vector<wxString>& labels, const wxString& used) {
    std::set<int> taken;
    for (const wxUniChar c : used)
        taken.insert(UpperAscii(c));
    for (const wxString& label : labels) {
        const wxString text = TextPart(label);
        const int amp = text.Find('&');
        if (amp != wxNOT_FOUND && static_cast<size_t>(amp) + 1 < text.length())
            taken.insert(UpperAscii(text[amp + 1]));
    }
    return taken;
}

// The letter given to one label, or 0 when it keeps its text.
int AssignLetter(wxString& label, std::set<int>& taken) {
    const wxString text = TextPart(label);
    // A label with any ampersand keeps its text, even though its marked letter was already counted
    // in TakenLetters.
    if (text.empty() || text.Find('&') != wxNOT_FOUND)
        return 0;
    const wxArrayString words = wxStringTokenize(text, " \t\r\n", wxTOKEN_STRTOK);
    size_t longest = 0;
    for (const wxString& word : words)
        longest = std::max(longest, word.length());
    // All words are tried at one position before any word is tried at the next. For "Save As" with
    // S taken, position 0 tries S and then A, so the label becomes "Save &As".
    for (size_t position = 0; position < longest; ++position) {
        for (const wxString& word : words) {
            if (position >= word.length())
                continue;
            const int letter = UpperAscii(word[position]);
            if (letter < 'A' || letter > 'Z' || taken.count(letter))
                continue;
            wxString marked = text;
            // The false argument replaces only the first occurrence of the word in the text.
            marked.Replace(word, word.Left(position) + "&" + word.Mid(position), false);
            // The accelerator is taken from the label as it was, TAB included.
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
        // The taken set grows as letters are given, so a later label never gets an earlier label's
        // letter.
        if (const int letter = AssignLetter(label, taken))
            assigned += static_cast<char>(letter);
    }
    return assigned;
}
