#include "key_input.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include "event_pump.h"

bool FocusWindow(wxWindow* window) {
    window->SetFocus();
    return PumpUntil([window] { return wxWindow::FindFocus() == window; });
}

void TypeKey(int keycode, int modifiers) {
    wxUIActionSimulator simulator;
    simulator.Char(keycode, modifiers);
    PumpEvents();
}

void TypeText(const wxString& text) {
    wxUIActionSimulator simulator;
    simulator.Text(text.utf8_str());
    PumpEvents();
}

void ClickAt(wxWindow* window, int x, int y) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(wxPoint(x, y)));
    PumpEvents();
    simulator.MouseClick();
    PumpEvents();
}
