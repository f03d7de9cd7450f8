// The unsharp-mask stage's work shared by the engine's threads. The rows of each batch go into a window of
// padded 16-bit lines, and every row whose window they complete is sharpened, rows side by side. Sharpened
// row y reads rows y - r to y + r, those beyond the target repeating its first and last row, as the stage
// does when it is fed the target from its first row on: the results are the stage's, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/corvane/corvane_params.h"
#include "engine/unsharp_mask.h"

class CorvaneSharpenedRows {
public:
    // Writes the samples of target row y into line (the target's width of pixels).
    using FillLine = std::function<void(std::int32_t y, std::uint16_t* line)>;

    // For an active stage and a target of `height` rows. Throws std::bad_alloc when memory runs out.
    CorvaneSharpenedRows(const UnsharpMaskPostProcess& stage, std::int32_t height, unsigned threads);

    std::int32_t Radius() const { return m_r; }
    // Takes target rows [first, end), the next ones from row 0 on, and sharpens every row whose window they
    // complete: those before end - r, or all of them once the last row came. Throws std::bad_alloc.
    void AddRows(std::int32_t first, std::int32_t end, const FillLine& fill, CorvaneThreads& threads);
    // A row that the last AddRows sharpened.
    const std::uint16_t* Sharpened(std::int32_t y) const {
        return m_sharpened.data() + static_cast<std::size_t>(y - m_sharpenedFirst) * m_rowSamples;
    }

private:
    struct Scratch {
        UnsharpMaskPostProcess::Scratch sums;
        std::vector<const std::uint16_t*> window;
    };

    std::uint16_t* Line(std::int32_t y) { return m_lines[static_cast<std::size_t>(y) % m_lines.size()].data(); }
    void KeepRows(std::int32_t rows, std::int32_t keptFirst, std::int32_t keptEnd);
    void Sharpen(std::int32_t y, std::uint16_t* out, Scratch& scratch);

    const UnsharpMaskPostProcess& m_stage;
    std::int32_t m_height;
    std::int32_t m_r;
    std::size_t m_lineSamples;
    std::size_t m_rowSamples;
    std::vector<std::vector<std::uint16_t>> m_lines;  // row y in line y % size
    std::vector<std::uint16_t> m_sharpened;
    std::int32_t m_sharpenedFirst = 0;
    std::int32_t m_sharpenedEnd = 0;
    std::vector<Scratch> m_scratch;  // one per thread
};
