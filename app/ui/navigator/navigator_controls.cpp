/*
 * Holds the navigator's small controls; each keeps a reference to the NavigatorGeometry and turns
 * user input into calls on it. The navigation window draws a raster it does not own and turns
 * left-button drags into BeginDrag, DragTo and EndDrag. The scroll bars turn a scroll position
 * into a centre on their own axis. The zoom choice maps its index to an entry of kZoomLevels.
 * Results come back through ShowRaster and ShowFigures, which the view calls.
 */
#include "app/ui/navigator/navigator_controls.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "app/core/navigator/navigator_geometry.h"
#include "app/ui/widgets/raster_bitmap.h"

namespace {

constexpr long kSunkenWindowStyle = wxSUNKEN_BORDER | wxCLIP_CHILDREN | wxTAB_TRAVERSAL;

}  // namespace

NavigationWindow::NavigationWindow(wxWindow* parent, NavigatorGeometry& navigator, const wxSize& size)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, kSunkenWindowStyle), m_navigator(navigator) {
    // The minimum size keeps sizers from shrinking the window below the thumbnail size it was
    // given.
    SetMinSize(size);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_SIZING));
    Bind(wxEVT_PAINT, &NavigationWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &NavigationWindow::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &NavigationWindow::OnMouse, this);
    Bind(wxEVT_MOTION, &NavigationWindow::OnMouse, this);
}

// Only the pointer is kept, so the raster must stay alive while it is shown; Update paints it at
// once.
void NavigationWindow::ShowRaster(const Raster* raster) {
    m_raster = raster;
    Refresh(false);
    Update();
}

void NavigationWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (m_raster)
        DrawRaster(*m_raster, dc, IntRect(0, 0, m_raster->Width(), m_raster->Height()));
}

void NavigationWindow::OnMouse(wxMouseEvent& event) {
    event.Skip();
    // Without a picture, no drag starts and the mouse is never captured.
    if (!m_raster)
        return;
    if (event.LeftDown()) {
        // Capturing the mouse keeps the drag following the mouse outside the window.
        CaptureMouse();
        m_navigator.BeginDrag(event.GetX(), event.GetY(), false);
    } else if (event.Dragging() && HasCapture()) {
        m_navigator.DragTo(event.GetX(), event.GetY());
    } else if (event.LeftUp()) {
        if (HasCapture())
            ReleaseMouse();
        m_navigator.EndDrag();
    }
}

NavigatorScrollBar::NavigatorScrollBar(wxWindow* parent, NavigatorGeometry& navigator, long orientation)
    : wxScrollBar(parent, wxID_ANY, wxDefaultPosition,
                  orientation == wxHORIZONTAL ? wxSize(-1, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, parent))
                                              : wxSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, parent), -1),
                  orientation),
      m_navigator(navigator) {
    // Every kind of scroll event goes to one handler, which reads only the new position, so line,
    // page, thumb and end moves are treated alike.
    Bind(wxEVT_SCROLL_TOP, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_BOTTOM, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEUP, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &NavigatorScrollBar::OnScroll, this);
    Bind(wxEVT_SCROLL_CHANGED, &NavigatorScrollBar::OnScroll, this);
}

void NavigatorScrollBar::ShowFigures(const ScrollBarFigures& figures) {
    // No Update() here: it would paint the slider before the toolkit has placed it for the new figures, and
    // nothing would paint it again until the next change.
    SetScrollbar(figures.position, figures.thumbSize, figures.range, figures.pageSize, true);
}

void NavigatorScrollBar::OnScroll(wxScrollEvent& event) {
    // The position is turned into a centre using the bar's current thumb size and range; only this
    // bar's own axis gets the value, and the other is passed as -1.
    const double centre = CentreOfScrollPosition(event.GetPosition(), GetThumbSize(), GetRange());
    if (IsVertical())
        m_navigator.SetCentre(-1, centre);
    else
        m_navigator.SetCentre(centre, -1);
}

NavigatorZoomChoice::NavigatorZoomChoice(wxWindow* parent, NavigatorGeometry& navigator)
    : wxChoice(parent, wxID_ANY), m_navigator(navigator) {
    // There is one entry per zoom level, in order, so an index maps straight back to kZoomLevels.
    // SetSelection raises no wxEVT_CHOICE, so the initial choice does not call SetZoom.
    for (const double level : kZoomLevels)
        Append(ZoomLevelText(level));
    SetSelection(kInitialZoomChoice);
    Bind(wxEVT_CHOICE, &NavigatorZoomChoice::OnChoice, this);
}

void NavigatorZoomChoice::OnChoice(wxCommandEvent& event) {
    const int choice = event.GetSelection();
    // An index out of range, such as -1 for no selection, is ignored.
    if (choice >= 0 && choice < static_cast<int>(kZoomLevels.size()))
        m_navigator.SetZoom(kZoomLevels[static_cast<std::size_t>(choice)]);
}
