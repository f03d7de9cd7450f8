#include "app/ui/widgets/wheel_to_panel.h"

#include <algorithm>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>

namespace {

void ScrollInstead(wxWindow* scrolled, wxWindow* control, wxMouseEvent& event) {
    auto* scroller = dynamic_cast<wxScrollHelperBase*>(scrolled);
    if (wxWindow::FindFocus() == control || !scroller || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // Whole steps of the wheel, each the lines the desktop scrolls for one; a fraction of a step (a touch
    // pad's) still moves a line.
    const int rotation = event.GetWheelRotation();
    int lines = -rotation * event.GetLinesPerAction() / std::max(event.GetWheelDelta(), 1);
    if (lines == 0 && rotation != 0)
        lines = rotation > 0 ? -1 : 1;
    int x = 0;
    int y = 0;
    scroller->GetViewStart(&x, &y);
    scroller->Scroll(x, std::max(y + lines, 0));
}

void PassWheel(wxWindow* scrolled, wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (wxDynamicCast(child, wxChoice) || wxDynamicCast(child, wxSlider))
            child->Bind(wxEVT_MOUSEWHEEL,
                        [scrolled, child](wxMouseEvent& event) { ScrollInstead(scrolled, child, event); });
        else
            PassWheel(scrolled, child);
    }
}

}  // namespace

void PassWheelToScrolledWindow(wxWindow* scrolled) { PassWheel(scrolled, scrolled); }
