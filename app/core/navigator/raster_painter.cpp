/*
 * Draws horizontal and vertical lines into a Raster. DashedLine orders the endpoints and works out
 * which axis the line runs along. It then hands each stretch to Segment, which turns the half-open
 * span [from, to) into DrawLine's inclusive ends. DrawDashedRect chains four such lines, with
 * their phases offset, into a frame.
 */
#include "app/core/navigator/raster_painter.h"

#include <algorithm>

namespace {

constexpr std::int32_t kDashLength = 4;
constexpr std::int32_t kDashPeriod = 2 * kDashLength;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// What plain dashes add to (or a plain line exclusive-ors with) the pixels below them.
constexpr std::uint32_t kLineGrey = 0x808080;

}  // namespace

void RasterPainter::Segment(bool vertical, std::int32_t fixed, std::int32_t from, std::int32_t to, std::uint32_t rgb,
                            DrawMode mode) {
    if (to <= from)
        return;
    // DrawLine draws both ends; the segment leaves its end pixel out.
    if (vertical)
        m_raster.DrawLine(fixed, from, fixed, to - 1, 0xFF000000u | rgb, mode);
    else
        m_raster.DrawLine(from, fixed, to - 1, fixed, 0xFF000000u | rgb, mode);
}

void RasterPainter::DashedLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t phase) {
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    const bool vertical = y1 != y0;
    const std::int32_t fixed = vertical ? x0 : y0;
    const std::int32_t start = vertical ? y0 : x0, end = vertical ? y1 : x1;
    // Plain and not highlighted: one grey XOR over the whole span, with no dashes.
    if (phase < 0 && !m_highlight) {
        Segment(vertical, fixed, start, end, kLineGrey, kDrawXor);
        return;
    }
    std::uint32_t dashColour = kLineGrey;
    DrawMode dashMode = kDrawAdd;
    // Highlight first copies a white line along the full span, so the black dashes drawn next sit
    // on white rather than on the picture.
    if (m_highlight) {
        Segment(vertical, fixed, start, end, kWhite, kDrawCopy);
        dashColour = kBlack;
        dashMode = kDrawCopy;
    }
    // A highlighted plain line is just the white line.
    if (phase < 0)
        return;
    // For phase >= 0 the first dash starts at or before start. Example: start 10, phase 3: the
    // first dash begins at 7 and is clipped to pixel 10 alone; the next covers 15 to 18.
    for (std::int32_t dash = start - phase % kDashPeriod; dash < end; dash += kDashPeriod)
        Segment(vertical, fixed, std::max(dash, start), std::min(dash + kDashLength, end), dashColour, dashMode);
}

void DrawDashedRect(Raster& raster, const IntRect& rect, std::int32_t phase, bool highlight) {
    RasterPainter painter(raster);
    painter.SetHighlight(highlight);
    const std::int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // Top and bottom span the full width, while the sides run from y+1 to y+h-2, so each corner
    // pixel is drawn exactly once.
    painter.DashedLine(x, y, x + w, y, phase);
    painter.DashedLine(x + w - 1, y + 1, x + w - 1, y + h - 1, phase + w);
    painter.DashedLine(x, y + h - 1, x + w, y + h - 1, phase + 1);
    painter.DashedLine(x, y + 1, x, y + h - 1, phase + 2);
}
