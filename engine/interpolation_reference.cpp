/*
 * Computes each target row from firstRow on by scalar loops. A BandRun holds the shared band for
 * the whole run and points it at the source. Each row fetches its tap lines through the band, but
 * only when its first tap line differs from the last row's. Each pixel then sums over all tap
 * pairs and goes into a row buffer, and the buffer is handed to the output.
 */
#include "engine/interpolation_reference.h"

#include <mutex>
#include <optional>
#include <vector>

#include "engine/interpolation_source_cache.h"
#include "engine/method_job.h"

namespace {

// Points the shared band at the run's source for the run's length.
class BandRun {
public:
    // m_lock is declared after m_band, so it is set up in the initializer list and BeginRun in the
    // body already runs under the run lock.
    BandRun(KernelMethodBase::SourceCache& band, const InterpolationRun& run)
        : m_band(band), m_lock(band.GetRunLock()) {
        const ResampleGeometry& g = run.geometry;
        m_ready = m_band.BeginRun(run.source, g.bandFirstColumn, g.bandWidth, run.channels);
    }
    BandRun(const BandRun&) = delete;
    BandRun& operator=(const BandRun&) = delete;
    // The destructor body runs before m_lock is destroyed, so EndRun forgets the source while the
    // lock is still held.
    ~BandRun() { m_band.EndRun(); }

    bool IsReady() const { return m_ready; }

private:
    KernelMethodBase::SourceCache& m_band;
    std::lock_guard<std::mutex> m_lock;
    bool m_ready = false;
};

// One output pixel: every channel's sum over the taps of each band line, each tap pair weighted by its
// truncated 13-bit product.
void ComputePixel(const std::uint16_t* const* lines, std::size_t firstSample, std::int32_t taps, std::uint32_t channels,
                  const double* rowWeights, const double* columnWeights, std::uint16_t* out) {
    for (std::uint32_t c = 0; c < channels; ++c) {
        std::int32_t sum = 0;
        for (std::int32_t ty = 0; ty < taps; ++ty) {
            const double scaled = ScaleRowWeight(rowWeights[ty]);
            for (std::int32_t tx = 0; tx < taps; ++tx)
                sum += PairWeight(scaled, columnWeights[tx]) * lines[ty][firstSample + std::size_t{channels} * tx + c];
        }
        out[c] = SampleFromSum(sum);
    }
}

}  // namespace

InterpolationResult RunReferenceInterpolation(const InterpolationRun& run, KernelMethodBase::SourceCache& band) {
    const ResampleGeometry& g = run.geometry;
    const std::uint32_t channels = run.channels;
    std::vector<std::uint16_t> row(run.RowSamples());
    BandRun bandRun(band, run);
    // BeginRun fails only when a band row's byte count overflows; that is reported as out of
    // memory with no new rows finished.
    if (!bandRun.IsReady())
        return {run.firstRow, true};
    // Starts empty, so the first row always fetches. If rows 4 and 5 both have FirstTap 2, the
    // lines are fetched once.
    std::optional<std::int64_t> fetched;
    double rowWeights[kMaxTaps];
    double columnWeights[kMaxTaps];
    const std::uint16_t* lines[kMaxTaps];
    for (std::int64_t y = run.firstRow; y < g.targetHeight; ++y) {
        run.ComputeRowWeights(y, rowWeights);
        const std::int64_t firstLine = g.rows.FirstTap(y);
        if (firstLine != fetched) {
            // A failed fetch is treated as out of memory; rows before y are finished.
            if (!band.FetchLines(firstLine, band.GetRowBytes(), g.taps))
                return {y, true};
            fetched = firstLine;
        }
        // The pointers are re-read after any fetch, so they point at the lines currently held.
        for (std::int32_t t = 0; t < g.taps; ++t)
            lines[t] = reinterpret_cast<const std::uint16_t*>(band.GetRows()[t]);
        for (std::int64_t x = 0; x < g.targetWidth; ++x) {
            // Stopping on abort leaves row y unwritten and is not an out-of-memory stop.
            if (run.job.PollAbort())
                return {y, false};
            run.ComputeColumnWeights(x, columnWeights);
            // The first sample is the band column times channels: band column 3 with 4 channels
            // starts at sample 12.
            ComputePixel(lines, std::size_t{g.BandColumn(x)} * channels, g.taps, channels, rowWeights, columnWeights,
                         row.data() + x * channels);
            run.AddDonePixels(1);
        }
        run.output.Write(y, row.data());
    }
    return {g.targetHeight, false};
}
