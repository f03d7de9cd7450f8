#include "engine/source_line_window.h"

#include <algorithm>
#include <new>

#include "engine/filter_row_io.h"
#include "foundation/base/memory.h"

namespace {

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

SourceLineWindow::SourceLineWindow(FilterRowIO& source, const ResampleGeometry& geometry, std::uint32_t channels,
                                   std::uint32_t lanes)
    : source_(source), geometry_(geometry), channels_(channels), lanes_(lanes) {
    const auto samples = CheckedMultiply(geometry.bandWidth, lanes);
    if (!samples)
        throw std::bad_alloc();
    lineSamples_ = *samples;
    if (lanes != channels)
        readRow_.resize(std::size_t{geometry.bandWidth} * channels);
}

void SourceLineWindow::Hold(std::int64_t firstRow, std::int64_t endRow) {
    std::vector<std::int64_t> needed;
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const std::int64_t firstTap = geometry_.rows.FirstTap(row);
        const std::int64_t from = needed.empty() ? firstTap : std::max(firstTap, needed.back() + 1);
        for (std::int64_t line = from; line < firstTap + geometry_.taps; ++line)
            needed.push_back(line);
    }
    // Lines held already keep their rows; the rows of lines no longer needed take the new lines.
    std::vector<std::uint16_t*> held(needed.size(), nullptr);
    std::vector<std::uint16_t*> unused = std::move(spare_);
    std::size_t old = 0;
    for (std::size_t i = 0; i < needed.size(); ++i) {
        while (old < numbers_.size() && numbers_[old] < needed[i])
            unused.push_back(lines_[old++]);
        if (old < numbers_.size() && numbers_[old] == needed[i])
            held[i] = lines_[old++];
    }
    unused.insert(unused.end(), lines_.begin() + static_cast<std::ptrdiff_t>(old), lines_.end());
    for (std::size_t i = 0; i < needed.size(); ++i)
        if (!held[i]) {
            held[i] = TakeBuffer(unused);
            ReadLine(needed[i], held[i]);
        }
    numbers_ = std::move(needed);
    lines_ = std::move(held);
    spare_ = std::move(unused);
}

const std::uint16_t* const* SourceLineWindow::TapLines(std::int64_t row) const {
    const auto held = std::lower_bound(numbers_.begin(), numbers_.end(), geometry_.rows.FirstTap(row));
    return lines_.data() + (held - numbers_.begin());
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
    ++linesRead_;
    if (lanes_ == channels_) {
        source_.ReadRowClamped(geometry_.bandFirstColumn, geometry_.bandWidth, y, out);
        return;
    }
    source_.ReadRowClamped(geometry_.bandFirstColumn, geometry_.bandWidth, y, readRow_.data());
    if (channels_ == 3 && lanes_ == 4)
        SpreadToLanes<3, 4>(readRow_.data(), geometry_.bandWidth, out);
    else
        SpreadToLanes(readRow_.data(), geometry_.bandWidth, channels_, lanes_, out);
}
