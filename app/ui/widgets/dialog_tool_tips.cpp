#include "app/ui/widgets/dialog_tool_tips.h"

#include <vector>
#include <wx/app.h>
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
using WidgetCallback = void (*)(void* widget, void* data);

struct Toolkit {
    ToolkitList* (*listTopLevels)();
    void (*freeList)(ToolkitList*);
    int (*typeHint)(void*);
    int (*visible)(void*);
    int (*modal)(void*);
    void (*hide)(void*);
    int (*hasToolTip)(void*);
    void (*setHasToolTip)(void*, int);
    unsigned long (*containerType)();
    int (*isA)(void*, unsigned long);
    void (*forAll)(void*, WidgetCallback, void*);
    void* (*ref)(void*);
    void (*unref)(void*);
};

// GdkWindowTypeHint's value for a tool tip's window.
constexpr int kToolTipTypeHint = 10;

template <class Function>
bool Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

// Null when one of the functions is missing.
const Toolkit* GetToolkit() {
    static Toolkit toolkit;
    static const bool found =
        Find(toolkit.listTopLevels, "gtk_window_list_toplevels") && Find(toolkit.freeList, "g_list_free") &&
        Find(toolkit.typeHint, "gtk_window_get_type_hint") && Find(toolkit.visible, "gtk_widget_get_visible") &&
        Find(toolkit.modal, "gtk_window_get_modal") && Find(toolkit.hide, "gtk_widget_hide") &&
        Find(toolkit.hasToolTip, "gtk_widget_get_has_tooltip") &&
        Find(toolkit.setHasToolTip, "gtk_widget_set_has_tooltip") &&
        Find(toolkit.containerType, "gtk_container_get_type") && Find(toolkit.isA, "g_type_check_instance_is_a") &&
        Find(toolkit.forAll, "gtk_container_forall") && Find(toolkit.ref, "g_object_ref") &&
        Find(toolkit.unref, "g_object_unref");
    return found ? &toolkit : nullptr;
}

// Calls visit for each of the program's top-level GTK windows.
template <class Visit>
void ForEachTopLevel(const Toolkit& toolkit, Visit visit) {
    ToolkitList* windows = toolkit.listTopLevels();
    for (ToolkitList* entry = windows; entry; entry = entry->next)
        visit(entry->data);
    toolkit.freeList(windows);
}

// The widgets whose tips are off, each held until its tip is given back.
std::vector<void*> g_withoutToolTips;

void HideShownToolTips(const Toolkit& toolkit) {
    ForEachTopLevel(toolkit, [&toolkit](void* window) {
        if (toolkit.typeHint(window) == kToolTipTypeHint && toolkit.visible(window))
            toolkit.hide(window);
    });
}

void TakeToolTip(void* widget, void* data) {
    const auto& toolkit = *static_cast<const Toolkit*>(data);
    if (toolkit.hasToolTip(widget)) {
        toolkit.setHasToolTip(widget, 0);
        g_withoutToolTips.push_back(toolkit.ref(widget));
    }
    // Inner children too: a tool bar's buttons, a file chooser's parts.
    if (toolkit.isA(widget, toolkit.containerType()))
        toolkit.forAll(widget, TakeToolTip, data);
}

void TakeToolTips(const Toolkit& toolkit) {
    ForEachTopLevel(toolkit, [&toolkit](void* window) { TakeToolTip(window, const_cast<Toolkit*>(&toolkit)); });
}

void GiveToolTipsBack(const Toolkit& toolkit) {
    for (void* widget : g_withoutToolTips) {
        toolkit.setHasToolTip(widget, 1);
        toolkit.unref(widget);
    }
    g_withoutToolTips.clear();
}

bool AnyModalWindowShows(const Toolkit& toolkit) {
    bool shows = false;
    ForEachTopLevel(toolkit, [&toolkit, &shows](void* window) {
        shows = shows || (toolkit.modal(window) && toolkit.visible(window));
    });
    return shows;
}
#endif

// No tips while a modal window shows (those that came with it taken too), all given back once none shows.
void FollowModalWindows() {
#ifdef __WXGTK__
    const Toolkit* toolkit = GetToolkit();
    if (!toolkit)
        return;
    if (AnyModalWindowShows(*toolkit))
        TakeToolTips(*toolkit);
    else
        GiveToolTipsBack(*toolkit);
#endif
}

class ToolTipSuspendingHook final : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override {
#ifdef __WXGTK__
        if (const Toolkit* toolkit = GetToolkit()) {
            HideShownToolTips(*toolkit);
            TakeToolTips(*toolkit);
        }
#endif
        // A later hook may answer the dialog without showing it, and then no Exit follows: once events run again,
        // in the dialog's own loop or after the answer, the tips follow the modal windows shown.
        wxTheApp->CallAfter([] { FollowModalWindows(); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { FollowModalWindows(); }
};

}  // namespace

void SuspendToolTipsDuringModalDialogs() {
    static ToolTipSuspendingHook hook;
    [[maybe_unused]] static const bool registered = [] {
        hook.Register();
        return true;
    }();
}
