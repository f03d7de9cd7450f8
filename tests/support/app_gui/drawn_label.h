// The label GTK draws on a button, which is not always the one the program gave: a button with a stock id
// whose label matches the toolkit's stock label is drawn with GTK's own stock item, in the system's language.
#pragma once

#include <wx/string.h>

class wxButton;

struct DrawnLabel {
    bool stock = false;  // GTK draws its stock item (the text is then the item's name, "gtk-cancel")
    wxString text;  // with GTK's mnemonic marks ('_')
};
DrawnLabel GetDrawnLabel(wxButton* button);
