// The navigator's zoom window. It shows the zoomed view with the selection frame and the preview's
// progress line, forwards its size to the navigator, and hands the mouse to the tool in use: with the
// Navigation tool (or the space bar held in selection mode) a drag moves the view, with the Selection
// tool it spans a selection.
#pragma once

#include <cstdint>
#include <memory>
#include <wx/cursor.h>
#include <wx/window.h>

#include "foundation/base/raster.h"

class SelectionTool;
class NavigatorView;

class NavigatorCanvas : public wxWindow {
public:
    NavigatorCanvas(wxWindow* parent, NavigatorView& view);
    ~NavigatorCanvas() override;

    // The zoomed view (not owned), drawn at once; null: nothing.
    void ShowRaster(const Raster* raster);
    // Repaints now.
    void DrawNow();
    void SetSelectionMode(bool on) { m_selectionMode = on; }
    // Made on first use; lives with the canvas.
    SelectionTool& GetSelectionTool();
    SelectionTool* FindSelectionTool() const { return m_selectionTool.get(); }
    void SetHandCursor(bool closed);

private:
    enum SpaceState : std::uint8_t { kSpaceUp = 0, kSpaceHeld = 1, kSpaceDragging = 2 };

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnKey(wxKeyEvent& event);
    // The space bar as the system reports it, or as the canvas's own key events did where it cannot.
    bool IsSpaceDown() const;
    bool IsSpanning() const;
    void DragView(wxMouseEvent& event);

    NavigatorView& m_view;
    wxCursor m_handCursor;
    wxCursor m_closedHandCursor;
    const Raster* m_raster = nullptr;
    Raster m_picture;
    std::unique_ptr<SelectionTool> m_selectionTool;
    bool m_selectionMode = false;
    SpaceState m_spaceState = kSpaceUp;
    bool m_spaceKeyDown = false;
    wxSize m_lastSize;
};
