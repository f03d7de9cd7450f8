// The picture the navigator's canvas shows: a copy of the zoomed view with the selection frame and, while
// a preview runs, its progress line drawn over it. Drawn over a copy, so that painting twice shows the same.
#pragma once

#include <cstdint>

#include "app/core/navigator/navigator_preview.h"
#include "documents/image_rect.h"

struct CanvasMarks {
    PixelRect selection;  // in source pixels; drawn when set
    std::int32_t phase = 0;  // of the frame's dashes, 0 to 7
    bool spanning = false;  // a selection being spanned has a plain frame, a finished one a highlighted one
};

// The window row of the preview's progress line, or -1 when none shows.
std::int32_t ProgressLineRow(const NavigatorPreview& navigator);

// Empty when the navigator has no zoomed view.
void ComposeCanvasPicture(const NavigatorPreview& navigator, const CanvasMarks& marks, Raster& picture);
