/*
 * Keeps the source lines that a batch of output rows reads, each widened from channels to lanes
 * samples per pixel. Hold runs on the calling thread: it lists the lines, keeps the buffers of
 * lines still needed, and hands the others to new lines. A line the source can give as pixels is
 * only marked and is converted later by the first worker whose row needs it. Other lines are read
 * at once. An atomic state per line lets exactly one worker convert a line while any others wait
 * for it.
 */
#include "engine/source_line_window.h"

#include <algorithm>
#include <new>
#include <thread>

#include "foundation/base/memory.h"

namespace {

// Read means samples are ready; InSource means pixels are recorded but not converted; BeingRead
// means a worker is converting them.
enum : std::uint8_t { kLineRead, kLineInSource, kLineBeingRead };

// Pixels of `channels` samples into pixels of `lanes`, the lanes beyond the channels zero. The common
// three-into-four case gets constant counts, which turn the copy into plain moves instead of calls.
template <std::uint32_t Channels, std::uint32_t Lanes>
void SpreadToLanes(const std::uint16_t* in, std::uint32_t pixels, std::uint16_t* out) {
    // Each source pixel R,G,B with three channels and four lanes becomes R,G,B,0.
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
    : m_source(source), m_geometry(geometry), m_channels(channels), m_lanes(lanes), m_scratch(std::max(threads, 1u)) {
    // A line holds bandWidth pixels of lanes samples each; if that product overflows, construction
    // throws as if memory had run out.
    const auto samples = CheckedMultiply(geometry.bandWidth, lanes);
    if (!samples)
        throw std::bad_alloc();
    m_lineSamples = *samples;
    // Per-worker staging space is needed only when lanes are padded.
    if (lanes != channels)
        for (Scratch& scratch : m_scratch)
            scratch.samples.resize(std::size_t{geometry.bandWidth} * channels);
}

void SourceLineWindow::Hold(std::int64_t firstRow, std::int64_t endRow) {
    std::vector<std::int64_t> needed;
    // Each row needs taps consecutive lines from its first tap. Starting after the last line
    // pushed keeps the list strictly increasing and free of duplicates. With 4 taps, row first
    // taps 10 and 11 give 10..13, then only 14.
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const std::int64_t firstTap = m_geometry.rows.FirstTap(row);
        const std::int64_t from = needed.empty() ? firstTap : std::max(firstTap, needed.back() + 1);
        for (std::int64_t line = from; line < firstTap + m_geometry.taps; ++line)
            needed.push_back(line);
    }
    // Later batches read only lines further on.
    if (!needed.empty())
        m_source.DoneWithRowsBefore(SourceRowIndex(needed.front()));
    // Lines held already keep their rows; the rows of lines no longer needed take the new lines.
    std::vector<std::uint16_t*> held(needed.size(), nullptr);
    std::vector<std::uint16_t*> unused = std::move(m_spare);
    auto states = std::make_unique<LineState[]>(needed.size());
    std::size_t old = 0;
    // This is a merge of two ascending lists. Old lines below the current needed line are passed
    // over and their buffers freed for reuse.
    for (std::size_t i = 0; i < needed.size(); ++i) {
        while (old < m_numbers.size() && m_numbers[old] < needed[i])
            unused.push_back(m_lines[old++]);
        if (old < m_numbers.size() && m_numbers[old] == needed[i]) {
            // A line no row of a stopped batch asked for may still lie in the source.
            states[i].pixels = m_states[old].pixels;
            // The old state carries over, so a line still marked InSource stays pending.
            states[i].state.store(m_states[old].state.load(std::memory_order_acquire), std::memory_order_relaxed);
            held[i] = m_lines[old++];
        }
    }
    // Old lines beyond the last needed one free their buffers as well.
    unused.insert(unused.end(), m_lines.begin() + static_cast<std::ptrdiff_t>(old), m_lines.end());
    for (std::size_t i = 0; i < needed.size(); ++i) {
        if (held[i])
            continue;
        held[i] = TakeBuffer(unused);
        ++m_linesRead;
        // Lines are looked up before anything is read, so a line the source can hand over as
        // pixels waits for a worker to convert it.
        states[i].pixels = m_source.PixelsOfRowClamped(SourceRowIndex(needed[i]));
        if (states[i].pixels.data)
            states[i].state.store(kLineInSource, std::memory_order_relaxed);
        else
            ReadLine(needed[i], held[i]);
    }
    // The new lists replace the old ones together. Spare buffers stay for the next Hold.
    m_numbers = std::move(needed);
    m_lines = std::move(held);
    m_states = std::move(states);
    m_spare = std::move(unused);
}

const std::uint16_t* const* SourceLineWindow::EnsureTapLines(std::int64_t row, unsigned worker) {
    // The held numbers ascend, and each row's taps form a consecutive run. So the row's first tap
    // and the taps-1 lines after it follow in order.
    const auto first = static_cast<std::size_t>(
        std::lower_bound(m_numbers.begin(), m_numbers.end(), m_geometry.rows.FirstTap(row)) - m_numbers.begin());
    for (std::size_t held = first; held < first + static_cast<std::size_t>(m_geometry.taps); ++held)
        EnsureLine(held, worker);
    return m_lines.data() + first;
}

void SourceLineWindow::EnsureLine(std::size_t held, unsigned worker) {
    std::atomic<std::uint8_t>& state = m_states[held].state;
    std::uint8_t seen = state.load(std::memory_order_acquire);
    if (seen == kLineRead)
        return;
    // Only the worker whose exchange succeeds converts the line. It writes straight into the line
    // buffer when no padding is needed, and otherwise goes through its own scratch.
    if (seen == kLineInSource && state.compare_exchange_strong(seen, kLineBeingRead, std::memory_order_acquire)) {
        Scratch& scratch = m_scratch[worker];
        std::uint16_t* out = m_lines[held];
        std::uint16_t* samples = m_lanes == m_channels ? out : scratch.samples.data();
        m_source.SamplesOfRowPixels(m_states[held].pixels, m_geometry.bandFirstColumn, m_geometry.bandWidth, samples,
                                    scratch.converted);
        if (samples != out)
            SpreadLanes(samples, out);
        // Release pairs with the waiters' acquire loads, so they see the finished samples.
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
    // A new buffer's contents are uninitialised until a line is written into it. m_buffers owns
    // every buffer, and the line lists only point into them.
    m_buffers.push_back(std::make_unique_for_overwrite<std::uint16_t[]>(m_lineSamples));
    return m_buffers.back().get();
}

void SourceLineWindow::ReadLine(std::int64_t line, std::uint16_t* out) {
    const std::int32_t y = SourceRowIndex(line);
    if (m_lanes == m_channels) {
        m_source.ReadRowClamped(m_geometry.bandFirstColumn, m_geometry.bandWidth, y, out);
        return;
    }
    // This reads on the calling thread and uses worker 0's staging space.
    std::uint16_t* samples = m_scratch[0].samples.data();
    m_source.ReadRowClamped(m_geometry.bandFirstColumn, m_geometry.bandWidth, y, samples);
    SpreadLanes(samples, out);
}

void SourceLineWindow::SpreadLanes(const std::uint16_t* samples, std::uint16_t* out) const {
    // The fixed 3-into-4 case uses the template with constant counts.
    if (m_channels == 3 && m_lanes == 4)
        SpreadToLanes<3, 4>(samples, m_geometry.bandWidth, out);
    else
        SpreadToLanes(samples, m_geometry.bandWidth, m_channels, m_lanes, out);
}
