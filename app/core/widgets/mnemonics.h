// Keyboard mnemonics given automatically to the labels of a window's controls or of a menu: each label
// receives a '&' before the first letter, trying first letters of all its words before any second letter,
// that no other label of the window or menu uses yet. Letters are Latin (A to Z) or Cyrillic, compared in
// upper case.
#pragma once

#include <vector>
#include <wx/string.h>

// Assigns letters to labels in order (labels are changed in place). used: letters already taken. Returns
// the letters newly assigned, in order. With complexScript (languages whose labels are not made of Latin
// letters) nothing is assigned.
wxString AssignMnemonics(std::vector<wxString>& labels, const wxString& used, bool complexScript);
