#include "engine/source_line_window.h"

#include <algorithm>
#include <new>
#include <thread>

#include "foundation/base/memory.h"

namespace {

enum : std::uint8_t { kLineRead, kLineInSource, kLineBeingRead };

// Pixels of `channels` samples into pixels of `lanes`, the lanes beyond the channels zero. The common
// three-into-four case gets constant counts, which turn the copy into plain moves instead of calls.
template <std::uint32_t Channels, std::uint32_t Lanes>
void SpreadToLanes(const std::uint16_t* in, std::uint32_t pixels, std::uint16_t* out) {
    for (std::uint32_t x = 0; x < pixels; ++x, in += Channels, out += Lanes) {
        for (std::uint32_t c = 0; c < Channels; ++c)
            out[c] = in[c];
        for (std::uint32_t c = Channels; c < Lanes; ++c)
            out[c] = 0;
    }
}

void SpreadToLanes(const std::uint16_t* in, std::uint32_t pixels, std::uint32_t channels, std::uint32_t lanes,
                   std::uint16_t* out) {
    for (std::uint32_t x = 0; x < pixels; ++x, in += channels, out += lanes) {
        std::copy_n(in, channels, out);
        std::fill(out + channels, out + lanes, std::uint16_t{0});
    }
}

}  // namespace

SourceLineWindow::SourceLineWindow(MethodRowIO& source, const ResampleGeometry& geometry, std::uint32_t channels,
                                   std::uint32_t lanes, unsigned threads)
    : source_(source), geometry_(geometry), channels_(channels), lanes_(lanes), scratch_(std::max(threads, 1u)) {
    const auto samples = CheckedMultiply(geometry.bandWidth, lanes);
    if (!samples)
        throw std::bad_alloc();
    lineSamples_ = *samples;
    if (lanes != channels)
        for (Scratch& scratch : scratch_)
            scratch.samples.resize(std::size_t{geometry.bandWidth} * channels);
}

void SourceLineWindow::Hold(std::int64_t firstRow, std::int64_t endRow) {
    std::vector<std::int64_t> needed;
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const std::int64_t firstTap = geometry_.rows.FirstTap(row);
        const std::int64_t from = needed.empty() ? firstTap : std::max(firstTap, needed.back() + 1);
        for (std::int64_t line = from; line < firstTap + geometry_.taps; ++line)
            needed.push_back(line);
    }
    // Later batches read only lines further on.
    if (!needed.empty())
        source_.DoneWithRowsBefore(SourceRowIndex(needed.front()));
    // Lines held already keep their rows; the rows of lines no longer needed take the new lines.
    std::vector<std::uint16_t*> held(needed.size(), nullptr);
    std::vector<std::uint16_t*> unused = std::move(spare_);
    auto states = std::make_unique<LineState[]>(needed.size());
    std::size_t old = 0;
    for (std::size_t i = 0; i < needed.size(); ++i) {
        while (old < numbers_.size() && numbers_[old] < needed[i])
            unused.push_back(lines_[old++]);
        if (old < numbers_.size() && numbers_[old] == needed[i]) {
            // A line no row of a stopped batch asked for may still lie in the source.
            states[i].pixels = states_[old].pixels;
            states[i].state.store(states_[old].state.load(std::memory_order_acquire), std::memory_order_relaxed);
            held[i] = lines_[old++];
        }
    }
    unused.insert(unused.end(), lines_.begin() + static_cast<std::ptrdiff_t>(old), lines_.end());
    for (std::size_t i = 0; i < needed.size(); ++i) {
        if (held[i])
            continue;
        held[i] = TakeBuffer(unused);
        ++linesRead_;
        states[i].pixels = source_.PixelsOfRowClamped(SourceRowIndex(needed[i]));
        if (states[i].pixels.data)
            states[i].state.store(kLineInSource, std::memory_order_relaxed);
        else
            ReadLine(needed[i], held[i]);
    }
    numbers_ = std::move(needed);
    lines_ = std::move(held);
    states_ = std::move(states);
    spare_ = std::move(unused);
}

const std::uint16_t* const* SourceLineWindow::EnsureTapLines(std::int64_t row, unsigned worker) {
    const auto first = static_cast<std::size_t>(
        std::lower_bound(numbers_.begin(), numbers_.end(), geometry_.rows.FirstTap(row)) - numbers_.begin());
    for (std::size_t held = first; held < first + static_cast<std::size_t>(geometry_.taps); ++held)
        EnsureLine(held, worker);
    return lines_.data() + first;
}

void SourceLineWindow::EnsureLine(std::size_t held, unsigned worker) {
    std::atomic<std::uint8_t>& state = states_[held].state;
    std::uint8_t seen = state.load(std::memory_order_acquire);
    if (seen == kLineRead)
        return;
    if (seen == kLineInSource && state.compare_exchange_strong(seen, kLineBeingRead, std::memory_order_acquire)) {
        Scratch& scratch = scratch_[worker];
        std::uint16_t* out = lines_[held];
        std::uint16_t* samples = lanes_ == channels_ ? out : scratch.samples.data();
        source_.SamplesOfRowPixels(states_[held].pixels, geometry_.bandFirstColumn, geometry_.bandWidth, samples,
                                   scratch.converted);
        if (samples != out)
            SpreadLanes(samples, out);
        state.store(kLineRead, std::memory_order_release);
        return;
    }
    // Another thread is turning the line into samples, a matter of microseconds.
    while (state.load(std::memory_order_acquire) != kLineRead)
        std::this_thread::yield();
}

std::uint16_t* SourceLineWindow::TakeBuffer(std::vector<std::uint16_t*>& unused) {
    if (!unused.empty()) {
        std::uint16_t* buffer = unused.back();
        unused.pop_back();
        return buffer;
    }
    buffers_.push_back(std::make_unique_for_overwrite<std::uint16_t[]>(lineSamples_));
    return buffers_.back().get();
}

void SourceLineWindow::ReadLine(std::int64_t line, std::uint16_t* out) {
    const std::int32_t y = SourceRowIndex(line);
    if (lanes_ == channels_) {
        source_.ReadRowClamped(geometry_.bandFirstColumn, geometry_.bandWidth, y, out);
        return;
    }
    std::uint16_t* samples = scratch_[0].samples.data();
    source_.ReadRowClamped(geometry_.bandFirstColumn, geometry_.bandWidth, y, samples);
    SpreadLanes(samples, out);
}

void SourceLineWindow::SpreadLanes(const std::uint16_t* samples, std::uint16_t* out) const {
    if (channels_ == 3 && lanes_ == 4)
        SpreadToLanes<3, 4>(samples, geometry_.bandWidth, out);
    else
        SpreadToLanes(samples, geometry_.bandWidth, channels_, lanes_, out);
}
