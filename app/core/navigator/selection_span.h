// The selection tool's rules, without a window: which source pixel a pointer names, the rectangle a drag
// spans, how it is kept inside the image, when a release clears it, and the status text while spanning.
// Selections are PixelRects in source pixels of the navigator's image.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "app/core/navigator/navigator_geometry.h"
#include "documents/image_rect.h"

class ImageDoc;

// The source pixel under a window point, the point first kept inside the canvas.
IntPoint SourcePixelAt(const NavigatorGeometry& navigator, std::int32_t x, std::int32_t y, std::int32_t canvasWidth,
                       std::int32_t canvasHeight);

// The rounded rectangle intersected with the image; a rectangle that is not set stays so.
PixelRect ClipSelection(const PixelRect& selection, NavigatorSize image);

// The rectangle from the anchor to the pixel, both included, kept inside the image.
PixelRect SpanSelection(IntPoint anchor, IntPoint pixel, NavigatorSize image);

// A release that moved less than this from the press on both axes is a click: it clears the selection.
inline constexpr std::int32_t kMinSpanMovement = 4;
bool ReleaseClearsSelection(IntPoint press, IntPoint release, const PixelRect& selection);

// The rectangle's integer values.
IntRect SelectionPixels(const PixelRect& selection);

// "X:%d, Y:%d  (%dx%d)" of the rectangle.
wxString SelectionStatusText(const PixelRect& selection);

// Crops the document to its selection (an unset one: the document refuses). Handed over in pixels of the
// image shown: fractions from the navigator's single-precision mapping can fall a hair short of a pixel
// edge, and the crop truncates its corners, losing a row or column.
void CropToSelection(ImageDoc& document);
