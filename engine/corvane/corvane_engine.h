// The Corvane engine: resamples one source region into one target rectangle on 8-bit pixels of four bytes,
// in integer arithmetic with Q14 weights. It keeps a strip of source rows with planes derived from it (edge
// strength, weighted local minimum and maximum, the anti-aliased source, a texture pyramid), moves the strip
// down the image only when the rows it needs leave it, and computes each target pixel with the sampler its
// mode chooses, optionally with artificial detail. It sees the outside world only through its CorvaneParams.
//
// Between two strip moves the strip is only read, so the target rows it serves are computed on several
// threads; the passes of a strip move are split by rows. Rows go out in order on the calling thread, byte
// for byte as with one thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/corvane/corvane_analysis_weights.h"
#include "engine/corvane/corvane_axis.h"
#include "engine/corvane/corvane_fixed_point.h"
#include "engine/corvane/corvane_params.h"
#include "engine/corvane/corvane_phase_tables.h"
#include "engine/corvane/corvane_pixel_plane.h"
#include "engine/corvane/corvane_span_cache.h"

class CorvaneReducedSource;
class CorvaneWorkers;
struct CorvaneSharedTables;
struct CorvaneChunkPositions;

class CorvaneEngine {
public:
    // What follows the strip when it moves (ProcessStrip's flags).
    static constexpr std::uint32_t kStripEdges = 1;
    static constexpr std::uint32_t kStripMinMax = 2;
    static constexpr std::uint32_t kStripAntiAlias = 4;  // the pass runs only when the params ask for it
    static constexpr std::uint32_t kStripDetail = 8;  // the pyramid is built only when detail is on
    static constexpr int kDetailLevels = CorvaneSpanCache::kDetailLevels;
    // Strip rows that make one row of the coarsest detail level; the strip height is a multiple of it.
    static constexpr std::int32_t kDetailBandRows = 8;

    // Whether the params' rectangles can be resampled: a target of at least one pixel and a source of more
    // than 0 and less than 2^30 pixels each way, within 2^30 of the origin.
    static bool CanRun(const CorvaneParams& params);

    // Sizes the engine for the params (CanRun) and builds its planes and tables; threads counts the calling
    // thread. The process-wide tables must exist when the params ask for detail or anti-aliasing. Throws
    // std::bad_alloc when memory runs out.
    CorvaneEngine(CorvaneParams& params, unsigned threads);
    CorvaneEngine(const CorvaneEngine&) = delete;
    CorvaneEngine& operator=(const CorvaneEngine&) = delete;
    ~CorvaneEngine();

    // Computes target rows from params.firstRow on and hands them to WriteOutputLine in order; afterwards
    // params.firstRow is the row at which the run stopped (the target height when it finished). A reduced
    // direction is low-passed to the target's count first and then taken one to one (CorvaneReducedSource);
    // horizontal reductions use the cubic sampler whatever the mode. Throws std::bad_alloc, before any row is
    // written, when memory for the rows runs out.
    void Run(CorvaneMode mode);
    // Makes the strip hold source rows top to bottom (region rows counted like the source) and brings the
    // derived planes up to date; nothing happens while the strip already reaches bottom.
    void ProcessStrip(std::int32_t top, std::int32_t bottom, std::uint32_t flags);
    static std::int32_t FloorToInt(float value);

    // ---- Samplers: a position in 1 / PhaseCount() source pixels in, a pixel out --------------------------
    // The weights come from the cache begun for the position's span (BeginSpan).
    CorvanePixel SampleNearest(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;
    CorvanePixel SampleCubic(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;
    CorvanePixel SampleBSpline(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;
    CorvanePixel SampleLanczos3(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;
    // Lanczos-3 and B-spline blended by the edge strength, pushed towards the local minimum or maximum.
    CorvanePixel SampleAdaptive(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;
    // Readies the cache for target columns first to end - 1 of the target row at source position y, with the
    // noise of the detail when it is on.
    void BeginSpan(std::int64_t y, std::int32_t first, std::int32_t end, bool withDetail,
                   CorvaneSpanCache& cache) const;
    // The Taps x Taps pixels of the plane from (column, row) under the weights, rounded and clamped; bytes
    // from the channel count on are 0.
    template <int Taps>
    CorvanePixel Convolve2D(const CorvanePixelPlane& plane, std::int32_t column, std::int32_t row,
                            const CorvaneTapWeights<Taps>& weights) const {
        const std::uint8_t* topLeft = plane.Pixel(column, row);
        return KeepChannels(m_scalarReference ? ConvolveTapsScalar(topLeft, plane.Stride(), weights)
                                              : ConvolveTaps(topLeft, plane.Stride(), weights));
    }
    // The pixel with the bytes from the channel count on set to 0.
    CorvanePixel KeepChannels(CorvanePixel pixel) const {
        std::uint32_t bits;
        std::memcpy(&bits, pixel.data(), sizeof bits);
        bits &= m_channelMask;
        std::memcpy(pixel.data(), &bits, sizeof bits);
        return pixel;
    }
    // a * (256 - t) / 256 + b * t / 256 per channel; other bytes 0.
    CorvanePixel BlendChannels(CorvanePixel a, CorvanePixel b, CorvanePixel t) const;
    // Moves each channel of v within [lo, hi] along the ramp towards the nearer end, the more steps the
    // stronger the edge e; values outside the range stay.
    CorvanePixel LimitOvershoot(CorvanePixel v, CorvanePixel lo, CorvanePixel hi, CorvanePixel e) const;
    // The adaptive result from the B-spline sums of the maximum, minimum, edge and sample planes and the
    // Lanczos sum of the sample plane: LimitOvershoot(BlendChannels(sharp, sample, edge), lo, hi, edge).
    CorvanePixel Adapt(const CorvaneFusedPixels& smooth, CorvanePixel sharp) const;
    // Adapt on two pixels at once in AVX2 lanes, for processors that have them (ProcessorHasAvx2); the same
    // bytes, without a branch on a pixel's values.
    ORVALE_AVX2_TARGET std::array<CorvanePixel, 2> AdaptPairAvx2(const std::array<CorvaneFusedPixels, 2>& smooth,
                                                                 const std::array<CorvanePixel, 2>& sharp) const;

    // ---- Artificial detail ----------------------------------------------------------------------------
    // Gradient noise at three octaves, weighted by the texture pyramid, added to every channel alike.
    CorvanePixel AddDetail(CorvanePixel pixel, std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;
    // AddDetail on every pixel of a span already in out (target columns first to end - 1 of the row at y,
    // out the row's first pixel), byte for byte, computed level by level along the span.
    void AddDetailToSpan(std::int64_t y, std::int32_t first, std::int32_t end, std::uint8_t* out,
                         CorvaneSpanCache& cache) const;
    // Adds to pixels first to end - 1 of a chunk (pixels its first) the detail of their offsets; the AVX2
    // version of a whole chunk (ProcessorHasAvx2), the same bytes.
    void ApplyDetail(const std::int64_t* offsets, std::int32_t first, std::int32_t end, std::uint8_t* pixels) const;
    ORVALE_AVX2_TARGET void ApplyDetailAvx2(const std::int64_t* offsets, std::int32_t count,
                                            std::uint8_t* pixels) const;
    // Noise at (u, v) in Q14 lattice units; the samplers take it from the span's noise rows.
    std::int32_t GradientNoise(std::int64_t u, std::int64_t v) const;
    // Rebuilds band `band` of the pyramid: strip rows 8 band to 8 band + 7 and the level rows made of them.
    void DetailPasses(std::int32_t band);
    // Coarse rows [firstRow, endRow): each pixel the mean of its 2 x 2 fine pixels.
    static void DetailReduce(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                             std::int32_t endRow);
    // Coarse rows [firstRow, endRow): four times the summed difference of its fine pixels from it, 0 where
    // that sum reaches 64 (a strong edge).
    static void DetailExpand(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                             std::int32_t endRow);

    // ---- Passes over one strip row ----------------------------------------------------------------------
    void AnalyseEdges(std::int32_t row);
    void LocalMinMax(std::int32_t row);
    // Smooths staircases of the source row into the anti-aliased plane. Worker 0 (the calling thread) asks
    // the params before each column whether to stop; false when the pass stopped.
    bool AntiAliasPass(std::int32_t row, unsigned worker = 0);

    // ---- State --------------------------------------------------------------------------------------------
    std::int32_t StripWidth() const { return m_stripWidth; }
    std::int32_t StripHeight() const { return m_stripHeight; }
    std::int32_t PhaseShift() const { return m_phases.PhaseShift(); }
    std::int32_t PhaseCount() const { return m_phases.PhaseCount(); }
    std::int32_t Status() const { return m_status.load(std::memory_order_relaxed); }
    unsigned Threads() const;

    CorvanePixelPlane& PlaneSource() { return m_planeSource; }
    CorvanePixelPlane& PlaneEdge() { return m_planeEdge; }
    CorvanePixelPlane& PlaneMin() { return m_planeMin; }
    CorvanePixelPlane& PlaneMax() { return m_planeMax; }
    // The anti-aliased source; not allocated without anti-aliasing.
    CorvanePixelPlane& PlaneAntiAliased() { return m_planeAntiAliased; }
    // The plane the samplers read: the anti-aliased source when there is one, else the source.
    const CorvanePixelPlane& SamplePlane() const { return *m_samplePlane; }

private:
    struct AdaptivePlace;
    AdaptivePlace AdaptivePlaceAt(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const;

    // Computes pixels [first, end) of the target row at source position y into out (the row's first pixel);
    // false when the run must stop.
    using SpanSampler = bool (CorvaneEngine::*)(std::int64_t y, std::int32_t first, std::int32_t end, std::uint8_t* out,
                                                unsigned worker);
    // Where a position falls in the strip, and its phases.
    struct StripPosition {
        std::int32_t column;
        std::int32_t row;
        std::int32_t phaseX;
        std::int32_t phaseY;
    };
    struct RowRange {
        std::int32_t first;
        std::int32_t end;
    };
    struct Batch;

    using Sampler = CorvanePixel (CorvaneEngine::*)(std::int64_t, std::int64_t, CorvaneSpanCache&) const;
    template <Sampler Sample, bool WithDetail>
    bool SampleSpan(std::int64_t y, std::int32_t first, std::int32_t end, std::uint8_t* out, unsigned worker);
    template <Sampler Sample>
    static SpanSampler SpanFor(bool withDetail);
    // The adaptive sampler along a span with the AVX2 sums, two pixels adapted at a time.
    template <bool WithDetail>
    ORVALE_AVX2_TARGET bool SampleAdaptiveSpanAvx2(std::int64_t y, std::int32_t first, std::int32_t end,
                                                   std::uint8_t* out, unsigned worker);
    void ChooseSampler(CorvaneMode mode, bool withDetail);
    // Inline: every sampler asks it for every target pixel.
    StripPosition Locate(std::int64_t x, std::int64_t y) const {
        const int shift = PhaseShift();
        const std::int64_t mask = m_phases.PhaseMask();
        return {static_cast<std::int32_t>((x >> shift) - m_regionLeft),
                static_cast<std::int32_t>((y >> shift) - m_stripTop), static_cast<std::int32_t>(x & mask),
                static_cast<std::int32_t>(y & mask)};
    }
    // The noise coordinates of a position at level 0.
    std::int64_t NoiseU(std::int64_t x) const;
    std::int64_t NoiseV(std::int64_t y) const;
    // What an offset of the detail's levels adds to every channel.
    std::int32_t DetailChange(std::int64_t offset) const;
    // The change a pixel's colour takes: all of it, or with alpha its share alpha / 255, since the colour is
    // premultiplied by alpha then.
    std::int32_t ShownChange(std::int32_t change, const CorvanePixel& pixel) const;
    // Adds one level's offsets of a chunk's `count` pixels to offsets, through sums: where the pixels lie on the
    // level (sums.Place), their texture sums (sums.Textures) and their offsets (sums.AddOffsets).
    template <int Level, class DetailSums>
    ORVALE_INLINE_LOOP void AddLevelOffsets(std::int64_t y, std::int32_t count, std::int64_t* offsets,
                                            CorvaneSpanCache& cache, DetailSums sums) const;
    // Where the `count` pixels from target column first on lie, for every level.
    CorvaneChunkPositions PositionsOf(std::int32_t first, std::int32_t count) const;
    // The three levels' offsets of `count` pixels from target column first on, added to offsets; the AVX2
    // version sums the texture in one pass over its four rows (ProcessorHasAvx2).
    void AddDetailOffsets(std::int64_t y, std::int32_t first, std::int32_t count, std::int64_t* offsets,
                          CorvaneSpanCache& cache) const;
    ORVALE_AVX2_TARGET void AddDetailOffsetsAvx2(std::int64_t y, std::int32_t first, std::int32_t count,
                                                 std::int64_t* offsets, CorvaneSpanCache& cache) const;
    std::int32_t LimitChannel(std::int32_t value, std::int32_t lo, std::int32_t hi, std::int32_t edge) const;
    static std::uint32_t StripFlagsFor(CorvaneMode mode);

    // The source row (rounded down) at which target row `row` samples.
    std::int32_t SourceRowOf(std::int32_t row) const;
    void MakeSpanCaches(bool withDetail);
    void RunRowByRow(std::uint32_t flags, std::uint8_t* line);
    void RunInBatches(std::uint32_t flags);
    std::int32_t BatchEnd(std::int32_t first, std::int32_t rowLimit) const;
    void ComputeBatchItem(const Batch& batch, std::size_t item, unsigned worker);
    std::int32_t DeliverBatch(const Batch& batch);

    void ScrollPlanes(std::int32_t rows, std::uint32_t flags);
    bool ReadNewRows(std::int32_t rows);
    RowRange RowsBehind(std::int32_t rows, std::int32_t lag) const;
    void ForEachRow(RowRange rows, void (CorvaneEngine::*pass)(std::int32_t));
    void RunAntiAliasPass(RowRange rows);
    void RunWindowPasses(RowRange minMaxRows, bool minMax, bool detail);

    bool ShouldStop(unsigned worker);
    void Stop() { m_status.store(-1, std::memory_order_relaxed); }

    CorvaneParams& m_params;
    const CorvaneSharedTables* m_tables;  // the process-wide tables, when detail or anti-aliasing needs them
    std::unique_ptr<CorvaneReducedSource> m_reduced;  // the source lines, when the target reduces it
    std::int32_t m_channels;
    std::uint32_t m_channelMask;  // the bytes of a pixel in memory that hold channels
    std::uint32_t m_detailMask;  // those that artificial detail changes: all but alpha
    std::int32_t m_alphaChannel;  // -1: none
    int m_lanes;  // bytes the row passes compute: 1 for one channel, else all four in one go
    std::int32_t m_detail;
    bool m_antiAlias;
    bool m_scalarReference;
    std::int32_t m_stripWidth;
    std::int32_t m_stripHeight;
    std::int32_t m_stripTop;
    std::int32_t m_regionLeft = 0;
    std::int32_t m_regionTop = 0;
    std::int32_t m_regionHeight = 0;
    CorvanePhaseTables m_phases;
    CorvaneAnalysisWeights m_weights;
    CorvanePixelPlane m_planeMin;
    CorvanePixelPlane m_planeMax;
    CorvanePixelPlane m_planeEdge;
    CorvanePixelPlane m_planeSource;
    CorvanePixelPlane m_planeAntiAliased;
    const CorvanePixelPlane* m_samplePlane;
    std::array<CorvanePixelPlane, kDetailLevels> m_detailLevels;
    std::optional<CorvaneAxis> m_xAxis;
    std::optional<CorvaneAxis> m_yAxis;
    // Target pixels per source pixel, truncated; 0 in a reduced direction, where the noise does not vary.
    std::int64_t m_noiseScaleX = 0;
    std::int64_t m_noiseScaleY = 0;
    SpanSampler m_sampler = nullptr;
    // One cache per thread.
    std::vector<std::unique_ptr<CorvaneSpanCache>> m_spanCaches;
    // 0 while running, -1 once the run must stop; read by every thread, written by the calling one.
    std::atomic<std::int32_t> m_status{0};
    std::unique_ptr<CorvaneWorkers> m_workers;
};

// ((offset << 14) / range) for offsets 0 to range and ranges 1 to 255: where a value lies in a local range.
std::int32_t CorvanePositionInRange(std::int32_t offset, std::int32_t range);

// The threads a run of these params is worth: the machine's, fewer for small targets (with anti-aliasing,
// for small sources).
unsigned DefaultCorvaneThreads(const CorvaneParams& params);
// RunCorvaneEngine with a given number of threads (counting the calling thread).
bool RunCorvaneEngine(CorvaneParams& params, CorvaneMode mode, unsigned threads);
