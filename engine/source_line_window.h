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
    std::uint64_t GetLinesRead() const { return linesRead_; }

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

    MethodRowIO& source_;
    const ResampleGeometry& geometry_;
    std::uint32_t channels_;
    std::uint32_t lanes_;
    std::size_t lineSamples_;
    std::vector<std::int64_t> numbers_;  // the lines held, increasing
    std::vector<std::uint16_t*> lines_;  // their rows, in the same order
    std::unique_ptr<LineState[]> states_;  // their states, in the same order
    std::vector<std::unique_ptr<std::uint16_t[]>> buffers_;  // every row, held or spare
    std::vector<std::uint16_t*> spare_;  // rows no held line uses
    std::vector<Scratch> scratch_;  // one per thread
    std::uint64_t linesRead_ = 0;
};
