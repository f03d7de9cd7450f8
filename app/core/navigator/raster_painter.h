// Dashed and plain lines drawn into a Raster: the blinking frame of the navigator's selection and the
// preview's progress line.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"
#include "foundation/base/raster.h"

class RasterPainter {
public:
    explicit RasterPainter(Raster& raster) : m_raster(raster) {}

    // Highlighted dashes: black over a white line, instead of grey added to what lies below.
    void SetHighlight(bool highlight) { m_highlight = highlight; }

    // Dashes 4 pixels on and 4 off, starting (phase mod 8) pixels before the line's start. A plain line
    // (phase -1) is grey, exclusive-ored over what lies below, so that it shows on any picture. Lines are
    // horizontal or vertical; the end pixel is not drawn.
    void DashedLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t phase);
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) { DashedLine(x0, y0, x1, y1, -1); }

private:
    // One segment along the line, clipped to it, in the given colour and raster operation.
    void Segment(bool vertical, std::int32_t fixed, std::int32_t from, std::int32_t to, std::uint32_t rgb,
                 DrawMode mode);

    Raster& m_raster;
    bool m_highlight = false;
};

// The selection frame: four dashed lines around the rectangle, their phases chained so that the dashes run
// around it.
void DrawDashedRect(Raster& raster, const IntRect& rect, std::int32_t phase, bool highlight);
