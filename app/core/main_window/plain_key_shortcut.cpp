/*
 * Finds the first non-separator command in the File, Edit, View and Help menu rows, searched in
 * that order, whose accelerator is a tab followed by a single character. That character is matched
 * to the key code without regard to case.
 */
#include "app/core/main_window/plain_key_shortcut.h"

#include <cstring>
#include <wx/defs.h>

namespace {

int UpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The key of a row whose shortcut is one character alone ("\tM"), upper case; 0 for every other row.
int PlainKeyOf(const MainCommandRow& row) {
    const char* accelerator = row.accelerator;
    // Only a two-character string made of a tab and one key qualifies: "\tm" gives 'M', while
    // "\tCtrl+M" is longer than two characters and gives 0.
    if (!accelerator || std::strlen(accelerator) != 2 || accelerator[0] != '\t')
        return 0;
    return UpperAscii(static_cast<unsigned char>(accelerator[1]));
}

}  // namespace

const MainCommandRow* FindPlainKeyCommand(int keyCode, int modifiers, bool focusTypesKey) {
    // Key codes outside 1 to 0x7F, such as function or arrow keys, never match a row.
    if (modifiers != wxMOD_NONE || focusTypesKey || keyCode <= 0 || keyCode > 0x7F)
        return nullptr;
    const int key = UpperAscii(keyCode);
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MainCommandRow& row : *rows) {
            if (row.kind != MenuItemKind::kSeparator && PlainKeyOf(row) == key)
                return &row;
        }
    }
    return nullptr;
}
