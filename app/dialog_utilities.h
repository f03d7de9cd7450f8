// Helpers the windows and dialogs share: automatic mnemonics for a window's controls and a path shortened
// to fit a window.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

// Gives the buttons, check boxes and static boxes below the window (OK and Cancel apart) a keyboard
// mnemonic each where a letter is free. used: letters already taken. Returns used followed by the letters
// assigned.
wxString AddMnemonics(wxWindow* window, const wxString& used = wxString());

// The path with "..." in place of leading folders so that it fits maxWidth pixels (0: the window's width)
// in the window's font, put into format when format is not empty.
wxString ShortenPath(const wxFileName& path, wxWindow* window, const wxString& format, int maxWidth);
