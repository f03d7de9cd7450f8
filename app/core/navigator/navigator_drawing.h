// The navigator's drawing helpers: the transparency checkerboard and the copy of a source region into a
// window rectangle, pixel for pixel when the two match, scaled otherwise.
#pragma once

#include "foundation/base/geometry.h"
#include "foundation/base/raster.h"

// 8 x 8 squares of two greys over the rectangle (clipped to the raster); in 4-byte pixels darkening from
// top to bottom by up to 47 levels. Rasters of other than 3 or 4 bytes per pixel are left as they are.
void FillChecker(Raster& raster, const IntRect& rect);
// The checkerboard in the four bands around the rectangle.
void FillCheckerAround(Raster& raster, const IntRect& rect);

// Draws the region (in source pixels) into the destination rectangle: copied when it has the rectangle's
// size at whole-pixel places, else scaled by nearest neighbour. With blend, a source with alpha is blended.
void DrawSourceRegion(const Raster& source, const FloatRect& region, Raster& destination, const IntRect& rect,
                      bool blend);
