// Drawing a Raster into a window: the pixels go through a wxImage into a wxBitmap, which is blitted into a
// device context. Main thread only.
#pragma once

#include <memory>

#include "foundation/base/geometry.h"
#include "foundation/base/raster.h"

class wxBitmap;
class wxDC;

// A bitmap with the raster's pixels (alpha dropped), or null when the raster is paletted (it carries no
// palette) or the bitmap cannot be made.
std::unique_ptr<wxBitmap> RasterToBitmap(const Raster& raster);

// Draws the raster with its top-left corner at the context's origin; area (in raster pixels) is the part
// that must appear. When the visible part is much smaller than the raster, only that part is converted
// and drawn at its place.
void DrawRaster(const Raster& raster, wxDC& dc, const IntRect& area);
