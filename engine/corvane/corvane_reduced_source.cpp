/*
 * Stands between the engine and its params when the target is smaller than the source along a
 * direction, and reduces the source there before the engine samples it. FilterSourceRow reads
 * source rows through the params and reduces each along the row into m_filtered, in 1/64 of a
 * sample. AddToRowSums adds that row, weighted, into a ring of int64 sums with one slot per target
 * row in flight. MakeRow rounds a finished sum into a byte row, and ReadLine hands it to the
 * engine with the edge pixels repeated beyond it. SetRegion must come before ReadLine, since it
 * sizes every buffer.
 */
#include "engine/corvane/corvane_reduced_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/working_memory.h"
#include "foundation/base/vector_code.h"

namespace {

// Rows low-passed along the row keep this many fraction bits until the rows are low-passed too.
constexpr int kFilteredShift = 6;

std::size_t LaneCount(std::int64_t pixels) {
    // A negative count, or one over 2^40 pixels, counts as out of memory, so the lane count cannot
    // overflow size_t.
    if (pixels < 0 || pixels > std::int64_t{1} << 40)
        throw std::bad_alloc();
    return static_cast<std::size_t>(pixels) * kCorvaneLanes;
}

// The reduction along one direction of a region [start, start + size) into targetCount pixels, weighing the
// source pixels of the bounds [boundsStart, boundsStart + boundsSize), or without bounds those the region covers.
CorvaneReductionAxis AxisOf(float start, float size, std::int32_t targetCount, std::int32_t boundsStart,
                            std::int32_t boundsSize, int weightShift) {
    if (boundsSize > 0)
        return {start, size, targetCount, boundsStart, boundsStart + boundsSize, weightShift};
    // Without bounds the weights cover the pixels the region touches, at least one: start 2.5 with
    // size 0.2 gives [2, 3), and start 2 with size 0 gives [2, 3) as well.
    const auto first = static_cast<std::int32_t>(std::floor(start));
    const std::int32_t end = std::max(static_cast<std::int32_t>(std::ceil(start + size)), first + 1);
    return {start, size, targetCount, first, end, weightShift};
}

CorvaneReductionAxis ColumnsOf(const CorvaneParams& params) {
    return AxisOf(params.sourceRect.x, params.sourceRect.width, params.targetRect.width, params.sourceBounds.x,
                  params.sourceBounds.width, CorvaneReductionAxis::kColumnWeightShift);
}

CorvaneReductionAxis RowsOf(const CorvaneParams& params) {
    return AxisOf(params.sourceRect.y, params.sourceRect.height, params.targetRect.height, params.sourceBounds.y,
                  params.sourceBounds.height, CorvaneReductionAxis::kRowWeightShift);
}

// The source pixels the taps of a reduction of sourceSize pixels into targetCount reach, at most.
std::uint64_t TappedPixels(float sourceSize, std::int32_t targetCount) {
    // The region plus the reach on both sides plus two pixels, truncated.
    return static_cast<std::uint64_t>(sourceSize + 2.0 * CorvaneReductionAxis::ReachFor(sourceSize, targetCount) + 2.0);
}

// A sum of 8-bit samples under column weights, in 1/64 of a sample.
std::int32_t FilteredFrom(std::int32_t sum) {
    // Column sums carry kColumnWeightShift fraction bits; dropping all but six, with half a step
    // added to round, leaves 1/64 of a sample. Samples of 200 under weights summing to one give
    // 12800.
    constexpr int shift = CorvaneReductionAxis::kColumnWeightShift - kFilteredShift;
    return (sum + (1 << (shift - 1))) >> shift;
}

// Clamps a rounded result into one byte.
std::uint8_t ToSample(std::int64_t value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255)); }

}  // namespace

bool CorvaneReducedSource::IsNeededFor(const FloatRect& source, const IntRect& target) {
    return static_cast<float>(target.width) < source.width || static_cast<float>(target.height) < source.height;
}

FloatRect CorvaneReducedSource::SampledRect(const FloatRect& source, const IntRect& target) {
    FloatRect sampled = source;
    // A reduced direction is already target-sized, so the engine samples [0, target) of it one to
    // one; other directions keep the source rect.
    if (static_cast<float>(target.width) < source.width) {
        sampled.x = 0.0f;
        sampled.width = static_cast<float>(target.width);
    }
    if (static_cast<float>(target.height) < source.height) {
        sampled.y = 0.0f;
        sampled.height = static_cast<float>(target.height);
    }
    return sampled;
}

// m_columns and m_rows exist only for the directions the target reduces, by the same test as
// IsNeededFor.
CorvaneReducedSource::CorvaneReducedSource(CorvaneParams& params) : m_params(params), m_avx2(ProcessorHasAvx2()) {
    if (static_cast<float>(params.targetRect.width) < params.sourceRect.width)
        m_columns.emplace(ColumnsOf(params));
    if (static_cast<float>(params.targetRect.height) < params.sourceRect.height)
        m_rows.emplace(RowsOf(params));
}

std::optional<std::uint64_t> CorvaneReducedSource::WorkingBytes(const FloatRect& source, const IntRect& target,
                                                                std::int32_t regionWidth) {
    // Negative counts count as zero.
    const auto pixels = [](std::int64_t count) { return static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)); };
    std::uint64_t rowPixels = pixels(regionWidth);
    std::optional<std::uint64_t> bytes = RowsBytes(1, rowPixels, kCorvaneLanes);  // the source line
    // With columns reduced, the source line spans the pixels the taps reach instead, the column
    // weights are added, and made rows are target-wide.
    if (static_cast<float>(target.width) < source.width) {
        rowPixels = pixels(target.width);
        bytes = SumBytes({RowsBytes(1, TappedPixels(source.width, target.width), kCorvaneLanes),
                          CorvaneReductionAxis::WeightBytes(source.width, target.width)});
    }
    // The filtered row and the row made.
    bytes = SumBytes({bytes, RowsBytes(1, rowPixels, kCorvaneLanes * (sizeof(std::int32_t) + 1))});
    // Row reductions add kMostTargetsInFlight rows of int64 sums and the row weights.
    if (static_cast<float>(target.height) < source.height) {
        bytes = SumBytes(
            {bytes,
             RowsBytes(CorvaneReductionAxis::kMostTargetsInFlight, rowPixels, kCorvaneLanes * sizeof(std::int64_t)),
             CorvaneReductionAxis::WeightBytes(source.height, target.height)});
    }
    return bytes;
}

void CorvaneReducedSource::SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // x and y are in reduced coordinates; they are kept to place and clamp the rows that ReadLine
    // returns.
    m_regionLeft = x;
    m_regionTop = y;
    m_regionWidth = width;
    // A reduced direction asks the params for every source pixel its weights cover, whatever part
    // the engine wants; other directions pass the region through.
    const std::int32_t sourceWidth = m_columns ? m_columns->SourceCount() : width;
    m_sourceTop = m_rows ? m_rows->FirstSourcePixel() : y;
    m_params.SetRegion(m_columns ? m_columns->FirstSourcePixel() : x, m_sourceTop, sourceWidth,
                       m_rows ? m_rows->SourceCount() : height);
    // Made rows are target-wide when columns are reduced and region-wide otherwise.
    m_rowPixels = m_columns ? m_columns->TargetCount() : width;
    m_sourceLine.assign(LaneCount(sourceWidth), 0);
    m_filtered.assign(LaneCount(m_rowPixels), 0);
    if (m_rows) {
        // One int64 sum row per target row in flight, where -1 marks a slot that no row holds.
        const auto slots = static_cast<std::size_t>(m_rows->TargetsInFlight());
        m_rowSums.assign(slots, std::vector<std::int64_t>(LaneCount(m_rowPixels)));
        m_rowSumsOf.assign(slots, -1);
        m_nextSourceRow = m_rows->FirstSourcePixel();
    }
    m_row.assign(LaneCount(m_rowPixels), 0);
    // No row is made yet, so the first ReadLine makes one.
    m_madeRow.reset();
}

bool CorvaneReducedSource::ReadLine(std::int32_t y, std::uint8_t* line) {
    // With rows reduced, the region's row is clamped into the reduced image, so its first or last
    // row repeats outside it; otherwise y is already the region's row.
    const std::int32_t row = m_rows ? std::clamp(m_regionTop + y, 0, m_rows->TargetCount() - 1) : y;
    // Reading the same row again reuses m_row, and a stop from the params comes back as false.
    if (m_madeRow != row && !MakeRow(row))
        return false;
    if (!m_columns) {
        // Rows whose width is not reduced hold exactly the region's width of pixels.
        std::memcpy(line, m_row.data(), m_row.size());
        return true;
    }
    const std::int32_t last = m_columns->TargetCount() - 1;
    // Columns outside the reduced row repeat its edge pixel: with m_regionLeft at -2, pixels 0 to
    // 2 all copy reduced pixel 0.
    for (std::int32_t i = 0; i < m_regionWidth; ++i)
        std::memcpy(line + std::ptrdiff_t{i} * kCorvaneLanes,
                    &m_row[static_cast<std::size_t>(std::clamp(m_regionLeft + i, 0, last)) * kCorvaneLanes],
                    kCorvaneLanes);
    return true;
}

bool CorvaneReducedSource::MakeRow(std::int32_t row) {
    if (m_rows) {
        // Rows above the first that this row weighs are needed by no row from it on.
        const std::int32_t end = m_rows->First(row) + m_rows->Count(row);
        // m_nextSourceRow only moves forward, so each source row is read and filtered once,
        // however many target rows weigh it.
        for (m_nextSourceRow = std::max(m_nextSourceRow, m_rows->First(row)); m_nextSourceRow < end;
             ++m_nextSourceRow) {
            if (!FilterSourceRow(m_nextSourceRow))
                return false;
            // Adds the row to every target row that weighs it, this one and those after.
            AddToRowSums(m_nextSourceRow, row);
        }
        // Counted from the top of the region handed to the params in SetRegion.
        m_params.DoneWithLinesBefore(m_nextSourceRow - m_sourceTop);
        // The sums carry the row weights' fraction bits plus the filtered values' six, and both
        // are rounded away together.
        constexpr int shift = CorvaneReductionAxis::kRowWeightShift + kFilteredShift;
        std::vector<std::int64_t>& sums = RowSums(row);
        for (std::size_t lane = 0; lane < m_row.size(); ++lane)
            m_row[lane] = ToSample((sums[lane] + (std::int64_t{1} << (shift - 1))) >> shift);
        // Frees the slot for a later row, since the sums now live in m_row.
        m_rowSumsOf[static_cast<std::size_t>(row % m_rows->TargetsInFlight())] = -1;
    } else {
        if (!FilterSourceRow(m_sourceTop + row))
            return false;
        // In region rows: no row up to this one is asked for again.
        m_params.DoneWithLinesBefore(row + 1);
        // From 1/64 of a sample back to a byte, rounded.
        for (std::size_t lane = 0; lane < m_row.size(); ++lane)
            m_row[lane] = ToSample((std::int64_t{m_filtered[lane]} + (1 << (kFilteredShift - 1))) >> kFilteredShift);
    }
    // Lets ReadLine skip MakeRow while the same row is asked for.
    m_madeRow = row;
    return true;
}

std::vector<std::int64_t>& CorvaneReducedSource::RowSums(std::int32_t row) {
    const auto slot = static_cast<std::size_t>(row % m_rows->TargetsInFlight());
    // A slot is zeroed when a row first takes it, which drops whatever an earlier row left there.
    if (m_rowSumsOf[slot] != row) {
        std::fill(m_rowSums[slot].begin(), m_rowSums[slot].end(), 0);
        m_rowSumsOf[slot] = row;
    }
    return m_rowSums[slot];
}

void CorvaneReducedSource::AddToRowSums(std::int32_t y, std::int32_t row) {
    // Walks target rows from row on while their window starts at or before source row y; with
    // First rising by target, the loop ends at the first that starts below y.
    for (std::int32_t target = row; target < m_rows->TargetCount() && m_rows->First(target) <= y; ++target) {
        const std::int32_t tap = y - m_rows->First(target);
        // That window ended above y, so this target takes nothing from it.
        if (tap >= m_rows->Count(target))
            continue;
        const std::int64_t weight = m_rows->Weights(target)[tap];
        std::vector<std::int64_t>& sums = RowSums(target);
        for (std::size_t lane = 0; lane < sums.size(); ++lane)
            sums[lane] += weight * m_filtered[lane];
    }
}

bool CorvaneReducedSource::FilterSourceRow(std::int32_t y) {
    // The params count rows from the region's top.
    if (!m_params.ReadSourceLine(y - m_sourceTop, m_sourceLine.data()))
        return false;
    if (m_columns) {
        FilterColumns();
    } else {
        // Without a column reduction, samples move into 1/64 units, so the row sums see the same
        // scale either way.
        for (std::size_t lane = 0; lane < m_filtered.size(); ++lane)
            m_filtered[lane] = std::int32_t{m_sourceLine[lane]} << kFilteredShift;
    }
    return true;
}

void CorvaneReducedSource::FilterColumns() {
#if defined(ORVALE_AVX2_CODE)
    if (m_avx2) {
        FilterColumnsAvx2();
        return;
    }
#endif
    const std::int32_t firstPixel = m_columns->FirstSourcePixel();
    for (std::int32_t target = 0; target < m_rowPixels; ++target) {
        const std::int32_t* weights = m_columns->Weights(target);
        // The line starts at the first pixel the column axis weighs, so a window begins
        // First(target) - firstPixel pixels in.
        const std::uint8_t* pixel =
            &m_sourceLine[static_cast<std::size_t>(m_columns->First(target) - firstPixel) * kCorvaneLanes];
        std::int32_t sums[kCorvaneLanes] = {};
        for (std::int32_t tap = 0; tap < m_columns->Count(target); ++tap, pixel += kCorvaneLanes)
            for (int lane = 0; lane < kCorvaneLanes; ++lane)
                sums[lane] += weights[tap] * std::int32_t{pixel[lane]};
        for (int lane = 0; lane < kCorvaneLanes; ++lane)
            m_filtered[static_cast<std::size_t>(target) * kCorvaneLanes + static_cast<std::size_t>(lane)] =
                FilteredFrom(sums[lane]);
    }
}

#if defined(ORVALE_AVX2_CODE)
// Two taps a step, each pixel's four lanes beside the next pixel's: the same integer sums as above.
ORVALE_AVX2_TARGET void CorvaneReducedSource::FilterColumnsAvx2() {
    const std::int32_t firstPixel = m_columns->FirstSourcePixel();
    const __m256i pairOfWeights = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    for (std::int32_t target = 0; target < m_rowPixels; ++target) {
        const std::int32_t* weights = m_columns->Weights(target);
        const std::uint8_t* pixel =
            &m_sourceLine[static_cast<std::size_t>(m_columns->First(target) - firstPixel) * kCorvaneLanes];
        const std::int32_t count = m_columns->Count(target);
        __m256i pairSums = _mm256_setzero_si256();
        std::int32_t tap = 0;
        for (; tap + 2 <= count; tap += 2) {
            // Two pixels' eight bytes widen to eight lanes: pixel tap in lanes 0 to 3 and tap + 1
            // in lanes 4 to 7.
            const __m256i pixels = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + std::ptrdiff_t{tap} * kCorvaneLanes)));
            // The two weights, spread so that lanes 0 to 3 take weights[tap] and lanes 4 to 7 take
            // weights[tap + 1].
            const __m256i spread = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights + tap))),
                pairOfWeights);
            pairSums = _mm256_add_epi32(pairSums, _mm256_mullo_epi32(pixels, spread));
        }
        // Adding the halves gives each channel's sum over both taps of every pair.
        __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(pairSums), _mm256_extracti128_si256(pairSums, 1));
        // An odd tap count leaves one pixel, whose four bytes are loaded alone and multiplied by
        // its weight.
        if (tap < count) {
            std::int32_t last;
            std::memcpy(&last, pixel + std::ptrdiff_t{tap} * kCorvaneLanes, sizeof last);
            sums = _mm_add_epi32(
                sums, _mm_mullo_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(last)), _mm_set1_epi32(weights[tap])));
        }
        // Aligned to 16 for _mm_store_si128.
        alignas(16) std::int32_t lanes[kCorvaneLanes];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
        for (int lane = 0; lane < kCorvaneLanes; ++lane)
            m_filtered[static_cast<std::size_t>(target) * kCorvaneLanes + static_cast<std::size_t>(lane)] =
                FilteredFrom(lanes[lane]);
    }
}
#endif
