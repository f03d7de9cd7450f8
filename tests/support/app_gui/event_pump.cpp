#include "event_pump.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <utility>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

// The few toolkit calls that tell where the top-level window's layout stands, looked up in the toolkit the
// program runs on (its headers need not be installed).
struct Toolkit {
    using WidgetWindow = void* (*)(void* widget);
    using WindowId = unsigned long (*)(void* window);
    using AllocatedSide = int (*)(void* widget);
    using CheckResize = void (*)(void* container);

    WidgetWindow widgetWindow = Look<WidgetWindow>("gtk_widget_get_window");
    WindowId windowId = Look<WindowId>("gdk_x11_window_get_xid");
    AllocatedSide allocatedWidth = Look<AllocatedSide>("gtk_widget_get_allocated_width");
    AllocatedSide allocatedHeight = Look<AllocatedSide>("gtk_widget_get_allocated_height");
    CheckResize checkResize = Look<CheckResize>("gtk_container_check_resize");

    bool IsComplete() const { return widgetWindow && windowId && allocatedWidth && allocatedHeight && checkResize; }

    template <typename Function>
    static Function Look(const char* name) {
        return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    }
};

void CollectRects(const wxWindow* window, std::vector<wxRect>& rects) {
    rects.push_back(window->GetRect());
    rects.emplace_back(window->GetClientAreaOrigin(), window->GetClientSize());
    for (const wxWindow* child : window->GetChildren())
        CollectRects(child, rects);
}

// Has the toolkit lay out now whatever waits for its next frame, once the X server's size of the top-level
// window has reached the toolkit; the rectangles of the window and of every window below it then, or none
// while the server and the toolkit differ on the top-level window's size.
std::vector<wxRect> LayOutPendingSizes(wxWindow* window) {
    static const Toolkit toolkit;
    wxWindow* top = wxGetTopLevelParent(window);
    if (toolkit.IsComplete() && top) {
        // A round trip queues the server's answer to a resize (its configure event) before it is handled.
        Display* display = wxGetX11Display();
        XSync(display, False);
        PumpEvents();
        void* widget = top->GetHandle();
        void* gdkWindow = toolkit.widgetWindow(widget);
        XWindowAttributes server;
        if (!gdkWindow || !XGetWindowAttributes(display, toolkit.windowId(gdkWindow), &server) ||
            server.width != toolkit.allocatedWidth(widget) || server.height != toolkit.allocatedHeight(widget))
            return {};
        toolkit.checkResize(widget);
    }
    PumpEvents();
    std::vector<wxRect> rects;
    CollectRects(window, rects);
    return rects;
}

}  // namespace

void PumpEvents() {
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpEvents();
        wxMilliSleep(1);
    }
    return true;
}

bool SettleWindow(wxWindow* window) {
    window->Layout();
    // The window manager maps the window and sends its first expose asynchronously.
    if (!PumpUntil([window] { return window->IsShownOnScreen(); }))
        return false;
    std::vector<wxRect> shown;
    const bool settled = PumpUntil([window, &shown] {
        std::vector<wxRect> now = LayOutPendingSizes(window);
        const bool still = !now.empty() && now == shown;
        shown = std::move(now);
        return still;
    });
    window->Refresh();
    window->Update();
    PumpEvents();
    return settled;
}

void PostMenuCommand(wxWindow* window, int id, const wxString& text) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    event.SetString(text);
    window->GetEventHandler()->AddPendingEvent(event);
}
