/*
 * Plays a window manager on a second connection to the display, in a thread of its own. The
 * constructor puts its announcement on the root window and then starts Run. Run answers each
 * frame-extents request and each map of a normal top-level window: it sends the window a synthetic
 * ConfigureNotify and sets _NET_FRAME_EXTENTS. One StandIn at most exists, held in g_standIn
 * between the Start and Stop calls.
 */
#include "stand_in_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <poll.h>
#include <thread>

namespace {

// The frame of a window manager with a title bar: left, right, top, bottom.
constexpr long kFrameExtents[4] = {1, 1, 24, 1};
// Bounds how long Run sleeps between looks at m_stop, so stopping takes at most about this long.
constexpr int kPollMilliseconds = 20;

class StandIn {
public:
    explicit StandIn(Display* display)
        : m_display(display),
          m_root(DefaultRootWindow(display)),
          m_check(XCreateSimpleWindow(display, m_root, 0, 0, 1, 1, 0, 0, 0)),
          m_checkAtom(XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False)),
          m_supportedAtom(XInternAtom(display, "_NET_SUPPORTED", False)),
          m_requestAtom(XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False)),
          m_extentsAtom(XInternAtom(display, "_NET_FRAME_EXTENTS", False)) {
        Announce();
        // The requests come to the root window as client messages.
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        // The announcement reaches the server before the caller goes on to start the toolkit,
        // which looks for a window manager only once.
        XSync(m_display, False);
        m_thread = std::thread([this] { Run(); });
    }
    // The thread is joined before this thread uses the connection again, so the two never take the
    // display at the same time.
    ~StandIn() {
        m_stop = true;
        m_thread.join();
        XDeleteProperty(m_display, m_root, m_checkAtom);
        XDeleteProperty(m_display, m_root, m_supportedAtom);
        XDestroyWindow(m_display, m_check);
        XCloseDisplay(m_display);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    int Answered() const { return m_answered; }

private:
    // The check window is named both on the root and on itself, and _NET_SUPPORTED lists only the
    // frame-extents request.
    void Announce() {
        XChangeProperty(m_display, m_root, m_checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_check), 1);
        XChangeProperty(m_display, m_check, m_checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_check), 1);
        XChangeProperty(m_display, m_root, m_supportedAtom, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_requestAtom), 1);
    }

    void Run() {
        // Events already buffered by the X library are drained first, because poll sees only bytes
        // that have not been read from the socket yet.
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                // SubstructureNotifyMask on the root reports maps of the root's children, which
                // are the top-level windows; override-redirect windows such as menus are left
                // alone.
                if (event.type == ClientMessage && event.xclient.message_type == m_requestAtom)
                    Answer(event.xclient.window);
                else if (event.type == MapNotify && !event.xmap.override_redirect)
                    Answer(event.xmap.window);
            }
            poll(&connection, 1, kPollMilliseconds);
        }
    }

    // XGetGeometry gives the position in the parent, which for a top-level window is the root: a
    // window at (100, 50) is told (101, 74), just inside the frame's left and top edges.
    void Answer(Window window) {
        Window root = None;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        // A window that is already gone gets no answer and is not counted.
        if (!XGetGeometry(m_display, window, &root, &x, &y, &width, &height, &border, &depth))
            return;
        XEvent told{};
        told.xconfigure.type = ConfigureNotify;
        told.xconfigure.send_event = True;
        told.xconfigure.event = window;
        told.xconfigure.window = window;
        // Where the window lies on the screen, inside the frame that keeps the window's own place.
        told.xconfigure.x = x + static_cast<int>(kFrameExtents[0]);
        told.xconfigure.y = y + static_cast<int>(kFrameExtents[2]);
        told.xconfigure.width = static_cast<int>(width);
        told.xconfigure.height = static_cast<int>(height);
        XSendEvent(m_display, window, False, StructureNotifyMask, &told);
        XChangeProperty(m_display, window, m_extentsAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(kFrameExtents), 4);
        XFlush(m_display);
        // Read from other threads through FrameExtentsAnswered, which is why the counter is
        // atomic.
        ++m_answered;
    }

    Display* const m_display;
    const Window m_root;
    const Window m_check;
    const Atom m_checkAtom;
    const Atom m_supportedAtom;
    const Atom m_requestAtom;
    const Atom m_extentsAtom;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

StandIn* g_standIn = nullptr;

}  // namespace

bool StartStandInWindowManager() {
    if (g_standIn)
        return true;
    // Its thread and the toolkit's both use the X library.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    g_standIn = new StandIn(display);
    return true;
}

void StopStandInWindowManager() {
    delete g_standIn;
    g_standIn = nullptr;
}

int FrameExtentsAnswered() { return g_standIn ? g_standIn->Answered() : 0; }
