/*
 * A left-button drag spans a rectangle of source pixels, from the anchor pixel under the press to
 * the pixel under the pointer, and the release hands it to the view through OnSelectionChanged.
 * One timer serves both modes. While spanning, each tick repaints the canvas, and FrameMarks moves
 * the dash phase on. When idle, each tick moves the phase itself and repaints, and it stops the
 * timer once the selection is empty. SetMode restarts the timer on every change of mode, and
 * StartBlinking runs one tick at once.
 */
#include "app/ui/navigator/selection_tool.h"

#include <wx/log.h>
#include <wx/stopwatch.h>

#include "app/core/navigator/selection_span.h"
#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_view.h"

namespace {

// The timer only wakes the tool; whether the phase steps is decided in StepPhase by the clock, not
// by counting ticks.
constexpr int kBlinkTimerMs = 50;
// The idle frame steps a little faster than the timer's fifth tick, so that the steps stay even.
constexpr std::uint32_t kBlinkStepMs = 245;
// While spanning, the phase steps at most once per 250 ms, at the paint that FrameMarks serves.
constexpr std::uint32_t kSpanStepMs = 250;
// The phase runs 0 to 7 and then wraps to 0.
constexpr std::int32_t kPhaseCount = 8;

// Only the low 32 bits of the millisecond clock are kept; StepPhase's unsigned subtraction still
// gives the right interval when they wrap.
std::uint32_t NowMs() { return static_cast<std::uint32_t>(wxGetLocalTimeMillis().GetLo()); }

}  // namespace

// The timer's owner is this handler, so its ticks arrive as wxEVT_TIMER events on this object and
// go to OnBlinkTimer.
SelectionTool::SelectionTool(NavigatorCanvas& canvas, NavigatorView& view)
    : m_canvas(canvas), m_view(view), m_blinkTimer(this) {
    Bind(wxEVT_TIMER, &SelectionTool::OnBlinkTimer, this);
}

SelectionTool::~SelectionTool() { m_blinkTimer.Stop(); }

IntPoint SelectionTool::PixelAt(const wxPoint& point) const {
    const wxSize size = m_canvas.GetClientSize();
    return SourcePixelAt(m_view.GetPreview(), point.x, point.y, size.x, size.y);
}

void SelectionTool::OnMouse(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    // On a press and on every drag with the button held, the view scrolls so that the pointer's
    // point stays in sight.
    if (event.LeftIsDown())
        m_view.GetPreview().ScrollToShow(FloatPoint(point.x, point.y), kSpaceWindow);
    if (event.LeftDown()) {
        // The capture keeps drag events coming when the pointer leaves the canvas; HasCapture
        // guards against capturing twice.
        if (!m_canvas.HasCapture())
            m_canvas.CaptureMouse();
        m_pressPoint = point;
        // The mode goes to spanning before SetSelection, so that SetSelection keeps the repaint
        // timer running and Activate does not switch it to blinking.
        SetMode(kSpanning);
        m_anchor = PixelAt(point);
        SetSelection(PixelRect(FloatRect(m_anchor.x, m_anchor.y, 1, 1)));
        m_canvas.Refresh(false);
    } else if (event.Dragging() && m_dragMode == kSpanning && m_canvas.HasCapture()) {
        const NavigatorSize image = m_view.GetPreview().GetSourceSize();
        const PixelRect span = SpanSelection(m_anchor, PixelAt(point), image);
        // The drag writes m_selection directly, without SetSelection's clipping, and it repaints
        // only when the span covers different pixels.
        if (SelectionPixels(span) != SelectionPixels(m_selection)) {
            wxLogStatus("%s", SelectionStatusText(span));
            m_statusShown = true;
            m_selection = span;
            m_canvas.Refresh(false);
        }
    } else if (event.LeftUp()) {
        if (m_canvas.HasCapture())
            m_canvas.ReleaseMouse();
        // ReleaseClearsSelection decides from the press point, the release point (both in window
        // coordinates) and the span whether the release empties the selection.
        if (m_dragMode == kSpanning &&
            ReleaseClearsSelection(IntPoint(m_pressPoint.x, m_pressPoint.y), IntPoint(point.x, point.y), m_selection))
            SetSelection(PixelRect());
        // The clearing comes first, so the idle restart's first tick finds an empty selection and
        // stops the timer.
        SetMode(kIdle);
        m_view.OnSelectionChanged();
        UpdateCursor();
    } else if (m_selection.IsValid() && m_dragMode == kIdle) {
        UpdateCursor();
    }
}

// When idle, the timer is stopped first so that Activate restarts it with a fresh phase clock;
// during a span the repaint timer is left alone.
void SelectionTool::SetSelection(const PixelRect& selection) {
    if (m_dragMode == kIdle)
        StopBlinking();
    m_selection = ClipSelection(selection, m_view.GetPreview().GetSourceSize());
    if (m_selection.IsValid()) {
        Activate();
        return;
    }
    // An empty selection repaints once to erase the frame, and it clears the status text only if
    // this tool wrote it.
    m_canvas.Refresh(false);
    if (m_statusShown) {
        wxLogStatus("%s", wxString());
        m_statusShown = false;
    }
}

void SelectionTool::Activate() {
    if (m_dragMode == kIdle && !m_blinkTimer.IsRunning())
        StartBlinking();
}

void SelectionTool::Deactivate() { StopBlinking(); }

void SelectionTool::SetMode(DragMode mode) {
    // Setting the mode it already has keeps the timer and the phase clock untouched.
    if (mode == m_dragMode)
        return;
    StopBlinking();
    m_dragMode = mode;
    // While spanning the timer keeps the frame moving: the canvas is repainted on each tick.
    StartBlinking();
}

// The phase clock is reset, so the first step comes a full interval later. The direct tick
// repaints at once while spanning, or stops the timer at once when there is no selection.
void SelectionTool::StartBlinking() {
    m_phaseTimeMs = NowMs();
    m_blinkTimer.Start(kBlinkTimerMs);
    wxTimerEvent tick(m_blinkTimer);
    OnBlinkTimer(tick);
}

void SelectionTool::StopBlinking() { m_blinkTimer.Stop(); }

// Example: last step at 1000 ms with an interval of 245. A call at 1200 returns false. A call at
// 1250 returns true, records 1250, and takes phase 7 to 0.
bool SelectionTool::StepPhase(std::uint32_t intervalMs) {
    const std::uint32_t now = NowMs();
    if (now - m_phaseTimeMs < intervalMs)
        return false;
    m_phaseTimeMs = now;
    m_phase = (m_phase + 1) % kPhaseCount;
    return true;
}

void SelectionTool::OnBlinkTimer(wxTimerEvent&) {
    if (m_dragMode == kSpanning) {
        m_canvas.DrawNow();
        return;
    }
    if (!m_selection.IsValid()) {
        StopBlinking();
        return;
    }
    // A running preview draws rows; the frame waits.
    if (!m_view.GetPreview().IsPreviewRunning() && StepPhase(kBlinkStepMs))
        m_canvas.DrawNow();
}

// Each paint during a span may move the dashes on, so they advance with the timer's repaints.
CanvasMarks SelectionTool::FrameMarks() {
    if (m_dragMode == kSpanning)
        StepPhase(kSpanStepMs);
    CanvasMarks marks;
    marks.selection = m_selection;
    marks.phase = m_phase;
    marks.spanning = m_dragMode == kSpanning;
    return marks;
}

void SelectionTool::UpdateCursor() { m_canvas.SetCursor(wxCursor(wxCURSOR_ARROW)); }
