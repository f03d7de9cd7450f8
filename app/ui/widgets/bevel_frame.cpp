#include "app/ui/widgets/bevel_frame.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// The pixels of a horizontal or vertical line from `from` up to, not including, `to`. Filled as a
// rectangle: the toolkit's pens smooth their ends and their width over neighbouring pixels, which blurs
// one-pixel edges.
void DrawEdge(wxDC& dc, wxSystemColour colour, wxPoint from, wxPoint to) {
    if (from == to)
        return;
    const wxPoint last = to - wxPoint(Sign(to.x - from.x), Sign(to.y - from.y));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(colour), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(wxRect(from, last));
}

}  // namespace

void DrawBevelFrame(wxWindow* window, wxDC& dc, int left, int top, int right, int bottom, bool pressed) {
    const wxSystemColour highlight = wxSYS_COLOUR_BTNHIGHLIGHT;
    const wxSystemColour light = wxSYS_COLOUR_3DLIGHT;
    const wxSystemColour shadow = wxSYS_COLOUR_BTNSHADOW;
    const wxSystemColour darkShadow = wxSYS_COLOUR_3DDKSHADOW;
    dc.SetBackground(wxBrush(window->GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Pressing swaps the light and the dark edges.
    const wxSystemColour outerTopLeft = pressed ? darkShadow : highlight;
    DrawEdge(dc, outerTopLeft, {left, top}, {right - 1, top});
    DrawEdge(dc, outerTopLeft, {left, top + 1}, {left, bottom - 1});
    const wxSystemColour innerTopLeft = pressed ? shadow : light;
    DrawEdge(dc, innerTopLeft, {left + 1, top + 1}, {right - 2, top + 1});
    DrawEdge(dc, innerTopLeft, {left + 1, top + 2}, {left + 1, bottom - 2});
    const wxSystemColour innerBottomRight = pressed ? light : shadow;
    DrawEdge(dc, innerBottomRight, {left + 1, bottom - 2}, {right - 1, bottom - 2});
    DrawEdge(dc, innerBottomRight, {right - 2, bottom - 3}, {right - 2, top});
    const wxSystemColour outerBottomRight = pressed ? highlight : darkShadow;
    DrawEdge(dc, outerBottomRight, {left, bottom - 1}, {right, bottom - 1});
    DrawEdge(dc, outerBottomRight, {right - 1, bottom - 2}, {right - 1, top - 1});
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}
