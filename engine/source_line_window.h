// The source lines that one batch of output rows reads, each read once from the row source. A line holds
// the band's columns with `lanes` 16-bit samples per pixel (three channels get a fourth, zero lane so that
// every pixel is one vector). Lines the previous batch read already are kept; their rows are never copied.
//
// Where the source keeps its rows in memory, holding a batch only notes where each new line lies, and the
// threads computing the batch turn the lines their rows need into samples, side by side; otherwise the
// holding thread reads every new line itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/method_row_io.h"
#include "engine/resample_geometry.h"

class SourceLineWindow {
public:
    // threads: how many may ask for lines at once (EnsureTapLines).
    SourceLineWindow(MethodRowIO& source, const ResampleGeometry& geometry, std::uint32_t channels, std::uint32_t lanes,
                     unsigned threads);

    // Calling thread: holds every tap line of the output rows [firstRow, endRow) and no other. Throws
    // std::bad_alloc when memory runs out.
    void Hold(std::int64_t firstRow, std::int64_t endRow);
    // Any thread (`worker` below the thread count), between one Hold and the next: the tap lines of a held
    // output row, `taps` consecutive pointers, the first tap's line first, each read by the time it returns.
    const std::uint16_t* const* EnsureTapLines(std::int64_t row, unsigned worker);

    // Lines read from the source so far.
    std::uint64_t GetLinesRead() const { return m_linesRead; }

private:
    // A held line: read, or still lying in the source's memory, or being turned into samples by a thread.
    struct LineState {
        SourceRowPixels pixels;
        std::atomic<std::uint8_t> state{0};
    };
    struct Scratch {
        std::vector<std::uint16_t> samples;  // one row as the source gives it, when lanes differ from channels
        std::vector<std::uint8_t> converted;  // the row in the source's type, when its pixels are of another
    };

    std::uint16_t* TakeBuffer(std::vector<std::uint16_t*>& unused);
    void ReadLine(std::int64_t line, std::uint16_t* out);
    void EnsureLine(std::size_t held, unsigned worker);
    void SpreadLanes(const std::uint16_t* samples, std::uint16_t* out) const;

    MethodRowIO& m_source;
    const ResampleGeometry& m_geometry;
    std::uint32_t m_channels;
    std::uint32_t m_lanes;
    std::size_t m_lineSamples;
    std::vector<std::int64_t> m_numbers;  // the lines held, increasing
    std::vector<std::uint16_t*> m_lines;  // their rows, in the same order
    std::unique_ptr<LineState[]> m_states;  // their states, in the same order
    std::vector<std::unique_ptr<std::uint16_t[]>> m_buffers;  // every row, held or spare
    std::vector<std::uint16_t*> m_spare;  // rows no held line uses
    std::vector<Scratch> m_scratch;  // one per thread
    std::uint64_t m_linesRead = 0;
};
