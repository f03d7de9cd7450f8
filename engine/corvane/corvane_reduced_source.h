// The source as the engine samples it when the target reduces a direction: that direction low-passed and
// resampled to the target's count of pixels first (CorvaneReductionAxis), so that the engine takes it one to
// one there instead of skipping source pixels. A direction the target does not reduce keeps the source's own
// pixels, and the engine its own sampling of them. Source rows are read top down, each once, and let go of
// as soon as no reduced row needs them: each is added at once to the few reduced rows it weighs in, however
// large the reduction.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/corvane/corvane_params.h"
#include "engine/corvane/corvane_reduction_axis.h"
#include "foundation/base/geometry.h"
#include "foundation/base/vector_code.h"

class CorvaneReducedSource {
public:
    // Whether the target is narrower or shorter than the source region.
    static bool IsNeededFor(const FloatRect& source, const IntRect& target);
    // The rectangle the engine samples: from 0 with the target's count of pixels in a reduced direction,
    // the source region's own in the other.
    static FloatRect SampledRect(const FloatRect& source, const IntRect& target);
    // What a run that needs it holds besides the engine's strip, for a region of regionWidth pixels of the
    // sampled rectangle; nullopt when that passes 64 bits.
    static std::optional<std::uint64_t> WorkingBytes(const FloatRect& source, const IntRect& target,
                                                     std::int32_t regionWidth);

    // For params whose target reduces a direction (IsNeededFor). Throws std::bad_alloc when memory runs out.
    explicit CorvaneReducedSource(CorvaneParams& params);

    // The engine's region of the sampled rectangle; asks the params for the source pixels it needs. Throws
    // std::bad_alloc when memory runs out.
    void SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Fills line (the region's width of pixels) with region row y, rows asked for in increasing order; rows
    // and columns beyond the reduced ones repeat its edge. False when the params asked to stop.
    bool ReadLine(std::int32_t y, std::uint8_t* line);

private:
    // Source row y (counted like the source) low-passed along the row into m_filtered.
    bool FilterSourceRow(std::int32_t y);
    // The stretched kernel along the source line into m_filtered; the AVX2 version (ProcessorHasAvx2) gives
    // the same sums.
    void FilterColumns();
    ORVALE_AVX2_TARGET void FilterColumnsAvx2();
    // Makes m_row hold reduced row `row` (rows reduced) or region row `row` (rows kept).
    bool MakeRow(std::int32_t row);
    // Adds m_filtered, source row y, to the sums of the reduced rows from `row` on that weigh it.
    void AddToRowSums(std::int32_t y, std::int32_t row);
    // The sums of reduced row `row`, zeroed when the row is new to them.
    std::vector<std::int64_t>& RowSums(std::int32_t row);

    CorvaneParams& m_params;
    bool m_avx2;
    std::optional<CorvaneReductionAxis> m_columns;
    std::optional<CorvaneReductionAxis> m_rows;
    std::int32_t m_regionLeft = 0;
    std::int32_t m_regionTop = 0;
    std::int32_t m_regionWidth = 0;
    std::int32_t m_sourceTop = 0;  // the source row of the params' region row 0
    std::int32_t m_rowPixels = 0;  // pixels of a filtered row: the target's width or the region's
    std::vector<std::uint8_t> m_sourceLine;
    std::vector<std::int32_t> m_filtered;  // one source row low-passed along the row, in 1/64 of a sample
    // The sums of the reduced rows under way, row r in slot r % TargetsInFlight(), with the row each holds.
    std::vector<std::vector<std::int64_t>> m_rowSums;
    std::vector<std::int32_t> m_rowSumsOf;
    std::int32_t m_nextSourceRow = 0;
    std::vector<std::uint8_t> m_row;  // the row last made, as 8-bit pixels
    std::optional<std::int32_t> m_madeRow;
};
