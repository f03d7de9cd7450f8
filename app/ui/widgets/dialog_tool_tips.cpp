#include "app/ui/widgets/dialog_tool_tips.h"

#include <wx/defs.h>
#include <wx/modalhook.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

#ifdef __WXGTK__
// GTK's functions, looked up in the toolkit already loaded: the program is built without GTK's headers, and
// the toolkit's wxToolTip::Enable no longer reaches GTK 3 (which ignores the setting it changes).

// GLib's list, as gtk_window_list_toplevels returns it.
struct ToolkitList {
    void* data;
    ToolkitList* next;
    ToolkitList* prev;
};
using ListTopLevels = ToolkitList* (*)();
using FreeList = void (*)(ToolkitList*);
using GetTypeHint = int (*)(void*);
using GetVisible = int (*)(void*);
using Hide = void (*)(void*);
// GdkWindowTypeHint's value for a tool tip's window.
constexpr int kToolTipTypeHint = 10;

template <class Function>
Function Find(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}
#endif

class ToolTipHidingHook final : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override {
        HideShownToolTips();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void HideShownToolTips() {
#ifdef __WXGTK__
    static const auto listTopLevels = Find<ListTopLevels>("gtk_window_list_toplevels");
    static const auto freeList = Find<FreeList>("g_list_free");
    static const auto typeHint = Find<GetTypeHint>("gtk_window_get_type_hint");
    static const auto visible = Find<GetVisible>("gtk_widget_get_visible");
    static const auto hide = Find<Hide>("gtk_widget_hide");
    if (!listTopLevels || !freeList || !typeHint || !visible || !hide)
        return;
    ToolkitList* windows = listTopLevels();
    for (ToolkitList* entry = windows; entry; entry = entry->next)
        if (typeHint(entry->data) == kToolTipTypeHint && visible(entry->data))
            hide(entry->data);
    freeList(windows);
#endif
}

void HideToolTipsBeforeModalDialogs() {
    static ToolTipHidingHook hook;
    [[maybe_unused]] static const bool registered = [] {
        hook.Register();
        return true;
    }();
}
