// The source lines that one batch of output rows reads, each read once from the row source. A line holds
// the band's columns with `lanes` 16-bit samples per pixel (three channels get a fourth, zero lane so that
// every pixel is one vector). Lines the previous batch read already are kept; their rows are never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resample_geometry.h"

class FilterRowIO;

class SourceLineWindow {
public:
    SourceLineWindow(FilterRowIO& source, const ResampleGeometry& geometry, std::uint32_t channels,
                     std::uint32_t lanes);

    // Holds every tap line of the output rows [firstRow, endRow) and no other. Throws std::bad_alloc when
    // memory runs out.
    void Hold(std::int64_t firstRow, std::int64_t endRow);
    // The tap lines of a held output row: `taps` consecutive pointers, the first tap's line first.
    const std::uint16_t* const* TapLines(std::int64_t row) const;

    // Lines read from the source so far.
    std::uint64_t GetLinesRead() const { return linesRead_; }

private:
    std::uint16_t* TakeBuffer(std::vector<std::uint16_t*>& unused);
    void ReadLine(std::int64_t line, std::uint16_t* out);

    FilterRowIO& source_;
    const ResampleGeometry& geometry_;
    std::uint32_t channels_;
    std::uint32_t lanes_;
    std::size_t lineSamples_;
    std::vector<std::int64_t> numbers_;  // the lines held, increasing
    std::vector<std::uint16_t*> lines_;  // their rows, in the same order
    std::vector<std::unique_ptr<std::uint16_t[]>> buffers_;  // every row, held or spare
    std::vector<std::uint16_t*> spare_;  // rows no held line uses
    std::vector<std::uint16_t> readRow_;  // one row as the source gives it, when lanes differ from channels
    std::uint64_t linesRead_ = 0;
};
