/*
 * Waits for a window manager to announce itself on a private connection. AwaitWindowManager sleeps
 * on the connection's socket until the root window's properties change, or until the deadline
 * passes, and after each wake it checks the property again through Announced. The connection is
 * closed before returning.
 */
#include "window_manager_wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace {

bool Announced(Display* display, Atom check) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // One value is enough: the property is announced when it holds exactly one 32-bit window.
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &actualType, &format,
                           &count, &remaining, &data) != Success ||
        !data)
        return false;
    const bool named = actualType == XA_WINDOW && format == 32 && count == 1;
    XFree(data);
    return named;
}

}  // namespace

bool AwaitWindowManager(std::chrono::milliseconds deadline) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Each change of the root window's properties wakes the wait below.
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    const auto end = std::chrono::steady_clock::now() + deadline;
    bool announced = Announced(display, check);
    while (!announced && std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // The extra millisecond keeps the timeout above zero: a remaining 0.4 ms is cut to 0 by
        // the cast, and poll would then return at once.
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
        // Draining the buffered events keeps the next poll from waking on bytes that have already
        // been read.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        announced = Announced(display, check);
    }
    XCloseDisplay(display);
    return announced;
}
