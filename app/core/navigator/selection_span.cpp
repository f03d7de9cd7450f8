/*
 * Turns pointer positions into a selection rectangle in source pixels. SourcePixelAt pins a window
 * point inside the canvas and maps it through the navigator. SpanSelection builds the inclusive
 * rectangle between anchor and pixel, and ClipSelection rounds it and intersects it with the
 * image. ReleaseClearsSelection tells a click from a drag; the rest format the selection and crop
 * to it.
 */
#include "app/core/navigator/selection_span.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "documents/image_doc.h"

namespace {

// Rounds to the nearest whole pixel on both sides of 0: truncating v + 0.5 would move a span that starts
// left of the image one pixel right and let it keep a column it never covered.
std::int32_t RoundHalfUp(float v) {
    // Computed in double and clamped to the int32 range, with non-finite input giving 0. Example:
    // -0.5 gives floor(0.0) = 0, and -0.6 gives floor(-0.1) = -1.
    const double rounded = std::floor(double{v} + 0.5);
    return std::isfinite(rounded) ? static_cast<std::int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0)) : 0;
}

}  // namespace

IntPoint SourcePixelAt(const NavigatorGeometry& navigator, std::int32_t x, std::int32_t y, std::int32_t canvasWidth,
                       std::int32_t canvasHeight) {
    // The max with 0 keeps the clamp range valid when the canvas is empty, pinning the point to 0.
    x = std::clamp(x, 0, std::max(canvasWidth - 1, 0));
    y = std::clamp(y, 0, std::max(canvasHeight - 1, 0));
    return IntPoint(navigator.MapPoint(FloatPoint(x, y), kSpaceWindow, kSpaceSource));
}

PixelRect ClipSelection(const PixelRect& selection, NavigatorSize image) {
    if (!selection.IsValid())
        return selection;
    // Each field is rounded on its own, so the width is not recomputed from rounded corners before
    // the intersection.
    IntRect pixels(RoundHalfUp(selection.x), RoundHalfUp(selection.y), RoundHalfUp(selection.width),
                   RoundHalfUp(selection.height));
    pixels.Intersect(IntRect(0, 0, static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height)));
    return PixelRect(FloatRect(pixels.x, pixels.y, pixels.width, pixels.height));
}

PixelRect SpanSelection(IntPoint anchor, IntPoint pixel, NavigatorSize image) {
    const std::int32_t x = std::min(anchor.x, pixel.x), y = std::min(anchor.y, pixel.y);
    // 64-bit so the difference of two extreme int32 values cannot overflow. The +1 counts both
    // ends: anchor x 5 and pixel x 2 give x 2 and width 4.
    const std::int64_t width = std::llabs(std::int64_t{pixel.x} - anchor.x) + 1;
    const std::int64_t height = std::llabs(std::int64_t{pixel.y} - anchor.y) + 1;
    return ClipSelection(PixelRect(FloatRect(x, y, static_cast<double>(width), static_cast<double>(height))), image);
}

bool ReleaseClearsSelection(IntPoint press, IntPoint release, const PixelRect& selection) {
    const bool moved = std::llabs(std::int64_t{release.x} - press.x) >= kMinSpanMovement ||
                       std::llabs(std::int64_t{release.y} - press.y) >= kMinSpanMovement;
    // A real drag still clears when the clipped rectangle is empty, for example one made wholly
    // outside the image.
    return !moved || selection.width <= 0 || selection.height <= 0;
}

IntRect SelectionPixels(const PixelRect& selection) {
    // The casts truncate; values from ClipSelection are already whole.
    return IntRect(static_cast<std::int32_t>(selection.x), static_cast<std::int32_t>(selection.y),
                   static_cast<std::int32_t>(selection.width), static_cast<std::int32_t>(selection.height));
}

wxString SelectionStatusText(const PixelRect& selection) {
    const IntRect pixels = SelectionPixels(selection);
    return wxString::Format("X:%d, Y:%d  (%dx%d)", pixels.x, pixels.y, pixels.width, pixels.height);
}

// Uses the document's own selection, not one held by the navigator.
void CropToSelection(ImageDoc& document) { document.SubmitCrop(document.GetSelection()); }
