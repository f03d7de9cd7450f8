// The strip and its movement down the image.
#include <algorithm>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_reduced_source.h"
#include "engine/corvane/corvane_workers.h"

namespace {

// Each derived row needs its neighbours two rows up and down, so a pass stops this many rows short of the
// rows its input holds and finishes them when the strip next moves.
constexpr std::int32_t kPassLag = 2;
// Edges and windows never reach the first two rows of the strip.
constexpr std::int32_t kFirstPassRow = 2;
// The anti-aliasing patterns reach up to six rows below their pixel (a run of seven turned upright), four
// more than kPassLag: the pass lags that much further so that every pattern can be tried on every row. Rows
// it left out at the bottom of one strip position would never be visited again.
constexpr std::int32_t kAntiAliasExtraLag = 4;

}  // namespace

void CorvaneEngine::ProcessStrip(std::int32_t top, std::int32_t bottom, std::uint32_t flags) {
    if (m_stripTop + m_stripHeight > bottom)
        return;
    if (flags & kStripAntiAlias)
        flags |= kStripEdges;
    const std::int32_t moved = top - m_stripTop;
    ScrollPlanes(moved, flags);
    m_stripTop = top;
    if (!ReadNewRows(moved)) {
        Stop();
        return;
    }
    const RowRange edgeRows = RowsBehind(moved, kPassLag);
    if (flags & kStripEdges)
        ForEachRow(edgeRows, &CorvaneEngine::AnalyseEdges);
    // The minimum and maximum read what the anti-aliasing pass (or, without it, the source) holds.
    RowRange windowInput = edgeRows;
    if (m_antiAlias) {
        windowInput = RowsBehind(moved, kPassLag + kAntiAliasExtraLag);
        RunAntiAliasPass(windowInput);
        if (Status() != 0)
            return;
    }
    const RowRange windowRows{std::max(windowInput.first - kPassLag, kFirstPassRow),
                              std::max(windowInput.end - kPassLag, kFirstPassRow)};
    RunWindowPasses(windowRows, (flags & kStripMinMax) != 0, m_detail != 0 && (flags & kStripDetail) != 0);
}

void CorvaneEngine::ScrollPlanes(std::int32_t rows, std::uint32_t flags) {
    if (flags & kStripMinMax) {
        m_planeMin.ScrollUp(rows);
        m_planeMax.ScrollUp(rows);
    }
    if (flags & kStripEdges)
        m_planeEdge.ScrollUp(rows);
    if ((flags & kStripAntiAlias) && m_antiAlias)
        m_planeAntiAliased.ScrollUp(rows);
    m_planeSource.ScrollUp(rows);
}

// Reads the rows that the strip did not hold before it moved by `rows`; false when a read asked to stop.
bool CorvaneEngine::ReadNewRows(std::int32_t rows) {
    for (std::int32_t row = std::max(m_stripHeight - rows, 0); row < m_stripHeight; ++row) {
        const std::int32_t line = m_stripTop + row - m_regionTop;
        if (!(m_reduced ? m_reduced->ReadLine(line, m_planeSource.Row(row))
                        : m_params.ReadSourceLine(line, m_planeSource.Row(row))))
            return false;
    }
    // The strip moves only down.
    if (!m_reduced)
        m_params.DoneWithLinesBefore(m_stripTop - m_regionTop);
    return true;
}

// The rows a pass computes after the strip moved by `rows`: from where it stopped before to `lag` rows
// short of the strip's end.
CorvaneEngine::RowRange CorvaneEngine::RowsBehind(std::int32_t rows, std::int32_t lag) const {
    return {std::max(m_stripHeight - rows - lag, kFirstPassRow), std::max(m_stripHeight - lag, kFirstPassRow)};
}

void CorvaneEngine::ForEachRow(RowRange rows, void (CorvaneEngine::*pass)(std::int32_t)) {
    if (rows.end <= rows.first)
        return;
    m_workers->ForEach(static_cast<std::size_t>(rows.end - rows.first), [this, rows, pass](std::size_t item, unsigned) {
        (this->*pass)(rows.first + static_cast<std::int32_t>(item));
    });
}

// The calling thread asks whether to stop before each column and after each row of its own.
void CorvaneEngine::RunAntiAliasPass(RowRange rows) {
    if (rows.end <= rows.first)
        return;
    m_workers->ForEach(static_cast<std::size_t>(rows.end - rows.first),
                       [this, rows](std::size_t item, unsigned worker) {
                           if (AntiAliasPass(rows.first + static_cast<std::int32_t>(item), worker))
                               ShouldStop(worker);
                       });
}

// The minimum and maximum by rows and the pyramid by bands, together: both only read the sample plane.
void CorvaneEngine::RunWindowPasses(RowRange minMaxRows, bool minMax, bool detail) {
    const std::size_t windowItems =
        minMax ? static_cast<std::size_t>(std::max(minMaxRows.end - minMaxRows.first, 0)) : 0;
    const std::size_t detailItems = detail ? static_cast<std::size_t>(m_stripHeight / kDetailBandRows) : 0;
    if (windowItems + detailItems == 0)
        return;
    m_workers->ForEach(windowItems + detailItems, [this, minMaxRows, windowItems](std::size_t item, unsigned) {
        if (item < windowItems)
            LocalMinMax(minMaxRows.first + static_cast<std::int32_t>(item));
        else
            DetailPasses(static_cast<std::int32_t>(item - windowItems));
    });
}
