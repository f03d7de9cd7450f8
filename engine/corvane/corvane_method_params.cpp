#include "engine/corvane/corvane_method_params.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/alpha_weighting.h"
#include "engine/method_job.h"
#include "engine/method_row_io.h"
#include "engine/unsharp_mask.h"
#include "foundation/base/pixel_format.h"

namespace {

// 8-bit engine samples are the high bytes of 16-bit samples; 255 stands for 65535 on the way back.
constexpr std::uint8_t ToEngineByte(std::uint16_t sample) { return static_cast<std::uint8_t>(sample >> 8); }
constexpr std::uint16_t FromEngineByte(std::uint8_t byte) { return static_cast<std::uint16_t>(byte * 257); }

// The `count` pixels of `Bytes` bytes from column x of the row into engine pixels, the row's edge pixels
// repeated beyond it.
template <std::size_t Bytes>
void SpreadPixels(const SourceRowPixels& row, std::int32_t x, std::int32_t count, std::uint8_t* line) {
    const std::int64_t width = row.width;
    const auto copy = [&](std::int64_t column, std::int32_t i) {
        std::memcpy(line + std::ptrdiff_t{i} * kCorvanePixelBytes, row.data + column * std::int64_t{Bytes}, Bytes);
    };
    // Columns before the row's first and after its last take those; the loop between needs no clamping.
    const auto inside = [&](std::int64_t column) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(column - x, 0, count));
    };
    const std::int32_t first = inside(0);
    const std::int32_t end = inside(width);
    for (std::int32_t i = 0; i < first; ++i)
        copy(0, i);
    for (std::int32_t i = first; i < end; ++i)
        copy(std::int64_t{x} + i, i);
    for (std::int32_t i = std::max(end, first); i < count; ++i)
        copy(width - 1, i);
}

std::int32_t ToExtent(std::uint32_t pixels) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(pixels, std::numeric_limits<std::int32_t>::max()));
}

std::size_t SampleCount(std::int32_t pixels, std::int32_t channels) {
    return static_cast<std::size_t>(pixels) * static_cast<std::size_t>(channels);
}

}  // namespace

CorvaneMethod::RunParams::RunParams(MethodRowIO& source, const FloatRect& sourceRectangle,
                                    UnsharpMaskPostProcess& unsharpMask, MethodRowIO& sink,
                                    const IntRect& targetRectangle, MethodJob& job)
    : m_source(source), m_unsharpMask(unsharpMask), m_sink(sink), m_job(job) {
    // No pixel format has more than the four channels an engine pixel holds.
    channels = static_cast<std::int32_t>(source.GetChannelCount());
    sourceRect = sourceRectangle;
    sourceBounds = IntRect(0, 0, ToExtent(source.GetWidth()), ToExtent(source.GetHeight()));
    targetRect = targetRectangle;
    m_targetSamples.resize(SampleCount(targetRect.width, channels));
}

void CorvaneMethod::RunParams::SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    m_region = IntRect(x, y, std::max(width, 0), height);
    // The engine cannot take an exception here; a missing row buffer stops the run at its first read.
    try {
        m_sourceSamples.resize(SampleCount(m_region.width, channels));
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
    }
}

// The row the source rectangle's bottom edge lies in, or the first row below it when that edge is whole.
std::int32_t CorvaneMethod::RunParams::LastSourceRow() const {
    const double last = std::floor(sourceRect.y + sourceRect.height);
    return static_cast<std::int32_t>(std::clamp<double>(last, 0.0, std::numeric_limits<std::int32_t>::max()));
}

bool CorvaneMethod::RunParams::ReadSourceLine(std::int32_t y, std::uint8_t* line) {
    if (m_outOfMemory)
        return false;
    const auto row =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{m_region.y} + y, 0, LastSourceRow()));
    const std::size_t pixels = static_cast<std::size_t>(m_region.width);
    if (!CopyBytePixels(row, line)) {
        m_source.ReadRowClamped(m_region.x, static_cast<std::uint32_t>(m_region.width), row, m_sourceSamples.data());
        const std::uint16_t* sample = m_sourceSamples.data();
        std::uint8_t* pixel = line;
        for (std::size_t i = 0; i < pixels; ++i, pixel += kCorvanePixelBytes)
            for (std::int32_t c = 0; c < channels; ++c)
                pixel[c] = ToEngineByte(*sample++);
    }
    if (m_premultiplyBy)
        PremultiplyBytes(line, pixels, kCorvanePixelBytes, static_cast<std::uint32_t>(channels), *m_premultiplyBy);
    return !TestAbort();
}

// A source of 8-bit samples that keeps its rows in memory gives the engine's bytes as they are, columns
// beyond its edges repeating them, without the detour through 16 bits (which gives the same bytes).
bool CorvaneMethod::RunParams::CopyBytePixels(std::int32_t row, std::uint8_t* line) {
    const SourceRowPixels pixels = m_source.PixelsOfRowClamped(row);
    const PixelFormatInfo& format = GetPixelFormatInfo(pixels.type);
    if (!pixels.data || pixels.width == 0 || pixels.type != m_source.GetPixelType() || format.bitsPerChannel != 8 ||
        format.bitsPerPixel != 8 * format.channels || format.channels != static_cast<std::uint32_t>(channels))
        return false;
    switch (format.channels) {
        case 1: SpreadPixels<1>(pixels, m_region.x, m_region.width, line); break;
        case 2: SpreadPixels<2>(pixels, m_region.x, m_region.width, line); break;
        case 3: SpreadPixels<3>(pixels, m_region.x, m_region.width, line); break;
        default: SpreadPixels<4>(pixels, m_region.x, m_region.width, line); break;
    }
    return true;
}

void CorvaneMethod::RunParams::DoneWithLinesBefore(std::int32_t y) {
    const std::int64_t row = std::clamp<std::int64_t>(std::int64_t{m_region.y} + y, 0, LastSourceRow());
    m_source.DoneWithRowsBefore(static_cast<std::int32_t>(row));
}

void CorvaneMethod::RunParams::ToTargetSamples(const std::uint8_t* line, std::uint16_t* samples) const {
    const std::size_t pixels = static_cast<std::size_t>(targetRect.width);
    for (std::size_t i = 0; i < pixels; ++i, line += kCorvanePixelBytes)
        for (std::int32_t c = 0; c < channels; ++c)
            *samples++ = FromEngineByte(line[c]);
}

// The threads take the stage's work over only from the target's first row on, before any row was written:
// the stage's own window starts at the first row it is fed.
void CorvaneMethod::RunParams::PrepareOutputLines(std::int32_t first, std::int32_t end, const std::uint8_t* rows,
                                                  std::size_t rowBytes, CorvaneThreads& threads) {
    if (first == 0 && !m_sharpened && m_unsharpMask.IsActive() &&
        m_unsharpMask.GetChannels() == static_cast<std::uint32_t>(channels))
        m_sharpened.emplace(m_unsharpMask, targetRect.height, threads.Count());
    if (!m_sharpened)
        return;
    m_sharpened->AddRows(
        first, end,
        [&](std::int32_t y, std::uint16_t* samples) {
            ToTargetSamples(rows + static_cast<std::size_t>(y - first) * rowBytes, samples);
        },
        threads);
}

bool CorvaneMethod::RunParams::WriteOutputLine(std::int32_t y, const std::uint8_t* line) {
    passProgress.store(static_cast<float>(y) / static_cast<float>(targetRect.height), std::memory_order_relaxed);
    if (m_sharpened) {
        // The stage hands row y - r on when it takes row y, and the last r rows after the last one.
        const std::int32_t r = m_sharpened->Radius();
        const std::int32_t last = y == targetRect.height - 1 ? y : y - r;
        for (std::int32_t row = std::max(y - r, 0); row <= last; ++row)
            ForwardSharpened(row);
    } else {
        ToTargetSamples(line, m_targetSamples.data());
        // The stage counts rows in the sink's coordinates.
        m_unsharpMask.WriteRow(targetRect.y + y, static_cast<std::uint32_t>(targetRect.width), m_targetSamples.data());
    }
    return !TestAbort();
}

void CorvaneMethod::RunParams::ForwardSharpened(std::int32_t y) {
    m_sink.WriteRow(targetRect.x, static_cast<std::uint32_t>(targetRect.width), targetRect.y + y,
                    m_sharpened->Sharpened(y));
}

bool CorvaneMethod::RunParams::TestAbort() { return m_job.PollAbort(); }
