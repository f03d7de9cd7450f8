#include "engine/row_interpolator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/base/vector_code.h"

namespace {

// Output columns handled together: their weights stay in the first-level cache, and an abort is noticed
// after each group, well within a row.
constexpr std::int64_t kGroupColumns = 32;
// Up to this many distinct column fractions, a row builds each fraction's tap-pair weights once, a table that
// stays in the first-level cache.
constexpr std::uint32_t kMaxTabledFractions = 32;

// Three channels get a fourth, zero lane so that every pixel is one vector.
constexpr std::uint32_t LanesFor(std::uint32_t channels) { return channels == 3 ? 4 : channels; }

// Adds up the lanes of each channel over the taps of a line and writes the pixel.
template <int Taps, int Channels>
ORVALE_INLINE_LOOP void StoreSums(const std::int32_t* sums, std::uint16_t* out) {
    constexpr int kLanes = static_cast<int>(LanesFor(Channels));
    for (int c = 0; c < Channels; ++c) {
        std::int32_t sum = 0;
        for (int tx = 0; tx < Taps; ++tx)
            sum += sums[tx * kLanes + c];
        out[c] = SampleFromSum(sum);
    }
}

// Sums the taps of `count` output pixels. weights[i] holds pixel i's tap-pair weights line by line, each
// repeated for every lane, so that one pixel's taps on one line are one run of multiply-adds over
// consecutive samples; the runs of all lines add up sample by sample, and the lanes of each channel are
// added last.
template <int Taps, int Channels>
ORVALE_INLINE_LOOP void AccumulateLoop(const std::uint16_t* const* lines, const std::size_t* firstSample,
                                       const std::int32_t* const* weights, std::size_t count, std::uint16_t* out) {
    constexpr int kLanes = static_cast<int>(LanesFor(Channels));
    constexpr int kLineSamples = Taps * kLanes;
    for (std::size_t i = 0; i < count; ++i, out += Channels) {
        std::int32_t sums[kLineSamples] = {};
        const std::int32_t* w = weights[i];
        for (int ty = 0; ty < Taps; ++ty, w += kLineSamples) {
            const std::uint16_t* in = lines[ty] + firstSample[i];
            for (int k = 0; k < kLineSamples; ++k)
                sums[k] += w[k] * in[k];
        }
        StoreSums<Taps, Channels>(sums, out);
    }
}

// The same sums for columns that each have their own fraction: the tap-pair weights are made on the way,
// from each column's weights laid out for the lanes (columnWeights, Taps x lanes per column) and the row's
// scaled weights, with the arithmetic of PairWeight, a few vector instructions per line.
template <int Taps, int Channels>
ORVALE_INLINE_LOOP void AccumulateWeighingLoop(const std::uint16_t* const* lines, const std::size_t* firstSample,
                                               const double* columnWeights, const double* scaledRowWeights,
                                               std::size_t count, std::uint16_t* out) {
    constexpr int kLanes = static_cast<int>(LanesFor(Channels));
    constexpr int kLineSamples = Taps * kLanes;
    for (std::size_t i = 0; i < count; ++i, out += Channels, columnWeights += kLineSamples) {
        std::int32_t sums[kLineSamples] = {};
        for (int ty = 0; ty < Taps; ++ty) {
            const std::uint16_t* in = lines[ty] + firstSample[i];
            const double rowWeight = scaledRowWeights[ty];
            for (int k = 0; k < kLineSamples; ++k)
                sums[k] += PairWeight(rowWeight, columnWeights[k]) * in[k];
        }
        StoreSums<Taps, Channels>(sums, out);
    }
}

// The baseline versions of both loops, and the AVX2 ones.
template <int Taps, int Channels>
void Accumulate(const std::uint16_t* const* lines, const std::size_t* firstSample, const std::int32_t* const* weights,
                std::size_t count, std::uint16_t* out) {
    AccumulateLoop<Taps, Channels>(lines, firstSample, weights, count, out);
}

template <int Taps, int Channels>
void AccumulateWeighing(const std::uint16_t* const* lines, const std::size_t* firstSample, const double* columnWeights,
                        const double* scaledRowWeights, std::size_t count, std::uint16_t* out) {
    AccumulateWeighingLoop<Taps, Channels>(lines, firstSample, columnWeights, scaledRowWeights, count, out);
}

#if defined(ORVALE_AVX2_CODE)
template <int Taps, int Channels>
ORVALE_AVX2_TARGET void AccumulateAvx2(const std::uint16_t* const* lines, const std::size_t* firstSample,
                                       const std::int32_t* const* weights, std::size_t count, std::uint16_t* out) {
    AccumulateLoop<Taps, Channels>(lines, firstSample, weights, count, out);
}

template <int Taps, int Channels>
ORVALE_AVX2_TARGET void AccumulateWeighingAvx2(const std::uint16_t* const* lines, const std::size_t* firstSample,
                                               const double* columnWeights, const double* scaledRowWeights,
                                               std::size_t count, std::uint16_t* out) {
    AccumulateWeighingLoop<Taps, Channels>(lines, firstSample, columnWeights, scaledRowWeights, count, out);
}

// Whether four-lane pixels have the loop below for this tap count: two taps of a line per vector.
constexpr bool HasFourLaneLoop(int taps, int channels) { return LanesFor(channels) == 4 && taps % 2 == 0; }

// AccumulateWeighing for four-lane pixels, with each column's weights once (not per lane): a line's tap-pair
// weights are made four at a time, as PairWeight makes them (a double product truncated), and then spread
// over the lanes of two taps per vector.
template <int Taps, int Channels>
ORVALE_AVX2_TARGET void AccumulateWeighingFourLanesAvx2(const std::uint16_t* const* lines,
                                                        const std::size_t* firstSample, const double* columnWeights,
                                                        const double* scaledRowWeights, std::size_t count,
                                                        std::uint16_t* out) {
    static_assert(HasFourLaneLoop(Taps, Channels) && Taps <= 6);
    constexpr int kVectors = Taps / 2;
    const __m256i spread[3] = {_mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                               _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5)};
    for (std::size_t i = 0; i < count; ++i, out += Channels, columnWeights += Taps) {
        __m256i sums[kVectors];
        for (__m256i& sum : sums)
            sum = _mm256_setzero_si256();
        for (int ty = 0; ty < Taps; ++ty) {
            __m256i pairs;
            if constexpr (Taps == 2) {
                pairs = _mm256_zextsi128_si256(
                    _mm_cvttpd_epi32(_mm_mul_pd(_mm_set1_pd(scaledRowWeights[ty]), _mm_loadu_pd(columnWeights))));
            } else {
                const __m256d rowWeight = _mm256_set1_pd(scaledRowWeights[ty]);
                const __m128i first = _mm256_cvttpd_epi32(_mm256_mul_pd(rowWeight, _mm256_loadu_pd(columnWeights)));
                __m128i second = _mm_setzero_si128();
                if constexpr (Taps == 6)
                    second = _mm_cvttpd_epi32(
                        _mm_mul_pd(_mm256_castpd256_pd128(rowWeight), _mm_loadu_pd(columnWeights + 4)));
                pairs = _mm256_set_m128i(second, first);
            }
            const std::uint16_t* in = lines[ty] + firstSample[i];
            for (int v = 0; v < kVectors; ++v) {
                const __m256i samples =
                    _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * v)));
                const __m256i weights = _mm256_permutevar8x32_epi32(pairs, spread[v]);
                sums[v] = _mm256_add_epi32(sums[v], _mm256_mullo_epi32(weights, samples));
            }
        }
        for (int v = 1; v < kVectors; ++v)
            sums[0] = _mm256_add_epi32(sums[0], sums[v]);
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                        _mm_add_epi32(_mm256_castsi256_si128(sums[0]), _mm256_extracti128_si256(sums[0], 1)));
        for (int c = 0; c < Channels; ++c)
            out[c] = SampleFromSum(lanes[c]);
    }
}
#endif

#if defined(ORVALE_AVX2_CODE)
template <int Taps, int Channels>
constexpr RowInterpolator::Accumulators AccumulatorsAvx2() {
    if constexpr (HasFourLaneLoop(Taps, Channels))
        return {&AccumulateAvx2<Taps, Channels>, &AccumulateWeighingFourLanesAvx2<Taps, Channels>, 1};
    else
        return {&AccumulateAvx2<Taps, Channels>, &AccumulateWeighingAvx2<Taps, Channels>, LanesFor(Channels)};
}
#endif

template <bool Avx2, int Taps, std::size_t... ChannelIndex>
constexpr auto AccumulatorsFor(std::index_sequence<ChannelIndex...>) {
#if defined(ORVALE_AVX2_CODE)
    if constexpr (Avx2)
        return std::array{AccumulatorsAvx2<Taps, static_cast<int>(ChannelIndex) + 1>()...};
    else
#endif
        return std::array{RowInterpolator::Accumulators{&Accumulate<Taps, static_cast<int>(ChannelIndex) + 1>,
                                                        &AccumulateWeighing<Taps, static_cast<int>(ChannelIndex) + 1>,
                                                        LanesFor(ChannelIndex + 1)}...};
}

template <bool Avx2, std::size_t... TapIndex>
constexpr auto MakeAccumulators(std::index_sequence<TapIndex...>) {
    return std::array{AccumulatorsFor<Avx2, static_cast<int>(TapIndex) + 1>(std::make_index_sequence<4>{})...};
}

// The loops for 1 to kMaxTaps taps and 1 to 4 channels, indexed [taps - 1][channels - 1].
constexpr auto kAccumulators = MakeAccumulators<false>(std::make_index_sequence<kMaxTaps>{});
#if defined(ORVALE_AVX2_CODE)
constexpr auto kAccumulatorsAvx2 = MakeAccumulators<true>(std::make_index_sequence<kMaxTaps>{});
#endif

// The loops of a run's tap and channel count, in the version for this processor.
RowInterpolator::Accumulators AccumulatorsOf(std::int32_t taps, std::uint32_t channels) {
    const auto t = static_cast<std::size_t>(taps - 1);
#if defined(ORVALE_AVX2_CODE)
    if (ProcessorHasAvx2())
        return kAccumulatorsAvx2[t][channels - 1];
#endif
    return kAccumulators[t][channels - 1];
}

}  // namespace

bool RowInterpolatorHandles(std::uint32_t channels) { return channels >= 1 && channels <= 4; }

RowInterpolator::RowInterpolator(const InterpolationRun& run, unsigned threads)
    : m_run(run),
      m_taps(run.geometry.taps),
      m_lanes(LanesFor(run.channels)),
      m_accumulators(AccumulatorsOf(m_taps, run.channels)),
      m_plan(MakeColumnPlan(run, m_lanes, m_accumulators.columnWeightCopies)),
      m_window(run.source, run.geometry, run.channels, m_lanes, threads),
      m_weightStride(static_cast<std::size_t>(m_taps) * m_taps * m_lanes),
      m_scratch(threads) {
    if (!m_plan.laneWeights.empty())
        return;
    for (Scratch& s : m_scratch) {
        s.weights.resize(m_plan.fractions * m_weightStride);
        s.columnWeights.resize(kGroupColumns);
    }
}

// Few fractions (integer scale factors have a handful) keep their tap-pair weights in a table per row; with
// more, each column carries its own weights, each repeated as often as the loop that weighs on the way takes
// it.
RowInterpolator::ColumnPlan RowInterpolator::MakeColumnPlan(const InterpolationRun& run, std::uint32_t lanes,
                                                            std::uint32_t copies) {
    const ResampleGeometry& g = run.geometry;
    constexpr std::uint32_t kUnseen = ~std::uint32_t{0};
    std::vector<std::uint32_t> indexOfFraction(static_cast<std::size_t>(kPositionOne), kUnseen);
    ColumnPlan plan;
    const auto width = static_cast<std::size_t>(g.targetWidth);
    const auto taps = static_cast<std::size_t>(g.taps);
    plan.firstSample.resize(width);
    plan.fraction.resize(width);
    for (std::size_t x = 0; x < width; ++x) {
        plan.firstSample[x] = std::size_t{g.BandColumn(static_cast<std::int64_t>(x))} * lanes;
        std::uint32_t& index = indexOfFraction[g.columns.Fraction(static_cast<std::int64_t>(x))];
        if (index == kUnseen) {
            index = plan.fractions++;
            plan.weights.resize(std::size_t{plan.fractions} * taps);
            run.ComputeColumnWeights(static_cast<std::int64_t>(x), plan.weights.data() + std::size_t{index} * taps);
        }
        plan.fraction[x] = index;
    }
    if (plan.fractions <= kMaxTabledFractions)
        return plan;
    plan.laneWeights.resize(width * taps * copies);
    double* out = plan.laneWeights.data();
    for (std::size_t x = 0; x < width; ++x)
        for (std::size_t t = 0; t < taps; ++t)
            out = std::fill_n(out, copies, plan.weights[plan.fraction[x] * taps + t]);
    return plan;
}

std::size_t RowInterpolator::GetLineBytesPerRow() const {
    // Rows more than a pixel apart still read at most their own taps' lines.
    const std::int64_t lines = std::min<std::int64_t>(m_taps, m_run.geometry.rows.step / kPositionOne + 1);
    return static_cast<std::size_t>(lines) * m_run.geometry.bandWidth * m_lanes * sizeof(std::uint16_t);
}

bool RowInterpolator::ComputeRow(std::int64_t row, unsigned worker, std::uint16_t* out,
                                 const RowBandRunner::StopCheck& stop) {
    const std::uint16_t* const* lines = m_window.EnsureTapLines(row, worker);
    double rowWeights[kMaxTaps];
    m_run.ComputeRowWeights(row, rowWeights);
    for (std::int32_t t = 0; t < m_taps; ++t)
        rowWeights[t] = ScaleRowWeight(rowWeights[t]);
    const std::int64_t width = m_run.geometry.targetWidth;
    if (!m_plan.laneWeights.empty()) {
        const std::size_t columnStride = static_cast<std::size_t>(m_taps) * m_accumulators.columnWeightCopies;
        for (std::int64_t first = 0; first < width; first += kGroupColumns) {
            if (stop.ShouldStop())
                return false;
            const auto at = static_cast<std::size_t>(first);
            m_accumulators.weighing(
                lines, m_plan.firstSample.data() + at, m_plan.laneWeights.data() + at * columnStride, rowWeights,
                static_cast<std::size_t>(std::min(kGroupColumns, width - first)), out + at * m_run.channels);
        }
        return true;
    }
    Scratch& scratch = m_scratch[worker];
    for (std::uint32_t f = 0; f < m_plan.fractions; ++f)
        ExpandPairWeights(rowWeights, f, scratch.weights.data() + f * m_weightStride);
    for (std::int64_t first = 0; first < width; first += kGroupColumns) {
        if (stop.ShouldStop())
            return false;
        const auto at = static_cast<std::size_t>(first);
        const std::size_t count = static_cast<std::size_t>(std::min(kGroupColumns, width - first));
        for (std::size_t i = 0; i < count; ++i)
            scratch.columnWeights[i] = scratch.weights.data() + m_plan.fraction[at + i] * m_weightStride;
        m_accumulators.tabled(lines, m_plan.firstSample.data() + at, scratch.columnWeights.data(), count,
                              out + at * m_run.channels);
    }
    return true;
}

// The tap-pair weights of one fraction for a row, each repeated for every lane.
void RowInterpolator::ExpandPairWeights(const double* scaledRowWeights, std::uint32_t fraction,
                                        std::int32_t* out) const {
    const double* columnWeights = m_plan.weights.data() + std::size_t{fraction} * m_taps;
    for (std::int32_t ty = 0; ty < m_taps; ++ty)
        for (std::int32_t tx = 0; tx < m_taps; ++tx)
            out = std::fill_n(out, m_lanes, PairWeight(scaledRowWeights[ty], columnWeights[tx]));
}
