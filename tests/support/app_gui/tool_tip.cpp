#include "tool_tip.h"

#include <dlfcn.h>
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
    static const auto getParent = Find<GetParent>("gtk_widget_get_parent");
    static const auto hasToolTip = Find<GetHasToolTip>("gtk_widget_get_has_tooltip");
    static const auto toolTipText = Find<GetToolTipText>("gtk_widget_get_tooltip_text");
    static const auto free = Find<Free>("g_free");
    if (!getParent || !hasToolTip || !toolTipText || !free)
        return "(no Gtk)";
    for (Widget* widget = window->GetHandle(); widget; widget = getParent(widget)) {
        if (!hasToolTip(widget))
            continue;
        char* text = toolTipText(widget);
        const wxString shown = wxString::FromUTF8(text ? text : "");
        free(text);
        return shown;
    }
    return wxString();
}
