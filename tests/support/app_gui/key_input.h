// Keyboard and mouse input for GUI tests through the toolkit's input simulator, each followed by the
// events it caused.
#pragma once

#include <wx/string.h>

class wxWindow;

// Focuses the window and waits until it has the focus; false when it never got it.
bool FocusWindow(wxWindow* window);
// One key (a WXK_ code or a character) with modifiers (wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT), typed into
// the window that has the focus.
void TypeKey(int keycode, int modifiers = 0);
// Types a text character by character.
void TypeText(const wxString& text);
// A left click at a point of the window (window coordinates).
void ClickAt(wxWindow* window, int x, int y);
// Turns the mouse wheel over the middle of the window, as the X server reports a real wheel: steps
// downwards (negative: upwards). False when the server's test extension is missing.
bool TurnWheelOver(wxWindow* window, int steps);
