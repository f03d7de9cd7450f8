#include "repaint.h"

#include <wx/window.h>

#include "event_pump.h"

bool AwaitRepaint(wxWindow* window) {
    int paints = 0;
    const auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    window->Refresh();
    const bool painted = PumpUntil([&paints] { return paints > 0; });
    window->Unbind(wxEVT_PAINT, count);
    // The painted surface reaches the screen at the end of the toolkit's frame.
    PumpEvents();
    return painted;
}
