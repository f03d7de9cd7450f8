#include "engine/interpolation_reduced.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/kernel_method_base.h"
#include "engine/method_job.h"
#include "engine/method_row_io.h"
#include "engine/reduction_taps.h"
#include "engine/row_band_runner.h"
#include "foundation/base/memory.h"
#include "foundation/base/processors.h"
#include "foundation/base/vector_code.h"

namespace {

// What a batch may take for the source lines it reads and for its output rows.
constexpr std::size_t kBatchMemory = std::size_t{16} << 20;
// Lines and rows each thread gets per batch at most: enough that the threads rarely wait for one another.
constexpr std::int64_t kTasksPerThread = 16;
// Fewer source pixels than this per thread are not worth starting a thread for.
constexpr std::uint64_t kMinPixelsPerThread = 262144;

// The most lanes of a pixel.
constexpr std::uint32_t kMaxLanes = 16;
// Three channels get a fourth lane so that every pixel is one vector.
constexpr std::uint32_t LanesFor(std::uint32_t channels) { return channels == 3 ? 4 : channels; }

// A sum back to a 16-bit sample, rounded.
inline std::uint16_t SampleFromFloat(float sum) {
    return static_cast<std::uint16_t>(std::clamp(sum, 0.0f, 65535.0f) + 0.5f);
}

// A sum back to the 16-bit sample of the nearest 8-bit value, for a sink that keeps the top 8 bits: truncated
// there, the sums would lose half a level of mean.
inline std::uint16_t EightBitSampleFromFloat(float sum) {
    constexpr std::uint32_t kLevel = 257;  // one 8-bit level in 16-bit samples
    const auto level = static_cast<std::uint32_t>(std::clamp(sum, 0.0f, 65535.0f) / kLevel + 0.5f);
    return static_cast<std::uint16_t>(level * kLevel);
}

// The loops, for a fixed lane count (0: any, given at run time).
template <std::uint32_t Lanes>
struct LaneLoops {
    // Pixels of `channels` summed samples, each `shrink` of them added up and scaled, into floats of `lanes`
    // lanes (those beyond the channels zero). The sums of a box's lines and columns may pass 32 bits.
    ORVALE_INLINE_LOOP static void ShrinkColumns(const std::uint32_t* in, std::uint32_t pixels, std::uint32_t shrink,
                                                 std::uint32_t channels, std::uint32_t lanes, float scale, float* out) {
        if constexpr (Lanes != 0)
            lanes = Lanes;
        if (shrink == 1) {
            ConvertColumns(in, pixels, channels, lanes, scale, out);
            return;
        }
        for (std::uint32_t x = 0; x < pixels; ++x, in += std::size_t{shrink} * channels, out += lanes) {
            std::uint64_t sums[Lanes == 0 ? kMaxLanes : Lanes] = {};
            for (std::uint32_t k = 0; k < shrink; ++k)
                for (std::uint32_t c = 0; c < channels; ++c)
                    sums[c] += in[std::size_t{k} * channels + c];
            for (std::uint32_t c = 0; c < lanes; ++c)
                out[c] = static_cast<float>(sums[c]) * scale;
        }
    }

    // The shrink of a single pixel: each sample scaled into its lane.
    ORVALE_INLINE_LOOP static void ConvertColumns(const std::uint32_t* in, std::uint32_t pixels, std::uint32_t channels,
                                                  std::uint32_t lanes, float scale, float* out) {
        for (std::uint32_t x = 0; x < pixels; ++x, in += channels, out += lanes) {
            for (std::uint32_t c = 0; c < channels; ++c)
                out[c] = static_cast<float>(in[c]) * scale;
            for (std::uint32_t c = channels; c < lanes; ++c)
                out[c] = 0.0f;
        }
    }

    // Each output pixel of a line: the weighted sum of its taps' pixels, lane by lane, in four sums of every
    // fourth tap added pairwise at the end, so that two vectors of two pixels each take four taps at once
    // without waiting for one another.
    ORVALE_INLINE_LOOP static void FilterColumns(const float* line, const std::size_t* start,
                                                 const float* const* weights, const std::int32_t* counts,
                                                 std::size_t width, std::uint32_t lanes, float* out) {
        if constexpr (Lanes != 0)
            lanes = Lanes;
        for (std::size_t j = 0; j < width; ++j, out += lanes) {
            float sums[4][Lanes == 0 ? kMaxLanes : Lanes] = {};
            const float* in = line + start[j];
            const float* w = weights[j];
            std::int32_t t = 0;
            for (; t + 3 < counts[j]; t += 4)
                for (std::int32_t q = 0; q < 4; ++q)
                    for (std::uint32_t c = 0; c < lanes; ++c)
                        sums[q][c] += w[t + q] * in[static_cast<std::size_t>(t + q) * lanes + c];
            for (std::int32_t q = 0; t < counts[j]; ++t, ++q)
                for (std::uint32_t c = 0; c < lanes; ++c)
                    sums[q][c] += w[t] * in[static_cast<std::size_t>(t) * lanes + c];
            for (std::uint32_t c = 0; c < lanes; ++c)
                out[c] = (sums[0][c] + sums[1][c]) + (sums[2][c] + sums[3][c]);
        }
    }
};

// A line's samples into sums of lines, stored when `first`, else added.
ORVALE_INLINE_LOOP void AddSamplesLoop(const std::uint16_t* in, std::size_t samples, bool first, std::uint32_t* sums) {
    if (first)
        std::copy_n(in, samples, sums);
    else
        for (std::size_t i = 0; i < samples; ++i)
            sums[i] += in[i];
}

// The weighted sum of `count` lines, added line after line.
ORVALE_INLINE_LOOP void WeighLinesLoop(const float* const* lines, const float* weights, std::int32_t count,
                                       std::size_t samples, float* sums) {
    std::fill_n(sums, samples, 0.0f);
    for (std::int32_t t = 0; t < count; ++t)
        for (std::size_t i = 0; i < samples; ++i)
            sums[i] += weights[t] * lines[t][i];
}

// An output row's sums, `lanes` of them a pixel, into `channels` samples a pixel: rounded, or rounded to the
// nearest 8-bit level.
ORVALE_INLINE_LOOP void StoreSamplesLoop(const float* sums, std::size_t pixels, std::uint32_t channels,
                                         std::uint32_t lanes, bool eightBits, std::uint16_t* out) {
    for (std::size_t j = 0; j < pixels; ++j, sums += lanes, out += channels)
        for (std::uint32_t c = 0; c < channels; ++c)
            out[c] = eightBits ? EightBitSampleFromFloat(sums[c]) : SampleFromFloat(sums[c]);
}

// The loops of one lane count in the version for this processor.
struct ReductionLoops {
    void (*addSamples)(const std::uint16_t*, std::size_t, bool, std::uint32_t*);
    void (*shrinkColumns)(const std::uint32_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float,
                          float*);
    void (*filterColumns)(const float*, const std::size_t*, const float* const*, const std::int32_t*, std::size_t,
                          std::uint32_t, float*);
    void (*weighLines)(const float* const*, const float*, std::int32_t, std::size_t, float*);
    void (*storeSamples)(const float*, std::size_t, std::uint32_t, std::uint32_t, bool, std::uint16_t*);
};

void AddSamples(const std::uint16_t* in, std::size_t samples, bool first, std::uint32_t* sums) {
    AddSamplesLoop(in, samples, first, sums);
}
template <std::uint32_t Lanes>
void ShrinkColumns(const std::uint32_t* in, std::uint32_t pixels, std::uint32_t shrink, std::uint32_t channels,
                   std::uint32_t lanes, float scale, float* out) {
    LaneLoops<Lanes>::ShrinkColumns(in, pixels, shrink, channels, lanes, scale, out);
}
template <std::uint32_t Lanes>
void FilterColumns(const float* line, const std::size_t* start, const float* const* weights, const std::int32_t* counts,
                   std::size_t width, std::uint32_t lanes, float* out) {
    LaneLoops<Lanes>::FilterColumns(line, start, weights, counts, width, lanes, out);
}
void WeighLines(const float* const* lines, const float* weights, std::int32_t count, std::size_t samples, float* sums) {
    WeighLinesLoop(lines, weights, count, samples, sums);
}
void StoreSamples(const float* sums, std::size_t pixels, std::uint32_t channels, std::uint32_t lanes, bool eightBits,
                  std::uint16_t* out) {
    StoreSamplesLoop(sums, pixels, channels, lanes, eightBits, out);
}

#if defined(ORVALE_AVX2_CODE)
ORVALE_AVX2_TARGET void AddSamplesAvx2(const std::uint16_t* in, std::size_t samples, bool first, std::uint32_t* sums) {
    AddSamplesLoop(in, samples, first, sums);
}

template <std::uint32_t Lanes>
ORVALE_AVX2_TARGET void FilterColumnsAvx2(const float* line, const std::size_t* start, const float* const* weights,
                                          const std::int32_t* counts, std::size_t width, std::uint32_t lanes,
                                          float* out) {
    LaneLoops<Lanes>::FilterColumns(line, start, weights, counts, width, lanes, out);
}
// Four lanes of three or four channels, unshrunk: each pixel one conversion; the last of three channels
// apart, so as not to read past the line.
ORVALE_AVX2_TARGET void ConvertColumns4Avx2(const std::uint32_t* in, std::uint32_t pixels, std::uint32_t channels,
                                            float scale, float* out) {
    const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, channels == 4 ? -1 : 0));
    const __m128 factor = _mm_set1_ps(scale);
    const std::uint32_t whole = channels == 4 ? pixels : pixels - std::min(pixels, 1u);
    for (std::uint32_t x = 0; x < whole; ++x, in += channels, out += 4) {
        const __m128 samples = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
        _mm_storeu_ps(out, _mm_and_ps(_mm_mul_ps(samples, factor), keep));
    }
    LaneLoops<4>::ConvertColumns(in, pixels - whole, channels, 4, scale, out);
}
template <std::uint32_t Lanes>
ORVALE_AVX2_TARGET void ShrinkColumnsAvx2(const std::uint32_t* in, std::uint32_t pixels, std::uint32_t shrink,
                                          std::uint32_t channels, std::uint32_t lanes, float scale, float* out) {
    if (Lanes == 4 && shrink == 1)
        ConvertColumns4Avx2(in, pixels, channels, scale, out);
    else
        LaneLoops<Lanes>::ShrinkColumns(in, pixels, shrink, channels, lanes, scale, out);
}
// Two taps of four lanes: their pixels times their weights.
ORVALE_AVX2_TARGET inline __m256 WeighedPair(const float* w, const float* in) {
    const __m128 two = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w)));
    const __m256i pair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    return _mm256_mul_ps(_mm256_permutevar8x32_ps(_mm256_castps128_ps256(two), pair), _mm256_loadu_ps(in));
}
// Four lanes, two pixels a vector: taps 0 and 1 of every four in one, 2 and 3 in another.
ORVALE_AVX2_TARGET void FilterColumns4Avx2(const float* line, const std::size_t* start, const float* const* weights,
                                           const std::int32_t* counts, std::size_t width, std::uint32_t, float* out) {
    for (std::size_t j = 0; j < width; ++j, out += 4) {
        const float* in = line + start[j];
        const float* w = weights[j];
        const std::int32_t count = counts[j];
        __m256 first = _mm256_setzero_ps();
        __m256 second = _mm256_setzero_ps();
        std::int32_t t = 0;
        for (; t + 3 < count; t += 4) {
            first = _mm256_add_ps(first, WeighedPair(w + t, in + std::size_t{4} * static_cast<std::size_t>(t)));
            second =
                _mm256_add_ps(second, WeighedPair(w + t + 2, in + std::size_t{4} * static_cast<std::size_t>(t + 2)));
        }
        const std::int32_t left = count - t;
        if (left >= 2)
            first = _mm256_add_ps(first, WeighedPair(w + t, in + std::size_t{4} * static_cast<std::size_t>(t)));
        __m128 sum0 = _mm256_castps256_ps128(first);
        __m128 sum2 = _mm256_castps256_ps128(second);
        if (left == 1)
            sum0 = _mm_add_ps(
                sum0, _mm_mul_ps(_mm_set1_ps(w[t]), _mm_loadu_ps(in + std::size_t{4} * static_cast<std::size_t>(t))));
        if (left == 3)
            sum2 = _mm_add_ps(sum2, _mm_mul_ps(_mm_set1_ps(w[t + 2]),
                                               _mm_loadu_ps(in + std::size_t{4} * static_cast<std::size_t>(t + 2))));
        const __m128 sum1 = _mm256_extractf128_ps(first, 1);
        const __m128 sum3 = _mm256_extractf128_ps(second, 1);
        _mm_storeu_ps(out, _mm_add_ps(_mm_add_ps(sum0, sum1), _mm_add_ps(sum2, sum3)));
    }
}
// Eight samples at a time, their sums kept in a register over all the lines.
ORVALE_AVX2_TARGET void WeighLinesAvx2(const float* const* lines, const float* weights, std::int32_t count,
                                       std::size_t samples, float* sums) {
    std::size_t i = 0;
    for (; i + 8 <= samples; i += 8) {
        __m256 sum = _mm256_setzero_ps();
        for (std::int32_t t = 0; t < count; ++t)
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(weights[t]), _mm256_loadu_ps(lines[t] + i)));
        _mm256_storeu_ps(sums + i, sum);
    }
    for (; i < samples; ++i) {
        float sum = 0.0f;
        for (std::int32_t t = 0; t < count; ++t)
            sum += weights[t] * lines[t][i];
        sums[i] = sum;
    }
}
// Eight sums rounded as SampleFromFloat or EightBitSampleFromFloat rounds each, into 32 bits.
ORVALE_AVX2_TARGET inline __m256i RoundedSamples(__m256 sums, bool eightBits) {
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(sums, _mm256_setzero_ps()), _mm256_set1_ps(65535.0f));
    const __m256 half = _mm256_set1_ps(0.5f);
    if (!eightBits)
        return _mm256_cvttps_epi32(_mm256_add_ps(clamped, half));
    const __m256i levels = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_div_ps(clamped, _mm256_set1_ps(257.0f)), half));
    return _mm256_mullo_epi32(levels, _mm256_set1_epi32(257));
}
// Sixteen sums rounded into sixteen samples, in their order (the pack interleaves the halves of its vectors).
ORVALE_AVX2_TARGET inline __m256i SixteenSamples(const float* sums, bool eightBits) {
    const __m256i packed = _mm256_packus_epi32(RoundedSamples(_mm256_loadu_ps(sums), eightBits),
                                               RoundedSamples(_mm256_loadu_ps(sums + 8), eightBits));
    return _mm256_permute4x64_epi64(packed, 0xD8);
}
// Sixteen samples at a time; three channels in four lanes drop the fourth of each pixel's samples.
ORVALE_AVX2_TARGET void StoreSamplesAvx2(const float* sums, std::size_t pixels, std::uint32_t channels,
                                         std::uint32_t lanes, bool eightBits, std::uint16_t* out) {
    std::size_t done = 0;  // pixels
    if (lanes == channels && 16 % lanes == 0) {
        const std::size_t samples = std::size_t{lanes} * pixels;
        std::size_t i = 0;
        for (; i + 16 <= samples; i += 16)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), SixteenSamples(sums + i, eightBits));
        done = i / lanes;
    } else if (lanes == 4 && channels == 3) {
        const __m256i threeOfFour = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1, 0, 1, 2, 3,
                                                     4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
        for (; done + 4 <= pixels; done += 4) {
            const __m256i samples = _mm256_shuffle_epi8(SixteenSamples(sums + 4 * done, eightBits), threeOfFour);
            std::uint16_t* to = out + 3 * done;
            const __m128i first = _mm256_castsi256_si128(samples);
            const __m128i second = _mm256_extracti128_si256(samples, 1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), first);
            _mm_storeu_si32(to + 4, _mm_srli_si128(first, 8));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 6), second);
            _mm_storeu_si32(to + 10, _mm_srli_si128(second, 8));
        }
    }
    StoreSamplesLoop(sums + std::size_t{lanes} * done, pixels - done, channels, lanes, eightBits,
                     out + std::size_t{channels} * done);
}
#endif

template <std::uint32_t Lanes>
ReductionLoops LoopsFor() {
#if defined(ORVALE_AVX2_CODE)
    if (ProcessorHasAvx2())
        return {&AddSamplesAvx2, &ShrinkColumnsAvx2<Lanes>,
                Lanes == 4 ? &FilterColumns4Avx2 : &FilterColumnsAvx2<Lanes>, &WeighLinesAvx2, &StoreSamplesAvx2};
#endif
    return {&AddSamples, &ShrinkColumns<Lanes>, &FilterColumns<Lanes>, &WeighLines, &StoreSamples};
}

ReductionLoops LoopsOf(std::uint32_t lanes) {
    switch (lanes) {
        case 1: return LoopsFor<1>();
        case 2: return LoopsFor<2>();
        case 4: return LoopsFor<4>();
        default: return LoopsFor<0>();
    }
}

struct RowRange {
    std::int64_t first = 0;
    std::int64_t end = 0;

    std::int64_t Count() const { return end - first; }
};

// Batches of lines to filter and of output rows whose lines earlier batches filtered. Filtered lines wait in a
// ring until the last row that reads them is computed. Large reductions first shrink the source by whole
// factors with a box: a line is then the mean of that many source lines, each shrunk along its length. The
// last box along an axis holds what is left of the source, and is the mean of those pixels only.
class ReducedRows final : public RowBandRunner::Work {
public:
    ReducedRows(const InterpolationRun& run, unsigned threads);

    std::int64_t PrepareBatch(std::int64_t batch) override;
    bool ComputeTask(std::int64_t task, unsigned worker, const RowBandRunner::StopCheck& stop) override;
    bool DeliverBatch(std::int64_t batch, const RowBandRunner::StopCheck& stop) override;
    bool PollAbort() override { return m_run.job.PollAbort(); }

    std::int64_t GetRowsFinished() const { return m_finished; }

private:
    struct Batch {
        RowRange lines;
        RowRange rows;
    };
    struct Scratch {
        std::vector<std::uint16_t> samples;  // a source line's samples
        std::vector<std::uint8_t> converted;  // the line in the source's type, when its pixels are of another
        std::vector<std::uint32_t> sums;  // the samples of the source lines of a line, added up
        std::vector<float> floats;  // the line in floats, shrunk, lanes per pixel
        std::vector<float> rowSums;  // an output row's sums
        std::vector<const float*> lines;  // the filtered lines of an output row's taps
    };

    float* RingLine(std::int64_t line) {
        return m_ring.get() + static_cast<std::size_t>(line % m_ringLines) * m_filteredSamples;
    }
    void FilterLine(std::int64_t index, Scratch& scratch);
    void ComputeRow(std::int64_t row, std::uint16_t* out, Scratch& scratch);

    const InterpolationRun& m_run;
    std::int64_t m_sourceWidth;
    std::int64_t m_sourceHeight;
    std::uint32_t m_channels;
    std::uint32_t m_lanes;
    bool m_eightBits;  // rows go to a sink that keeps 8 bits of each sample
    ReductionLoops m_loops;
    std::int64_t m_shrinkX;
    std::int64_t m_shrinkY;
    AxisTaps m_columns;
    AxisTaps m_rows;
    std::int64_t m_bandFirst;  // the source column of the first one read
    std::uint32_t m_shrunkWidth;  // the pixels of a shrunk line
    std::uint32_t m_bandWidth;  // the source columns read
    std::vector<std::size_t> m_columnStart;  // per output column: its first tap's first float in a line
    std::vector<const float*> m_columnWeights;
    std::vector<std::int32_t> m_columnCounts;
    std::size_t m_filteredSamples;  // of a filtered line: target width times lanes
    std::size_t m_rowSamples;  // of an output row
    std::int64_t m_linesPerBatch;
    std::int64_t m_rowsPerBatch;
    std::int64_t m_ringLines;
    // The ring and the output rows are written before they are read: left uncleared, their pages are first
    // touched by the threads that compute them instead of all by the calling thread before the run starts.
    std::unique_ptr<float[]> m_ring;
    std::vector<SourceRowPixels> m_pixels;  // the batch's source lines where the source keeps them in memory
    std::vector<std::uint16_t> m_read;  // the others, as read
    std::array<Batch, 2> m_batches;
    std::array<std::unique_ptr<std::uint16_t[]>, 2> m_out;
    std::size_t m_current = 0;
    std::vector<Scratch> m_scratch;  // one per thread
    std::int64_t m_nextRow;
    std::int64_t m_filteredEnd;  // lines before it are filtered (or were, and are no longer needed)
    std::int64_t m_lineEnd;
    std::int64_t m_finished;
};

std::function<double(double)> KernelOf(const InterpolationRun& run) {
    return [&method = run.method](double x) { return method.Kernel(x); };
}

ReducedRows::ReducedRows(const InterpolationRun& run, unsigned threads)
    : m_run(run),
      m_sourceWidth(std::max<std::int64_t>(run.source.GetWidth(), 1)),
      m_sourceHeight(std::max<std::int64_t>(run.source.GetSourceHeight(), 1)),
      m_channels(run.channels),
      m_lanes(LanesFor(run.channels)),
      m_eightBits(run.output.StoresEightBits()),
      m_loops(LoopsOf(m_lanes)),
      m_shrinkX(AxisTaps::ShrinkFor(run.geometry.columns)),
      m_shrinkY(AxisTaps::ShrinkFor(run.geometry.rows)),
      m_columns(run.geometry.columns, run.geometry.targetWidth, run.geometry.taps, KernelOf(run), m_sourceWidth,
                m_shrinkX),
      m_rows(run.geometry.rows, run.geometry.targetHeight, run.geometry.taps, KernelOf(run), m_sourceHeight, m_shrinkY),
      m_bandFirst(m_columns.First(0) * m_shrinkX),
      m_shrunkWidth(static_cast<std::uint32_t>(m_columns.End(run.geometry.targetWidth - 1) - m_columns.First(0))),
      m_bandWidth(static_cast<std::uint32_t>(m_shrunkWidth * m_shrinkX)),
      m_filteredSamples(static_cast<std::size_t>(run.geometry.targetWidth) * m_lanes),
      m_rowSamples(run.RowSamples()),
      m_scratch(threads),
      m_nextRow(run.firstRow),
      m_filteredEnd(m_rows.First(std::min<std::int64_t>(run.firstRow, run.geometry.targetHeight - 1))),
      m_lineEnd(m_rows.End(run.geometry.targetHeight - 1)),
      m_finished(run.firstRow) {
    const auto width = static_cast<std::size_t>(run.geometry.targetWidth);
    m_columnStart.resize(width);
    m_columnWeights.resize(width);
    m_columnCounts.resize(width);
    for (std::size_t j = 0; j < width; ++j) {
        const auto column = static_cast<std::int64_t>(j);
        m_columnStart[j] = static_cast<std::size_t>(m_columns.First(column) - m_columns.First(0)) * m_lanes;
        m_columnWeights[j] = m_columns.Weights(column);
        m_columnCounts[j] = m_columns.Count(column);
    }
    const std::size_t lineBytes =
        std::size_t{m_bandWidth} * m_channels * sizeof(std::uint16_t) * static_cast<std::size_t>(m_shrinkY) +
        m_filteredSamples * sizeof(float);
    const std::int64_t most = kTasksPerThread * threads;
    m_linesPerBatch = std::clamp<std::int64_t>(static_cast<std::int64_t>(kBatchMemory / lineBytes), 1, most);
    m_rowsPerBatch = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(kBatchMemory / (2 * m_rowSamples * sizeof(std::uint16_t))), 1, most);
    m_ringLines = m_rows.GetMaxCount() + m_linesPerBatch;
    m_ring = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(m_ringLines) * m_filteredSamples);
    for (std::unique_ptr<std::uint16_t[]>& out : m_out)
        out = std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<std::size_t>(m_rowsPerBatch) * m_rowSamples);
    for (Scratch& scratch : m_scratch) {
        scratch.floats.resize(std::size_t{m_shrunkWidth} * m_lanes);
        scratch.sums.resize(std::size_t{m_bandWidth} * m_channels);
        scratch.rowSums.resize(m_filteredSamples);
    }
}

std::int64_t ReducedRows::PrepareBatch(std::int64_t batch) {
    const std::int64_t height = m_run.geometry.targetHeight;
    RowRange rows{m_nextRow, m_nextRow};
    while (rows.end < height && rows.Count() < m_rowsPerBatch && m_rows.End(rows.end) <= m_filteredEnd)
        ++rows.end;
    // New lines may not take the ring places of lines that this batch's rows, or later ones, read.
    RowRange lines{m_filteredEnd, m_filteredEnd};
    if (m_nextRow < height)
        lines.end = std::min({m_lineEnd, m_filteredEnd + m_linesPerBatch, m_rows.First(m_nextRow) + m_ringLines});
    lines.end = std::max(lines.end, lines.first);
    if (rows.Count() + lines.Count() <= 0)
        return 0;
    if (lines.Count() > 0)
        m_run.source.DoneWithRowsBefore(SourceRowIndex(lines.first * m_shrinkY));
    // The source's last box of lines may hold fewer.
    const std::int64_t sourceLines =
        std::clamp(m_sourceHeight - lines.first * m_shrinkY, std::int64_t{0}, lines.Count() * m_shrinkY);
    m_pixels.assign(static_cast<std::size_t>(sourceLines), {});
    const std::size_t lineSamples = std::size_t{m_bandWidth} * m_channels;
    for (std::int64_t i = 0; i < sourceLines; ++i) {
        const std::int32_t y = SourceRowIndex(lines.first * m_shrinkY + i);
        SourceRowPixels& pixels = m_pixels[static_cast<std::size_t>(i)];
        pixels = m_run.source.PixelsOfRowClamped(y);
        if (pixels.data)
            continue;
        if (m_read.empty())
            m_read.resize(static_cast<std::size_t>(m_linesPerBatch * m_shrinkY) * lineSamples);
        m_run.source.ReadRowClamped(static_cast<std::int32_t>(m_bandFirst), m_bandWidth, y,
                                    m_read.data() + static_cast<std::size_t>(i) * lineSamples);
    }
    m_nextRow = rows.end;
    m_filteredEnd = lines.end;
    m_current = static_cast<std::size_t>(batch % 2);
    m_batches[m_current] = {lines, rows};
    return lines.Count() + rows.Count();
}

bool ReducedRows::ComputeTask(std::int64_t task, unsigned worker, const RowBandRunner::StopCheck& stop) {
    if (stop.ShouldStop())
        return false;
    const Batch& batch = m_batches[m_current];
    Scratch& scratch = m_scratch[worker];
    if (task < batch.lines.Count()) {
        FilterLine(task, scratch);
        return true;
    }
    const std::int64_t row = task - batch.lines.Count();
    ComputeRow(batch.rows.first + row, m_out[m_current].get() + static_cast<std::size_t>(row) * m_rowSamples, scratch);
    return true;
}

// Line `index` of the batch's new lines, shrunk and filtered along its length into its ring place.
void ReducedRows::FilterLine(std::int64_t index, Scratch& scratch) {
    const std::int64_t line = m_batches[m_current].lines.first + index;
    const std::int64_t sourceLines = AxisTaps::PixelsOfBox(line, m_shrinkY, m_sourceHeight);
    for (std::int64_t k = 0; k < sourceLines; ++k) {
        const auto i = static_cast<std::size_t>(index * m_shrinkY + k);
        if (m_pixels[i].data)
            m_run.source.AddSamplesOfRowPixels(m_pixels[i], static_cast<std::int32_t>(m_bandFirst), m_bandWidth, k == 0,
                                               scratch.sums.data(), scratch.samples, scratch.converted);
        else
            m_loops.addSamples(m_read.data() + i * std::size_t{m_bandWidth} * m_channels, scratch.sums.size(), k == 0,
                               scratch.sums.data());
    }
    // The band's last box may be the source's last, holding fewer columns than the others.
    const std::int64_t lastBox = m_columns.First(0) + m_shrunkWidth - 1;
    const std::int64_t lastColumns = AxisTaps::PixelsOfBox(lastBox, m_shrinkX, m_sourceWidth);
    const std::uint32_t whole = lastColumns < m_shrinkX ? m_shrunkWidth - 1 : m_shrunkWidth;
    m_loops.shrinkColumns(scratch.sums.data(), whole, static_cast<std::uint32_t>(m_shrinkX), m_channels, m_lanes,
                          1.0f / static_cast<float>(m_shrinkX * sourceLines), scratch.floats.data());
    if (whole < m_shrunkWidth)
        m_loops.shrinkColumns(scratch.sums.data() + std::size_t{whole} * m_channels * m_shrinkX, 1,
                              static_cast<std::uint32_t>(lastColumns), m_channels, m_lanes,
                              1.0f / static_cast<float>(lastColumns * sourceLines),
                              scratch.floats.data() + std::size_t{whole} * m_lanes);
    m_loops.filterColumns(scratch.floats.data(), m_columnStart.data(), m_columnWeights.data(), m_columnCounts.data(),
                          m_columnStart.size(), m_lanes, RingLine(line));
}

void ReducedRows::ComputeRow(std::int64_t row, std::uint16_t* out, Scratch& scratch) {
    const std::int32_t count = m_rows.Count(row);
    scratch.lines.resize(static_cast<std::size_t>(count));
    for (std::int32_t t = 0; t < count; ++t)
        scratch.lines[static_cast<std::size_t>(t)] = RingLine(m_rows.First(row) + t);
    float* sums = scratch.rowSums.data();
    m_loops.weighLines(scratch.lines.data(), m_rows.Weights(row), count, m_filteredSamples, sums);
    m_loops.storeSamples(sums, m_columnStart.size(), m_channels, m_lanes, m_eightBits, out);
}

bool ReducedRows::DeliverBatch(std::int64_t batch, const RowBandRunner::StopCheck& stop) {
    const auto slot = static_cast<std::size_t>(batch % 2);
    const RowRange& rows = m_batches[slot].rows;
    const std::uint16_t* samples = m_out[slot].get();
    for (std::int64_t y = rows.first; y < rows.end; ++y, samples += m_rowSamples) {
        if (stop.ShouldStop())
            return false;
        m_run.output.Write(y, samples);
        m_run.AddDonePixels(static_cast<std::uint64_t>(m_run.geometry.targetWidth));
        m_finished = y + 1;
    }
    return true;
}

// The threads asked for, or one per processor for as many as the source pixels read are worth.
unsigned ThreadsFor(const InterpolationRun& run, unsigned requested) {
    if (requested > 0)
        return requested;
    const ResampleGeometry& g = run.geometry;
    const auto lines = static_cast<std::uint64_t>(std::max<std::int64_t>(
        g.rows.FirstTap(g.targetHeight - 1) - g.rows.FirstTap(std::min<std::int64_t>(run.firstRow, g.targetHeight - 1)),
        1));
    const std::uint64_t pixels = lines * g.bandWidth;
    return static_cast<unsigned>(std::clamp<std::uint64_t>(pixels / kMinPixelsPerThread, 1, UsableProcessors()));
}

}  // namespace

bool ReducedInterpolationHandles(std::uint32_t channels) { return channels >= 1 && channels <= kMaxLanes; }

bool RunReduces(const ResampleGeometry& geometry) {
    return AxisTaps::Reduces(geometry.columns) || AxisTaps::Reduces(geometry.rows);
}

InterpolationResult RunReducedInterpolation(const InterpolationRun& run, unsigned threads) {
    if (run.firstRow >= run.geometry.targetHeight)
        return {run.firstRow, false};
    const unsigned used = ThreadsFor(run, threads);
    ReducedRows work(run, used);
    RowBandRunner runner(used);
    runner.Run(work);
    return {work.GetRowsFinished(), false};
}
