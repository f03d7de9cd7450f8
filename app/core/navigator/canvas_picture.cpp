/*
 * Builds the navigator canvas image from a copy of the zoomed buffer. It draws the selection frame
 * in dashes over the copy and, while a preview runs, a horizontal line at the row the preview has
 * reached.
 */
#include "app/core/navigator/canvas_picture.h"

#include "app/core/navigator/raster_painter.h"

namespace {

// The frame's dashes move the other way round than the phase counts.
constexpr std::int32_t kPhaseCount = 8;

}  // namespace

std::int32_t ProgressLineRow(const NavigatorPreview& navigator) {
    const std::int32_t rows = navigator.GetLastRowsShown().height;
    if (!navigator.IsPreviewRunning() || rows <= 0)
        return -1;
    const IntRect image = RoundRect(navigator.GetVisibleRect(kSpaceWindow));
    // The line lies two preview rows above the last row shown, scaled by the zoom. With 10 rows
    // shown and zoom 2, it is 16 window pixels below the image's top.
    return image.y + static_cast<std::int32_t>((rows - 2) * navigator.GetZoom());
}

void ComposeCanvasPicture(const NavigatorPreview& navigator, const CanvasMarks& marks, Raster& picture) {
    if (!picture.CopyFrom(navigator.GetZoomedBuffer()) || picture.IsEmpty())
        return;
    if (marks.selection.IsValid()) {
        const FloatRect frame = navigator.MapRect(marks.selection, kSpaceSource, kSpaceWindow);
        DrawDashedRect(picture,
                       IntRect(static_cast<std::int32_t>(frame.x), static_cast<std::int32_t>(frame.y),
                               static_cast<std::int32_t>(frame.width), static_cast<std::int32_t>(frame.height)),
                       kPhaseCount - marks.phase, !marks.spanning);
    }
    const std::int32_t row = ProgressLineRow(navigator);
    // ProgressLineRow gives -1 when no preview runs or no rows are shown, so no line is drawn.
    if (row >= 0) {
        const IntRect image = RoundRect(navigator.GetVisibleRect(kSpaceWindow));
        RasterPainter(picture).Line(image.x, row, image.Right(), row);
    }
}
