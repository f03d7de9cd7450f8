#include "engine/corvane/corvane_method_params.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/filter_job.h"
#include "engine/filter_row_io.h"
#include "engine/unsharp_mask.h"

namespace {

// 8-bit engine samples are the high bytes of 16-bit samples; 255 stands for 65535 on the way back.
constexpr std::uint8_t ToEngineByte(std::uint16_t sample) { return static_cast<std::uint8_t>(sample >> 8); }
constexpr std::uint16_t FromEngineByte(std::uint8_t byte) { return static_cast<std::uint16_t>(byte * 257); }

std::size_t SampleCount(std::int32_t pixels, std::int32_t channels) {
    return static_cast<std::size_t>(pixels) * static_cast<std::size_t>(channels);
}

}  // namespace

FilterCorvane::MyParams::MyParams(FilterRowIO& source, const FloatRect& sourceRect_,
                                  UnsharpMaskPostProcess& unsharpMask, const IntRect& targetRect_, FilterJob& job)
    : source_(source), unsharpMask_(unsharpMask), job_(job) {
    // No pixel format has more than the four channels an engine pixel holds.
    channels = static_cast<std::int32_t>(source.GetChannelCount());
    sourceRect = sourceRect_;
    targetRect = targetRect_;
    targetSamples_.resize(SampleCount(targetRect.width, channels));
}

void FilterCorvane::MyParams::SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    region_ = IntRect(x, y, std::max(width, 0), height);
    // The engine cannot take an exception here; a missing row buffer stops the run at its first read.
    try {
        sourceSamples_.resize(SampleCount(region_.width, channels));
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
    }
}

// The row the source rectangle's bottom edge lies in, or the first row below it when that edge is whole.
std::int32_t FilterCorvane::MyParams::LastSourceRow() const {
    const double last = std::floor(sourceRect.y + sourceRect.height);
    return static_cast<std::int32_t>(std::clamp<double>(last, 0.0, std::numeric_limits<std::int32_t>::max()));
}

bool FilterCorvane::MyParams::ReadSourceLine(std::int32_t y, std::uint8_t* line) {
    if (outOfMemory_)
        return false;
    const std::int64_t row = std::clamp<std::int64_t>(std::int64_t{region_.y} + y, 0, LastSourceRow());
    source_.ReadRowClamped(region_.x, static_cast<std::uint32_t>(region_.width), static_cast<std::int32_t>(row),
                           sourceSamples_.data());
    const std::size_t pixels = static_cast<std::size_t>(region_.width);
    const std::uint16_t* sample = sourceSamples_.data();
    for (std::size_t i = 0; i < pixels; ++i, line += kCorvanePixelBytes)
        for (std::int32_t c = 0; c < channels; ++c)
            line[c] = ToEngineByte(*sample++);
    return !TestAbort();
}

bool FilterCorvane::MyParams::WriteOutputLine(std::int32_t y, const std::uint8_t* line) {
    passProgress.store(static_cast<float>(y) / static_cast<float>(targetRect.height), std::memory_order_relaxed);
    const std::size_t pixels = static_cast<std::size_t>(targetRect.width);
    std::uint16_t* sample = targetSamples_.data();
    for (std::size_t i = 0; i < pixels; ++i, line += kCorvanePixelBytes)
        for (std::int32_t c = 0; c < channels; ++c)
            *sample++ = FromEngineByte(line[c]);
    // The stage counts rows in the sink's coordinates.
    unsharpMask_.WriteRow(targetRect.y + y, static_cast<std::uint32_t>(targetRect.width), targetSamples_.data());
    return !TestAbort();
}

bool FilterCorvane::MyParams::TestAbort() { return job_.PollAbort(); }
