#include "app/ui/widgets/window_relayout.h"

#include <vector>
#include <wx/scrolwin.h>
#include <wx/window.h>

void RelayoutUpToTopLevel(wxWindow* window) {
    window->InvalidateBestSize();
    std::vector<wxWindow*> enclosing;
    for (wxWindow* outer = window->GetParent(); outer; outer = outer->GetParent()) {
        outer->InvalidateBestSize();
        enclosing.push_back(outer);
        if (outer->IsTopLevel())
            break;
    }
    // Outside in: a window whose own size stays (beneath a splitter, say) still places its children anew.
    for (auto outer = enclosing.rbegin(); outer != enclosing.rend(); ++outer) {
        (*outer)->Layout();
        if (dynamic_cast<wxScrollHelperBase*>(*outer))
            (*outer)->FitInside();
    }
    window->Layout();
}
