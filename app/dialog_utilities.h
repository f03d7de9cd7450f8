// Helpers the windows and dialogs share: automatic mnemonics for a window's controls, buttons drawn with the
// program's labels, and a path shortened to fit a window.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class wxMenuBar;
class wxWindow;

// Gives the buttons, check boxes and static boxes below the window (OK and Cancel apart) a keyboard
// mnemonic each where a letter is free. used: letters already taken. Returns used followed by the letters
// assigned.
wxString AddMnemonics(wxWindow* window, const wxString& used = wxString());

// Gives the menu bar's titles, and the items of each menu and submenu, a mnemonic each where a letter is free
// among the titles or within that menu, chosen as for a window's controls; shortcuts stay. Returns the
// titles' letters, which the window's own controls should then leave free.
wxString AddMenuMnemonics(wxMenuBar* bar);

// Makes GTK draw every button below the window with the program's label, in the interface language. GTK
// draws a button with a standard id (OK, Cancel, Yes, No, Close) whose label is the toolkit's own for that id
// from its stock, in the system's language; such a button, and one of the toolkit's dialogs without a label,
// gets the program's translation instead.
void UseOwnButtonLabels(wxWindow* window);

// The path with "..." in place of leading folders so that it fits maxWidth pixels (0: the window's width)
// in the window's font, put into format when format is not empty.
wxString ShortenPath(const wxFileName& path, wxWindow* window, const wxString& format, int maxWidth);
