#include "key_input.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <utility>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "event_pump.h"

namespace {

// Whether a mouse event of one of the given kinds has reached the program while it lives; when asked, one
// that reached the given window or a point of the screen (a native control may count its points from a part
// of its own). The toolkit holds a lone motion back until its next frame, so that the program sees the
// pointer's last move later than the X server made it.
class MouseEcho : public wxEventFilter {
public:
    explicit MouseEcho(std::vector<wxEventType> types, const wxWindow* window = nullptr,
                       wxPoint atScreen = wxDefaultPosition)
        : m_types(std::move(types)), m_window(window), m_atScreen(atScreen) {
        wxEvtHandler::AddFilter(this);
    }
    ~MouseEcho() override { wxEvtHandler::RemoveFilter(this); }
    MouseEcho(const MouseEcho&) = delete;
    MouseEcho& operator=(const MouseEcho&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (std::find(m_types.begin(), m_types.end(), event.GetEventType()) == m_types.end())
            return Event_Skip;
        const auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        const auto* mouse = dynamic_cast<wxMouseEvent*>(&event);
        if (window && mouse &&
            (!m_window || window == m_window || window->ClientToScreen(mouse->GetPosition()) == m_atScreen))
            m_seen = true;
        return Event_Skip;
    }

    // Pumps events until the echo came.
    bool Await() const {
        return PumpUntil([this] { return m_seen; });
    }

private:
    const std::vector<wxEventType> m_types;
    const wxWindow* const m_window;
    const wxPoint m_atScreen;
    bool m_seen = false;
};

// Handles every event that the X server has sent the program so far: a round trip on the program's own
// connection queues each event the server made before it (the simulator's input among them, which it waited
// for on a connection of its own), and a lone motion aside, the toolkit hands on whatever is queued.
bool HandleInputSentSoFar() {
    XSync(wxGetX11Display(), False);
    PumpEvents();
    return true;
}

}  // namespace

bool FocusWindow(wxWindow* window) {
    window->SetFocus();
    return PumpUntil([window] { return wxWindow::FindFocus() == window; });
}

bool TypeKey(int keycode, int modifiers) {
    return wxUIActionSimulator().Char(keycode, modifiers) && HandleInputSentSoFar();
}

bool TypeText(const wxString& text) { return wxUIActionSimulator().Text(text.utf8_str()) && HandleInputSentSoFar(); }

bool PressKey(int keycode) { return wxUIActionSimulator().KeyDown(keycode) && HandleInputSentSoFar(); }

bool ReleaseKey(int keycode) { return wxUIActionSimulator().KeyUp(keycode) && HandleInputSentSoFar(); }

bool MovePointerTo(wxWindow* window, wxPoint point) {
    const wxPoint target = window->ClientToScreen(point);
    // A move that goes nowhere makes no motion.
    if (wxGetMouseState().GetPosition() == target)
        return HandleInputSentSoFar();
    const MouseEcho echo({wxEVT_MOTION}, window, target);
    return wxUIActionSimulator().MouseMove(target) && echo.Await();
}

bool MovePointerOnScreen(wxPoint target) {
    return wxUIActionSimulator().MouseMove(target) &&
           PumpUntil([target] { return wxGetMouseState().GetPosition() == target; }) && HandleInputSentSoFar();
}

bool PressLeftButton() {
    // A press soon after a click is a double click's second press.
    const MouseEcho echo({wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK});
    return wxUIActionSimulator().MouseDown() && echo.Await();
}

bool ReleaseLeftButton() {
    const MouseEcho echo({wxEVT_LEFT_UP});
    return wxUIActionSimulator().MouseUp() && echo.Await();
}

bool ClickAt(wxWindow* window, int x, int y) {
    const bool moved = MovePointerTo(window, wxPoint(x, y));
    const bool pressed = PressLeftButton();
    // Released in any case, so that nothing after it starts with the button down.
    return ReleaseLeftButton() && moved && pressed;
}

bool TurnWheelOver(wxWindow* window, int steps) {
    // The X server's test extension, which the toolkit has loaded already; its header need not be installed.
    using FakeButton = int (*)(Display*, unsigned button, int pressed, unsigned long delay);
    static const auto fakeButton = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    if (!fakeButton)
        return false;
    if (!MovePointerTo(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)))
        return false;
    // Buttons 4 and 5 are the wheel's steps up and down.
    const unsigned button = steps > 0 ? 5 : 4;
    Display* display = wxGetX11Display();
    for (int step = 0; step < std::abs(steps); ++step) {
        fakeButton(display, button, True, 0);
        fakeButton(display, button, False, 0);
    }
    return HandleInputSentSoFar();
}

bool IsKeyPressBeingHandled() {
    // GTK's and GDK's functions, looked up in the toolkit already loaded so that their headers need not be
    // installed.
    using CurrentEvent = void* (*)();
    using EventType = int (*)(const void*);
    using FreeEvent = void (*)(void*);
    static const auto currentEvent = reinterpret_cast<CurrentEvent>(dlsym(RTLD_DEFAULT, "gtk_get_current_event"));
    static const auto eventType = reinterpret_cast<EventType>(dlsym(RTLD_DEFAULT, "gdk_event_get_event_type"));
    static const auto freeEvent = reinterpret_cast<FreeEvent>(dlsym(RTLD_DEFAULT, "gdk_event_free"));
    constexpr int kKeyPress = 8;  // GDK_KEY_PRESS
    if (!currentEvent || !eventType || !freeEvent)
        return false;
    void* event = currentEvent();
    if (!event)
        return false;
    const bool keyPress = eventType(event) == kKeyPress;
    freeEvent(event);
    return keyPress;
}
