// Keyboard and mouse input for GUI tests through the toolkit's input simulator. Each input is waited for,
// with a deadline, until the program has received it: however busy the machine, what a test checks next
// comes after its input. Each returns false when its input never arrived.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// Focuses the window and waits until it has the focus.
bool FocusWindow(wxWindow* window);
// One key (a WXK_ code or a character) with modifiers (wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT), typed into
// the window that has the focus.
bool TypeKey(int keycode, int modifiers = 0);
// Types a text character by character.
bool TypeText(const wxString& text);
// A key held down, and let go.
bool PressKey(int keycode);
bool ReleaseKey(int keycode);
// Moves the pointer to a point of the window (window coordinates) and waits until the program has seen it
// there, in the window or in the one that holds the mouse.
bool MovePointerTo(wxWindow* window, wxPoint point);
// Moves the pointer to a point of the screen and waits until the X server has it there: also over a window that
// a modal dialog keeps from seeing the pointer.
bool MovePointerOnScreen(wxPoint target);
// The left button pressed or released where the pointer is, waited for until the program has seen it.
bool PressLeftButton();
bool ReleaseLeftButton();
// A left click at a point of the window (window coordinates).
bool ClickAt(wxWindow* window, int x, int y);
// Whether GTK is handling a key press at this moment: what runs inside it runs before GTK's own reactions to
// the key that come once it is handled (hiding a tool tip among them).
bool IsKeyPressBeingHandled();
// Turns the mouse wheel over the middle of the window, as the X server reports a real wheel: steps
// downwards (negative: upwards). False when the server's test extension is missing.
bool TurnWheelOver(wxWindow* window, int steps);
