// Helpers the windows and dialogs share: automatic mnemonics for a window's controls, buttons drawn with the
// program's labels, a path shortened to fit a window and the parent that puts a message box in front.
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

// The parent a message box or question needs to appear in front: while a modal dialog is up, the one made
// last (unless the given window lies within it), else the given window, else the main window. A box beneath
// the dialog the user looks at could be neither seen nor answered.
wxWindow* ParentInFront(wxWindow* given);
