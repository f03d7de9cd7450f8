// Checks a menu bar's keyboard mnemonics as a user meets them: Alt and a letter opens a menu, a letter in an
// open menu picks an item.
#pragma once

#include <string>
#include <vector>

class wxMenuBar;

// What is wrong, one line each: a title or item without a mnemonic, or two in one menu (or two titles) that
// share a letter. Separators are passed over.
std::vector<std::string> MenuMnemonicFaults(wxMenuBar* bar);
