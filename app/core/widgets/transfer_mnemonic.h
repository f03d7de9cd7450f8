// Keeping a button's mnemonic when its label changes (">>" to "<<" and back).
#pragma once

#include <wx/string.h>

// The new label, with the marker inserted before the first occurrence of the character the marker stood
// before in the old label, when the new label has that character.
//   TransferMnemonic(">&>", "<<", '&') = "<<" ; TransferMnemonic("&Details >>", "Details <<", '&') = "&Details <<"
wxString TransferMnemonic(const wxString& oldLabel, const wxString& newLabel, wxUniChar marker);
