#include "key_input.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <dlfcn.h>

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

bool TurnWheelOver(wxWindow* window, int steps) {
    // The X server's test extension, which the toolkit has loaded already; its header need not be installed.
    using FakeButton = int (*)(Display*, unsigned button, int pressed, unsigned long delay);
    static const auto fakeButton = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    if (!fakeButton)
        return false;
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)));
    PumpEvents();
    // Buttons 4 and 5 are the wheel's steps up and down.
    const unsigned button = steps > 0 ? 5 : 4;
    Display* display = wxGetX11Display();
    for (int step = 0; step < std::abs(steps); ++step) {
        fakeButton(display, button, True, 0);
        fakeButton(display, button, False, 0);
    }
    XFlush(display);
    PumpEvents();
    return true;
}
