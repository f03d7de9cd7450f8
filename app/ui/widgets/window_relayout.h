// A panel whose content changed size lays out again the windows around it, up to its frame or dialog: the
// enclosing windows may need to grow (a wider column) or a scrolled one to scroll further.
#pragma once

class wxWindow;

// Every enclosing window recomputes its best size and layout, a scrolled one its scroll area, and the window
// itself its own layout.
void RelayoutUpToTopLevel(wxWindow* window);
