// The navigator's Selection tool: a drag on the canvas spans a rectangle of source pixels, shown by a
// dashed frame that blinks once the drag is over, with its position and size in the status text while it
// is spanned. The view stores the rectangle in the document when the button is released.
#pragma once

#include <cstdint>
#include <wx/event.h>
#include <wx/timer.h>

#include "app/core/navigator/canvas_picture.h"
#include "documents/image_rect.h"

class NavigatorCanvas;
class NavigatorView;

class SelectionTool : public wxEvtHandler {
public:
    SelectionTool(NavigatorCanvas& canvas, NavigatorView& view);
    ~SelectionTool() override;

    // The canvas's mouse events in selection mode.
    void OnMouse(wxMouseEvent& event);
    // Kept inside the image; a set selection blinks, an unset one clears the status text.
    void SetSelection(const PixelRect& selection);
    const PixelRect& GetSelection() const { return m_selection; }
    bool IsDragging() const { return m_dragMode != kIdle; }
    // Blinking on (unless spanning or already on) and off.
    void Activate();
    void Deactivate();
    // What the canvas draws of the selection; while spanning the dashes advance here every 250 ms.
    CanvasMarks FrameMarks();
    // The arrow.
    void UpdateCursor();

private:
    enum DragMode : std::uint8_t { kIdle = 0, kSpanning = 1 };

    void SetMode(DragMode mode);
    void StartBlinking();
    void StopBlinking();
    void OnBlinkTimer(wxTimerEvent& event);
    // The phase steps on when the interval has passed since the last step.
    bool StepPhase(std::uint32_t intervalMs);
    IntPoint PixelAt(const wxPoint& point) const;

    NavigatorCanvas& m_canvas;
    NavigatorView& m_view;
    wxTimer m_blinkTimer;
    PixelRect m_selection;
    std::int32_t m_phase = 0;
    std::uint32_t m_phaseTimeMs = 0;
    DragMode m_dragMode = kIdle;
    IntPoint m_anchor{0, 0};
    wxPoint m_pressPoint;
    bool m_statusShown = false;
};
