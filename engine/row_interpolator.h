// Computes output rows of a kernel-method run from a plan made once per run: each output column's first tap
// and the normalised weights of its fraction, laid out for the channel count; each row's weights once per
// row. The inner loops multiply and add integers (and, where columns have many different fractions, make
// each tap-pair weight in the same pass), with the loop for the run's tap and channel count chosen when the
// run is set up. Several threads may compute rows at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/interpolation_run.h"
#include "engine/row_band_runner.h"
#include "engine/source_line_window.h"

// Whether rows of this many channels have planned loops (1 to 4).
bool RowInterpolatorHandles(std::uint32_t channels);

class RowInterpolator {
public:
    // threads: how many may compute rows at once.
    RowInterpolator(const InterpolationRun& run, unsigned threads);

    // Calling thread: holds the source lines of the output rows [first, end), dropping the others (each is
    // read then, or by the first ComputeRow that needs it). Throws std::bad_alloc when memory runs out.
    void HoldRows(std::int64_t first, std::int64_t end) { m_window.Hold(first, end); }
    // Any thread (`worker` below the thread count): output row `row`, whose lines are held, into out. False
    // when `stop` said so part-way.
    bool ComputeRow(std::int64_t row, unsigned worker, std::uint16_t* out, const RowBandRunner::StopCheck& stop);

    // Bytes of source lines one more output row may need.
    std::size_t GetLineBytesPerRow() const;

    // The loops for one tap and channel count: with a table of tap-pair weights per column, and with the
    // columns' own weights (each repeated columnWeightCopies times) and the row's.
    struct Accumulators {
        void (*tabled)(const std::uint16_t* const* lines, const std::size_t* firstSample,
                       const std::int32_t* const* weights, std::size_t count, std::uint16_t* out);
        void (*weighing)(const std::uint16_t* const* lines, const std::size_t* firstSample, const double* columnWeights,
                         const double* scaledRowWeights, std::size_t count, std::uint16_t* out);
        std::uint32_t columnWeightCopies;
    };

private:
    // Where each output column reads, and the normalised tap weights of each distinct column fraction.
    struct ColumnPlan {
        std::vector<std::size_t> firstSample;  // per column: its first tap's first sample in a source line
        std::vector<std::uint32_t> fraction;  // per column: its fraction's index
        std::vector<double> weights;  // taps weights per fraction
        std::uint32_t fractions = 0;
        // With many fractions: per column, its weights each repeated as the weighing loop takes them; else
        // empty.
        std::vector<double> laneWeights;
    };
    // The tap-pair weights of a row, per fraction, when they are tabled.
    struct Scratch {
        std::vector<std::int32_t> weights;
        std::vector<const std::int32_t*> columnWeights;
    };

    static ColumnPlan MakeColumnPlan(const InterpolationRun& run, std::uint32_t lanes, std::uint32_t copies);
    void ExpandPairWeights(const double* scaledRowWeights, std::uint32_t fraction, std::int32_t* out) const;

    const InterpolationRun& m_run;
    std::int32_t m_taps;
    std::uint32_t m_lanes;
    Accumulators m_accumulators;
    ColumnPlan m_plan;
    SourceLineWindow m_window;
    std::size_t m_weightStride;
    std::vector<Scratch> m_scratch;  // one per thread
};
