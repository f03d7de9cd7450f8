/*
 * Reads tool tips through Gtk functions found at run time, and counts tool tip windows on the X
 * server. ShownToolTip walks from the window's widget out through its parents.
 * MappedToolTipWindows lists the root window's children and keeps those that are viewable and
 * whose window type, checked by IsToolTipType, is the tool tip type.
 */
#include "tool_tip.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <wx/utils.h>
#include <wx/window.h>

// Gtk's widget functions, looked up in the toolkit already loaded so that its headers need not be installed.
namespace {

using Widget = void;
using GetParent = Widget* (*)(Widget*);
using GetHasToolTip = int (*)(Widget*);
using GetToolTipText = char* (*)(Widget*);
using Free = void (*)(void*);

template <class Function>
Function Find(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

wxString ShownToolTip(const wxWindow* window) {
    // Looked up once per process, on the first call.
    static const auto getParent = Find<GetParent>("gtk_widget_get_parent");
    static const auto hasToolTip = Find<GetHasToolTip>("gtk_widget_get_has_tooltip");
    static const auto toolTipText = Find<GetToolTipText>("gtk_widget_get_tooltip_text");
    static const auto free = Find<Free>("g_free");
    // A marker text instead of an empty one, so a test's failure message shows that the lookup
    // failed rather than an empty tool tip.
    if (!getParent || !hasToolTip || !toolTipText || !free)
        return "(no Gtk)";
    // The first widget that has a tool tip decides the result, even when its text is null, which
    // gives "".
    for (Widget* widget = window->GetHandle(); widget; widget = getParent(widget)) {
        if (!hasToolTip(widget))
            continue;
        char* text = toolTipText(widget);
        const wxString shown = wxString::FromUTF8(text ? text : "");
        // g_free accepts a null pointer, so no check is needed here.
        free(text);
        return shown;
    }
    return wxString();
}

namespace {

bool IsToolTipType(Display* display, Window window) {
    // Interned on the first call, with the display passed then.
    static const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    static const Atom toolTipAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for at most 16 values, counted in 32-bit units, which is up to 16 atoms of the window's
    // type list.
    if (XGetWindowProperty(display, window, typeAtom, 0, 16, False, XA_ATOM, &actualType, &format, &count, &remaining,
                           &data) != Success ||
        !data)
        return false;
    bool found = false;
    if (actualType == XA_ATOM && format == 32) {
        const auto* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = types[i] == toolTipAtom;
    }
    XFree(data);
    return found;
}

}  // namespace

int MappedToolTipWindows() {
    // The toolkit's own connection: what it asked of the server before is answered first.
    auto* display = static_cast<Display*>(wxGetX11Display());
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!display || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    int mapped = 0;
    // Only direct children of the root are looked at, so a tool tip window must be a top-level
    // window to be counted.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            IsToolTipType(display, children[i]))
            ++mapped;
    }
    if (children)
        XFree(children);
    return mapped;
}
