/*
 * Feeds target rows batch by batch into a ring of padded lines and sharpens each row once its
 * window of 2r + 1 lines is complete. AddRows fills the new lines in parallel, then sharpens the
 * newly ready rows into m_sharpened. Sharpened reads those rows back until the next AddRows.
 * KeepRows grows the ring so that one batch plus the rows still needed as neighbours fit.
 */
#include "engine/corvane/corvane_sharpened_rows.h"

#include <algorithm>

CorvaneSharpenedRows::CorvaneSharpenedRows(const UnsharpMaskPostProcess& stage, std::int32_t height, unsigned threads)
    : m_stage(stage),
      m_height(height),
      m_r(stage.GetKernelRadius()),
      m_lineSamples(stage.GetPaddedLineSamples()),
      m_rowSamples(m_lineSamples - 2 * static_cast<std::size_t>(m_r) * stage.GetChannels()) {
    // A window holds rows y - r to y + r: five line pointers when r = 2.
    const auto windowLines = 2 * static_cast<std::size_t>(m_r) + 1;
    for (unsigned t = 0; t < threads; ++t)
        m_scratch.push_back({stage.MakeScratch(), std::vector<const std::uint16_t*>(windowLines)});
}

void CorvaneSharpenedRows::AddRows(std::int32_t first, std::int32_t end, const FillLine& fill,
                                   CorvaneThreads& threads) {
    // The rows from r above the first row still to sharpen to the new ones.
    const std::int32_t keptFirst = std::max(m_sharpenedEnd - m_r, 0);
    // For example, with r = 2, rows sharpened up to 10 and a batch of [16, 32), rows 8 to 15 are
    // kept and the ring needs 24 lines.
    KeepRows(end - keptFirst, keptFirst, first);
    const std::size_t padding = static_cast<std::size_t>(m_r) * m_stage.GetChannels();
    threads.ForEachItem(static_cast<std::size_t>(end - first), [&](std::size_t item, unsigned) {
        const std::int32_t y = first + static_cast<std::int32_t>(item);
        std::uint16_t* line = Line(y);
        fill(y, line + padding);
        m_stage.PadLine(line);
    });
    // Rows from end - r on lack lower neighbours until the next batch. Once the last row is in,
    // the clamping in Sharpen supplies them: end 32 and r 2 make 30 rows ready.
    const std::int32_t ready = end == m_height ? m_height : std::max(end - m_r, 0);
    m_sharpenedFirst = m_sharpenedEnd;
    m_sharpenedEnd = ready;
    const auto rows = static_cast<std::size_t>(m_sharpenedEnd - m_sharpenedFirst);
    // The buffer only grows, so space from an earlier larger batch is reused.
    if (m_sharpened.size() < rows * m_rowSamples)
        m_sharpened.resize(rows * m_rowSamples);
    threads.ForEachItem(rows, [this](std::size_t item, unsigned worker) {
        Sharpen(m_sharpenedFirst + static_cast<std::int32_t>(item), m_sharpened.data() + item * m_rowSamples,
                m_scratch[worker]);
    });
}

// Makes room for `rows` lines at once, keeping the lines of rows [keptFirst, keptEnd).
void CorvaneSharpenedRows::KeepRows(std::int32_t rows, std::int32_t keptFirst, std::int32_t keptEnd) {
    if (static_cast<std::size_t>(rows) <= m_lines.size())
        return;
    std::vector<std::vector<std::uint16_t>> grown(static_cast<std::size_t>(rows));
    for (std::int32_t y = keptFirst; y < keptEnd; ++y) {
        const auto row = static_cast<std::size_t>(y);
        // Each kept row moves to its slot under the new ring size.
        grown[row % grown.size()] = std::move(m_lines[row % m_lines.size()]);
    }
    for (std::vector<std::uint16_t>& line : grown)
        line.resize(m_lineSamples);
    m_lines = std::move(grown);
}

void CorvaneSharpenedRows::Sharpen(std::int32_t y, std::uint16_t* out, Scratch& scratch) {
    for (std::int32_t i = 0; i <= 2 * m_r; ++i)
        scratch.window[static_cast<std::size_t>(i)] = Line(std::clamp(y + i - m_r, 0, m_height - 1));
    m_stage.SharpenLine(scratch.window.data(), out, scratch.sums);
}
