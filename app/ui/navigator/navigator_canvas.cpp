/*
 * Paints the navigator's zoomed view with the selection tool's frame marks on top, passes real
 * size changes on to the preview, and sends the mouse either to the selection tool or to dragging
 * the view. A three-state space-bar machine (up, held, dragging) lets a held space bar turn
 * selection mode into view dragging for a while. Idle events poll the key so the cursor changes
 * without a mouse event, while key and focus events keep a fallback flag. The selection tool is
 * made on first use, and painting reads its marks only if it exists.
 */
#include "app/ui/navigator/navigator_canvas.h"

#include <cstdlib>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include "app/core/navigator/canvas_picture.h"
#include "app/core/widgets/picture_image.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/navigator/selection_tool.h"
#include "app/ui/widgets/raster_bitmap.h"

namespace {

constexpr long kSunkenWindowStyle = wxSUNKEN_BORDER | wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxWANTS_CHARS;
// The cursors' pictures are 16 x 16; the hand holds at its middle.
constexpr int kCursorHotSpot = 8;

// If the picture cannot be decoded, the stock hand cursor is returned, so callers always get a
// usable cursor; otherwise the mask colour makes the picture's background transparent.
wxCursor CursorFromPicture(const PictureBlock& block) {
    wxImage image = ImageFromMemory(block);
    if (!image.IsOk())
        return wxCursor(wxCURSOR_HAND);
    image.SetMaskColour(kPictureMaskRed, kPictureMaskGreen, kPictureMaskBlue);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kCursorHotSpot);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kCursorHotSpot);
    return wxCursor(image);
}

}  // namespace

NavigatorCanvas::NavigatorCanvas(wxWindow* parent, NavigatorView& view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kSunkenWindowStyle), m_view(view) {
    // The paint handler draws everything itself, so the toolkit does not erase the background
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &NavigatorCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &NavigatorCanvas::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &NavigatorCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &NavigatorCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &NavigatorCanvas::OnMouse, this);
    Bind(wxEVT_MOTION, &NavigatorCanvas::OnMouse, this);
    Bind(wxEVT_IDLE, &NavigatorCanvas::OnIdle, this);
    Bind(wxEVT_KEY_DOWN, &NavigatorCanvas::OnKey, this);
    Bind(wxEVT_KEY_UP, &NavigatorCanvas::OnKey, this);
    // A release that goes to another window is never seen here.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Clearing the flag lets OnIdle drop from held back to up once the system also reports the
        // key as released.
        m_spaceKeyDown = false;
        event.Skip();
    });
}

NavigatorCanvas::~NavigatorCanvas() = default;

void NavigatorCanvas::ShowRaster(const Raster* raster) {
    m_raster = raster;
    DrawNow();
}

void NavigatorCanvas::DrawNow() {
    // Refresh(false) marks the window dirty without erasing, and Update paints it at once instead
    // of waiting for the event loop.
    Refresh(false);
    Update();
}

SelectionTool& NavigatorCanvas::GetSelectionTool() {
    if (!m_selectionTool)
        m_selectionTool = std::make_unique<SelectionTool>(*this, m_view);
    return *m_selectionTool;
}

void NavigatorCanvas::SetHandCursor(bool closed) {
    // Both cursors are loaded together on the first call, so checking one of them is enough.
    if (!m_handCursor.IsOk()) {
        m_handCursor = CursorFromPicture(kHandCursorPicture);
        m_closedHandCursor = CursorFromPicture(kClosedHandCursorPicture);
    }
    SetCursor(closed ? m_closedHandCursor : m_handCursor);
}

bool NavigatorCanvas::IsSpanning() const { return m_selectionTool && m_selectionTool->IsDragging(); }

bool NavigatorCanvas::IsSpaceDown() const { return m_spaceKeyDown || wxGetKeyState(WXK_SPACE); }

void NavigatorCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_raster)
        return;
    // With no selection tool the marks stay default, and the picture is composed without a frame.
    CanvasMarks marks;
    if (m_selectionTool)
        marks = m_selectionTool->FrameMarks();
    // m_picture is a member reused between paints; it is drawn from the top-left corner at its own
    // size.
    ComposeCanvasPicture(m_view.GetPreview(), marks, m_picture);
    DrawRaster(m_picture, dc, IntRect(0, 0, m_picture.Width(), m_picture.Height()));
}

void NavigatorCanvas::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    // Empty sizes and repeats of the last size are ignored. Example: 400x300 to 401x301 counts as
    // settling, so it is recorded but not passed on; 400x300 to 401x300 changes only one way and
    // reaches the preview.
    if (size.x <= 0 || size.y <= 0 || size == m_lastSize)
        return;
    // A change of exactly one pixel both ways is the border settling, not a new window size.
    const bool settling = std::abs(size.x - m_lastSize.x) == 1 && std::abs(size.y - m_lastSize.y) == 1;
    m_lastSize = size;
    if (!settling)
        m_view.GetPreview().SetWindowSize(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
}

void NavigatorCanvas::OnMouse(wxMouseEvent& event) {
    event.Skip();
    // Until the preview is ready, the mouse does nothing here beyond default handling.
    if (!m_view.GetPreview().IsReady())
        return;
    // A space press becomes held only when no selection span is in progress, so a span already
    // started is not switched to dragging halfway.
    if (m_selectionMode && m_spaceState == kSpaceUp && !IsSpanning() && IsSpaceDown())
        m_spaceState = kSpaceHeld;
    // In selection mode with the space bar up, the selection tool gets the event; with the
    // Navigation tool, or while the space bar is held or dragging, the event drags the view.
    if (m_selectionMode && m_spaceState == kSpaceUp) {
        GetSelectionTool().OnMouse(event);
        return;
    }
    DragView(event);
}

void NavigatorCanvas::DragView(wxMouseEvent& event) {
    // Going from held to dragging records that this drag began under the space bar; capturing the
    // mouse keeps the drag going outside the window.
    if (event.LeftDown()) {
        if (m_spaceState == kSpaceHeld)
            m_spaceState = kSpaceDragging;
        if (!HasCapture())
            CaptureMouse();
        SetHandCursor(true);
        m_view.GetPreview().BeginDrag(event.GetX(), event.GetY(), true);
    } else if (event.Dragging() && HasCapture()) {
        m_view.GetPreview().DragTo(event.GetX(), event.GetY());
    } else if (event.LeftUp()) {
        if (HasCapture())
            ReleaseMouse();
        m_view.GetPreview().EndDrag();
        // Going back to held means that, with the space bar still down, the next press drags
        // again; OnIdle returns the state to up once the key is released.
        if (m_spaceState == kSpaceDragging)
            m_spaceState = kSpaceHeld;
        SetHandCursor(false);
    }
}

void NavigatorCanvas::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // The dragging state is left alone here, so releasing the space bar mid-drag keeps the drag
    // going until the button comes up.
    if (!m_selectionMode || IsSpanning())
        return;
    const bool down = IsSpaceDown();
    if (down && m_spaceState == kSpaceUp) {
        SetHandCursor(false);
        m_spaceState = kSpaceHeld;
    } else if (!down && m_spaceState == kSpaceHeld) {
        GetSelectionTool().UpdateCursor();
        m_spaceState = kSpaceUp;
    }
}

void NavigatorCanvas::OnKey(wxKeyEvent& event) {
    // Other keys are skipped on to other handlers; the space key is consumed and its state
    // recorded.
    if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
    }
    m_spaceKeyDown = event.GetEventType() == wxEVT_KEY_DOWN;
}
