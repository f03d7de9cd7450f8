#include "engine/interpolation_planned.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/method_job.h"
#include "engine/row_band_runner.h"
#include "engine/row_interpolator.h"
#include "engine/unsharp_mask.h"
#include "engine/worker_pool.h"

namespace {

// What a batch may take for its output rows and its source lines.
constexpr std::size_t kBatchMemory = std::size_t{64} << 20;
// Rows each thread gets per batch: enough that the threads rarely wait for one another at its end.
constexpr std::int64_t kRowsPerThread = 16;
// Fewer output pixels than this per thread (a few milliseconds of work) are not worth starting a thread and
// handing it batches.
constexpr std::uint64_t kMinPixelsPerThread = 65536;
// Output rows a batch holds at a time, per row it computes (two batches of rows, or the window of
// interpolated rows and the sharpened ones).
constexpr std::size_t kRowCopiesPerBatchRow = 4;

// The threads asked for, or one per processor for as many as the run's size is worth; never more than rows.
unsigned ThreadsFor(const InterpolationRun& run, unsigned requested) {
    const auto rows = static_cast<std::uint64_t>(std::max<std::int64_t>(run.geometry.targetHeight - run.firstRow, 1));
    std::uint64_t threads = requested;
    if (requested == 0) {
        const std::uint64_t pixels = rows * static_cast<std::uint64_t>(run.geometry.targetWidth);
        const unsigned processors = UsableProcessors();
        threads = std::clamp<std::uint64_t>(pixels / kMinPixelsPerThread, 1, processors);
    }
    return static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, rows));
}

std::int64_t RowsPerBatch(const RowInterpolator& rows, std::size_t rowSamples, unsigned threads) {
    const std::size_t bytesPerRow =
        kRowCopiesPerBatchRow * rowSamples * sizeof(std::uint16_t) + rows.GetLineBytesPerRow();
    const auto affordable = static_cast<std::int64_t>(kBatchMemory / std::max<std::size_t>(bytesPerRow, 1));
    return std::clamp<std::int64_t>(affordable, 1, kRowsPerThread * threads);
}

struct RowRange {
    std::int64_t first = 0;
    std::int64_t end = 0;

    std::int64_t Count() const { return end - first; }
};

// What both ways of batching rows share: the run, its rows, the job and the delivery of finished rows.
class PlannedRows : public RowBandRunner::Work {
public:
    PlannedRows(const InterpolationRun& run, RowInterpolator& rows, std::int64_t rowsPerBatch)
        : m_run(run),
          m_rows(rows),
          m_rowsPerBatch(rowsPerBatch),
          m_rowSamples(run.RowSamples()),
          m_finished(run.firstRow) {}

    bool PollAbort() override { return m_run.job.PollAbort(); }
    // The end of the rows handed on.
    std::int64_t GetRowsFinished() const { return m_finished; }

protected:
    // Hands on the rows of a range from consecutive rows of samples, asking `stop` before each.
    template <class Write>
    bool Deliver(const RowRange& range, const std::uint16_t* samples, const RowBandRunner::StopCheck& stop,
                 Write&& write) {
        for (std::int64_t y = range.first; y < range.end; ++y, samples += m_rowSamples) {
            if (stop.ShouldStop())
                return false;
            write(y, samples);
            m_run.AddDonePixels(static_cast<std::uint64_t>(m_run.geometry.targetWidth));
            m_finished = y + 1;
        }
        return true;
    }

    const InterpolationRun& m_run;
    RowInterpolator& m_rows;
    std::int64_t m_rowsPerBatch;
    std::size_t m_rowSamples;
    std::int64_t m_finished;
};

// Batches of interpolated rows that go out as they are (or through the unsharp-mask stage one by one).
class DirectRows final : public PlannedRows {
public:
    DirectRows(const InterpolationRun& run, RowInterpolator& rows, std::int64_t rowsPerBatch)
        : PlannedRows(run, rows, rowsPerBatch) {
        // Not zeroed: every row is computed whole before it is handed on. Zeroing would touch every page on the
        // calling thread before the first row is computed; unzeroed, the threads that compute the first
        // batches touch them, side by side.
        for (std::unique_ptr<std::uint16_t[]>& buffer : m_buffers)
            buffer =
                std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<std::size_t>(rowsPerBatch) * m_rowSamples);
    }

    std::int64_t PrepareBatch(std::int64_t batch) override {
        const std::int64_t first = m_run.firstRow + batch * m_rowsPerBatch;
        const RowRange range{first, std::min<std::int64_t>(first + m_rowsPerBatch, m_run.geometry.targetHeight)};
        if (range.Count() <= 0)
            return 0;
        m_rows.HoldRows(range.first, range.end);
        m_current = static_cast<std::size_t>(batch % 2);
        m_ranges[m_current] = range;
        return range.Count();
    }

    bool ComputeTask(std::int64_t task, unsigned worker, const RowBandRunner::StopCheck& stop) override {
        std::uint16_t* out = m_buffers[m_current].get() + static_cast<std::size_t>(task) * m_rowSamples;
        return m_rows.ComputeRow(m_ranges[m_current].first + task, worker, out, stop);
    }

    bool DeliverBatch(std::int64_t batch, const RowBandRunner::StopCheck& stop) override {
        const auto slot = static_cast<std::size_t>(batch % 2);
        return Deliver(m_ranges[slot], m_buffers[slot].get(), stop,
                       [this](std::int64_t y, const std::uint16_t* samples) { m_run.output.Write(y, samples); });
    }

private:
    std::array<RowRange, 2> m_ranges;
    std::array<std::unique_ptr<std::uint16_t[]>, 2> m_buffers;
    std::size_t m_current = 0;
};

// Batches that interpolate rows into a window kept for the unsharp mask and, side by side, sharpen the rows
// whose window the earlier batches completed. Sharpened row y reads the interpolated rows y - r to y + r,
// those beyond the target repeating its first and last row, as the stage's own window does when it is fed
// the target from its first row on.
class SharpenedRows final : public PlannedRows {
public:
    SharpenedRows(const InterpolationRun& run, RowInterpolator& rows, std::int64_t rowsPerBatch,
                  const UnsharpMaskPostProcess& sharpen, unsigned threads)
        : PlannedRows(run, rows, rowsPerBatch),
          m_sharpen(sharpen),
          m_r(sharpen.GetKernelRadius()),
          m_capacity(2 * (rowsPerBatch + m_r)),
          m_lineSamples(sharpen.GetPaddedLineSamples()),
          m_window(static_cast<std::size_t>(m_capacity) * m_lineSamples) {
        for (std::vector<std::uint16_t>& buffer : m_sharpened)
            buffer.resize(static_cast<std::size_t>(rowsPerBatch + m_r) * m_rowSamples);
        for (unsigned t = 0; t < threads; ++t)
            m_scratch.push_back({sharpen.MakeScratch(), std::vector<const std::uint16_t*>(2 * m_r + 1)});
    }

    std::int64_t PrepareBatch(std::int64_t batch) override {
        const std::int64_t height = m_run.geometry.targetHeight;
        const std::int64_t first = batch * m_rowsPerBatch;
        const RowRange interpolate{std::min(first, height), std::min(first + m_rowsPerBatch, height)};
        // The rows before `first` are interpolated: a sharpened row is ready once its last window row is.
        const std::int64_t ready = first >= height ? height : std::max<std::int64_t>(first - m_r, 0);
        const RowRange sharpen{m_sharpenedEnd, ready};
        if (interpolate.Count() + sharpen.Count() <= 0)
            return 0;
        if (interpolate.Count() > 0)
            m_rows.HoldRows(interpolate.first, interpolate.end);
        m_sharpenedEnd = ready;
        m_current = static_cast<std::size_t>(batch % 2);
        m_batches[m_current] = {interpolate, sharpen};
        return interpolate.Count() + sharpen.Count();
    }

    bool ComputeTask(std::int64_t task, unsigned worker, const RowBandRunner::StopCheck& stop) override {
        const Batch& batch = m_batches[m_current];
        if (task < batch.interpolate.Count()) {
            std::uint16_t* line = WindowLine(batch.interpolate.first + task);
            if (!m_rows.ComputeRow(batch.interpolate.first + task, worker,
                                   line + static_cast<std::size_t>(m_r) * m_run.channels, stop))
                return false;
            m_sharpen.PadLine(line);
            return true;
        }
        if (stop.ShouldStop())
            return false;
        const std::int64_t row = task - batch.interpolate.Count();
        Sharpen(batch.sharpen.first + row, m_sharpened[m_current].data() + static_cast<std::size_t>(row) * m_rowSamples,
                m_scratch[worker]);
        return true;
    }

    bool DeliverBatch(std::int64_t batch, const RowBandRunner::StopCheck& stop) override {
        const auto slot = static_cast<std::size_t>(batch % 2);
        return Deliver(
            m_batches[slot].sharpen, m_sharpened[slot].data(), stop,
            [this](std::int64_t y, const std::uint16_t* samples) { m_run.output.WriteSharpened(y, samples); });
    }

private:
    struct Batch {
        RowRange interpolate;
        RowRange sharpen;
    };
    struct Scratch {
        UnsharpMaskPostProcess::Scratch sums;
        std::vector<const std::uint16_t*> lines;  // the window of the row being sharpened
    };

    // The window keeps the rows of two batches and the 2r rows before them, each at a fixed place.
    std::uint16_t* WindowLine(std::int64_t row) {
        return m_window.data() + static_cast<std::size_t>(row % m_capacity) * m_lineSamples;
    }

    void Sharpen(std::int64_t row, std::uint16_t* out, Scratch& scratch) {
        const std::int64_t last = m_run.geometry.targetHeight - 1;
        for (std::int32_t i = 0; i <= 2 * m_r; ++i)
            scratch.lines[static_cast<std::size_t>(i)] = WindowLine(std::clamp<std::int64_t>(row + i - m_r, 0, last));
        m_sharpen.SharpenLine(scratch.lines.data(), out, scratch.sums);
    }

    const UnsharpMaskPostProcess& m_sharpen;
    std::int32_t m_r;
    std::int64_t m_capacity;
    std::size_t m_lineSamples;
    std::vector<std::uint16_t> m_window;
    std::array<std::vector<std::uint16_t>, 2> m_sharpened;
    std::vector<Scratch> m_scratch;  // one per thread
    std::array<Batch, 2> m_batches;
    std::size_t m_current = 0;
    std::int64_t m_sharpenedEnd = 0;
};

}  // namespace

bool PlannedInterpolationHandles(std::uint32_t channels) { return RowInterpolatorHandles(channels); }

InterpolationResult RunPlannedInterpolation(const InterpolationRun& run, unsigned threads) {
    const unsigned used = ThreadsFor(run, threads);
    RowInterpolator rows(run, used);
    const std::int64_t rowsPerBatch = RowsPerBatch(rows, run.RowSamples(), used);
    RowBandRunner runner(used);
    // The stage's own window starts at the first row it is fed; after replayed rows it must run as it is.
    const UnsharpMaskPostProcess* sharpen = run.output.GetActiveSharpening();
    if (sharpen && run.firstRow == 0 && sharpen->GetChannels() == run.channels) {
        SharpenedRows work(run, rows, rowsPerBatch, *sharpen, used);
        runner.Run(work);
        return {work.GetRowsFinished(), false};
    }
    DirectRows work(run, rows, rowsPerBatch);
    runner.Run(work);
    return {work.GetRowsFinished(), false};
}
