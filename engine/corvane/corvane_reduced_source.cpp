#include "engine/corvane/corvane_reduced_source.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/working_memory.h"

namespace {

// Rows low-passed along the row keep this many fraction bits until the rows are low-passed too.
constexpr int kFilteredShift = 6;

std::size_t LaneCount(std::int64_t pixels) {
    if (pixels < 0 || pixels > std::int64_t{1} << 40)
        throw std::bad_alloc();
    return static_cast<std::size_t>(pixels) * kCorvaneLanes;
}

// The source pixels a reduced axis reads: its boxes.
std::int64_t SourceSpan(const CorvaneReductionAxis& axis) { return std::int64_t{axis.BoxCount()} * axis.BoxSize(); }

std::int32_t ToSpan(std::int64_t pixels) {
    if (pixels > std::numeric_limits<std::int32_t>::max())
        throw std::bad_alloc();
    return static_cast<std::int32_t>(pixels);
}

// The four lanes of `count` pixels summed into sums.
void SumPixels(const std::uint8_t* pixels, std::int32_t count, std::uint32_t* sums) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in unsigned 16-bit lanes (pixels 0 and 2 share one, 1 and 3 another), folded
    // into 32 bits every 128 steps, before two samples a step can pass 16 bits.
    constexpr std::int32_t kPixelsPerFold = 4 * 128;
    const __m128i zero = _mm_setzero_si128();
    __m128i wide = zero;
    while (count - i >= 4) {
        const std::int32_t end = i + std::min((count - i) / 4 * 4, kPixelsPerFold);
        __m128i narrow = zero;
        for (; i < end; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i * kCorvaneLanes));
            narrow = _mm_add_epi16(narrow, _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero)));
        }
        wide = _mm_add_epi32(wide, _mm_add_epi32(_mm_unpacklo_epi16(narrow, zero), _mm_unpackhi_epi16(narrow, zero)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), wide);
#else
    std::fill_n(sums, kCorvaneLanes, 0u);
#endif
    for (; i < count; ++i)
        for (int lane = 0; lane < kCorvaneLanes; ++lane)
            sums[lane] += pixels[i * kCorvaneLanes + lane];
}

std::uint8_t ToSample(std::int64_t value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255)); }

}  // namespace

bool CorvaneReducedSource::IsNeededFor(const FloatRect& source, const IntRect& target) {
    return static_cast<float>(target.width) < source.width || static_cast<float>(target.height) < source.height;
}

FloatRect CorvaneReducedSource::SampledRect(const FloatRect& source, const IntRect& target) {
    FloatRect sampled = source;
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

CorvaneReducedSource::CorvaneReducedSource(CorvaneParams& params) : m_params(params) {
    const FloatRect& source = params.sourceRect;
    const IntRect& target = params.targetRect;
    if (static_cast<float>(target.width) < source.width)
        m_columns.emplace(source.x, source.width, target.width);
    if (static_cast<float>(target.height) < source.height)
        m_rows.emplace(source.y, source.height, target.height);
}

std::optional<std::uint64_t> CorvaneReducedSource::WorkingBytes(const FloatRect& source, const IntRect& target,
                                                                std::int32_t regionWidth) {
    const auto pixels = [](std::int64_t count) { return static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)); };
    const auto weightBytes = [&](const CorvaneReductionAxis& axis) {
        return RowsBytes(pixels(axis.TargetCount()), pixels(axis.Taps()) + 1, sizeof(std::int32_t));
    };
    try {
        std::optional<std::uint64_t> bytes = 0;
        std::uint64_t rowPixels = pixels(regionWidth);
        if (static_cast<float>(target.width) < source.width) {
            const CorvaneReductionAxis columns(source.x, source.width, target.width);
            rowPixels = pixels(target.width);
            bytes = SumBytes({RowsBytes(1, pixels(SourceSpan(columns)), kCorvaneLanes),
                              RowsBytes(1, pixels(columns.BoxCount()), kCorvaneLanes * sizeof(std::uint32_t)),
                              weightBytes(columns)});
        } else {
            bytes = RowsBytes(1, rowPixels, kCorvaneLanes);
        }
        // The filtered row and the row made.
        bytes = SumBytes({bytes, RowsBytes(1, rowPixels, kCorvaneLanes * (sizeof(std::int32_t) + 1))});
        if (static_cast<float>(target.height) < source.height) {
            const CorvaneReductionAxis rows(source.y, source.height, target.height);
            bytes = SumBytes({bytes, RowsBytes(pixels(rows.Taps()), rowPixels, kCorvaneLanes * sizeof(std::int32_t)),
                              weightBytes(rows)});
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void CorvaneReducedSource::SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    m_regionLeft = x;
    m_regionTop = y;
    m_regionWidth = width;
    const std::int32_t sourceWidth = m_columns ? ToSpan(SourceSpan(*m_columns)) : width;
    m_params.SetRegion(m_columns ? m_columns->FirstSourcePixel() : x, m_rows ? m_rows->FirstSourcePixel() : y,
                       sourceWidth, m_rows ? ToSpan(SourceSpan(*m_rows)) : height);
    m_rowPixels = m_columns ? m_columns->TargetCount() : width;
    m_sourceLine.assign(LaneCount(sourceWidth), 0);
    if (m_columns)
        m_boxes.assign(LaneCount(m_columns->BoxCount()), 0);
    m_filtered.assign(LaneCount(m_rowPixels), 0);
    if (m_rows)
        m_rowBoxes.assign(static_cast<std::size_t>(m_rows->Taps()), std::vector<std::int32_t>(LaneCount(m_rowPixels)));
    m_row.assign(LaneCount(m_rowPixels), 0);
    m_nextRowBox = 0;
    m_madeRow.reset();
}

bool CorvaneReducedSource::ReadLine(std::int32_t y, std::uint8_t* line) {
    const std::int32_t row = m_rows ? std::clamp(m_regionTop + y, 0, m_rows->TargetCount() - 1) : y;
    if (m_madeRow != row && !MakeRow(row))
        return false;
    if (!m_columns) {
        std::memcpy(line, m_row.data(), m_row.size());
        return true;
    }
    const std::int32_t last = m_columns->TargetCount() - 1;
    for (std::int32_t i = 0; i < m_regionWidth; ++i)
        std::memcpy(line + std::ptrdiff_t{i} * kCorvaneLanes,
                    &m_row[static_cast<std::size_t>(std::clamp(m_regionLeft + i, 0, last)) * kCorvaneLanes],
                    kCorvaneLanes);
    return true;
}

bool CorvaneReducedSource::MakeRow(std::int32_t row) {
    if (m_rows) {
        const std::int32_t first = m_rows->FirstTap(row);
        // Boxes between the last row's and this one's are needed by no row.
        m_nextRowBox = std::max(m_nextRowBox, first);
        for (; m_nextRowBox < first + m_rows->Taps(); ++m_nextRowBox)
            if (!AddRowBox(m_nextRowBox))
                return false;
        m_params.DoneWithLinesBefore(m_nextRowBox * m_rows->BoxSize());
        FilterRowBoxes(row);
    } else {
        if (!FilterSourceRow(row))
            return false;
        m_params.DoneWithLinesBefore(row + 1);
        for (std::size_t lane = 0; lane < m_row.size(); ++lane)
            m_row[lane] = ToSample((std::int64_t{m_filtered[lane]} + (1 << (kFilteredShift - 1))) >> kFilteredShift);
    }
    m_madeRow = row;
    return true;
}

bool CorvaneReducedSource::FilterSourceRow(std::int32_t y) {
    if (!m_params.ReadSourceLine(y, m_sourceLine.data()))
        return false;
    if (m_columns) {
        SumBoxes();
        FilterBoxes();
    } else {
        for (std::size_t lane = 0; lane < m_filtered.size(); ++lane)
            m_filtered[lane] = std::int32_t{m_sourceLine[lane]} << kFilteredShift;
    }
    return true;
}

void CorvaneReducedSource::SumBoxes() {
    const std::int32_t size = m_columns->BoxSize();
    const std::uint8_t* pixels = m_sourceLine.data();
    for (std::uint32_t* box = m_boxes.data(); box != m_boxes.data() + m_boxes.size(); box += kCorvaneLanes) {
        SumPixels(pixels, size, box);
        pixels += std::ptrdiff_t{size} * kCorvaneLanes;
    }
}

void CorvaneReducedSource::FilterBoxes() {
    const int shift = CorvaneReductionAxis::kWeightShift - kFilteredShift;
    const std::int32_t taps = m_columns->Taps();
    for (std::int32_t target = 0; target < m_rowPixels; ++target) {
        const std::int32_t* weights = m_columns->Weights(target);
        const std::uint32_t* box = &m_boxes[static_cast<std::size_t>(m_columns->FirstTap(target)) * kCorvaneLanes];
        std::int64_t sums[kCorvaneLanes] = {};
        for (std::int32_t tap = 0; tap < taps; ++tap, box += kCorvaneLanes)
            for (int lane = 0; lane < kCorvaneLanes; ++lane)
                sums[lane] += std::int64_t{weights[tap]} * box[lane];
        for (int lane = 0; lane < kCorvaneLanes; ++lane)
            m_filtered[static_cast<std::size_t>(target) * kCorvaneLanes + static_cast<std::size_t>(lane)] =
                static_cast<std::int32_t>((sums[lane] + (std::int64_t{1} << (shift - 1))) >> shift);
    }
}

// Box `box` of the rows: the sum of its source rows, each low-passed along the row.
bool CorvaneReducedSource::AddRowBox(std::int32_t box) {
    std::vector<std::int32_t>& sums = m_rowBoxes[static_cast<std::size_t>(box % m_rows->Taps())];
    std::fill(sums.begin(), sums.end(), 0);
    const std::int32_t size = m_rows->BoxSize();
    for (std::int32_t i = 0; i < size; ++i) {
        if (!FilterSourceRow(box * size + i))
            return false;
        for (std::size_t lane = 0; lane < sums.size(); ++lane)
            sums[lane] += m_filtered[lane];
    }
    return true;
}

void CorvaneReducedSource::FilterRowBoxes(std::int32_t row) {
    const int shift = CorvaneReductionAxis::kWeightShift + kFilteredShift;
    const std::int32_t taps = m_rows->Taps();
    const std::int32_t first = m_rows->FirstTap(row);
    const std::int32_t* weights = m_rows->Weights(row);
    std::vector<const std::int32_t*> boxes(static_cast<std::size_t>(taps));
    for (std::int32_t tap = 0; tap < taps; ++tap)
        boxes[static_cast<std::size_t>(tap)] = m_rowBoxes[static_cast<std::size_t>((first + tap) % taps)].data();
    for (std::size_t lane = 0; lane < m_row.size(); ++lane) {
        std::int64_t sum = 0;
        for (std::int32_t tap = 0; tap < taps; ++tap)
            sum += std::int64_t{weights[tap]} * boxes[static_cast<std::size_t>(tap)][lane];
        m_row[lane] = ToSample((sum + (std::int64_t{1} << (shift - 1))) >> shift);
    }
}
