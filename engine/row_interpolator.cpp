#include "engine/row_interpolator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/vector_clones.h"

namespace {

// Output columns handled together: their weights stay in the first-level cache, and an abort is noticed
// after each group, well within a row.
constexpr std::int64_t kGroupColumns = 32;
// Up to this many distinct column fractions (integer scale factors have a handful), a row builds each
// fraction's weights once; beyond it, each group of columns builds its own.
constexpr std::uint32_t kMaxSharedFractions = kGroupColumns;

// Three channels get a fourth, zero lane so that every pixel is one vector.
constexpr std::uint32_t LanesFor(std::uint32_t channels) { return channels == 3 ? 4 : channels; }

// Sums the taps of `count` output pixels. weights[i] holds pixel i's tap-pair weights line by line, each
// repeated for every lane, so that one pixel's taps on one line are one run of multiply-adds over
// consecutive samples; the runs of all lines add up sample by sample, and the lanes of each channel are
// added last.
template <int Taps, int Channels>
ORVALE_VECTOR_CLONES void Accumulate(const std::uint16_t* const* lines, const std::size_t* firstSample,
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
        for (int c = 0; c < Channels; ++c) {
            std::int32_t sum = 0;
            for (int tx = 0; tx < Taps; ++tx)
                sum += sums[tx * kLanes + c];
            out[c] = SampleFromSum(sum);
        }
    }
}

template <int Taps, std::size_t... ChannelIndex>
constexpr std::array<RowInterpolator::AccumulateFn, sizeof...(ChannelIndex)> AccumulatorsFor(
    std::index_sequence<ChannelIndex...>) {
    return {&Accumulate<Taps, static_cast<int>(ChannelIndex) + 1>...};
}

template <std::size_t... TapIndex>
constexpr auto MakeAccumulators(std::index_sequence<TapIndex...>) {
    return std::array{AccumulatorsFor<static_cast<int>(TapIndex) + 1>(std::make_index_sequence<4>{})...};
}

// The loops for 1 to kMaxTaps taps and 1 to 4 channels, indexed [taps - 1][channels - 1].
constexpr auto kAccumulators = MakeAccumulators(std::make_index_sequence<kMaxTaps>{});

}  // namespace

bool RowInterpolatorHandles(std::uint32_t channels) { return channels >= 1 && channels <= 4; }

RowInterpolator::RowInterpolator(const InterpolationRun& run, unsigned threads)
    : run_(run), taps_(run.geometry.taps), lanes_(LanesFor(run.channels)), plan_(MakeColumnPlan(run, lanes_)),
      window_(run.source, run.geometry, run.channels, lanes_),
      accumulate_(kAccumulators[static_cast<std::size_t>(taps_ - 1)][run.channels - 1]),
      sharedFractions_(plan_.fractions <= kMaxSharedFractions),
      weightStride_(static_cast<std::size_t>(taps_) * taps_ * lanes_), scratch_(threads) {
    const std::size_t tables = sharedFractions_ ? plan_.fractions : kGroupColumns;
    for (Scratch& s : scratch_) {
        s.weights.resize(tables * weightStride_);
        s.columnWeights.resize(kGroupColumns);
    }
}

RowInterpolator::ColumnPlan RowInterpolator::MakeColumnPlan(const InterpolationRun& run, std::uint32_t lanes) {
    const ResampleGeometry& g = run.geometry;
    constexpr std::uint32_t kUnseen = ~std::uint32_t{0};
    std::vector<std::uint32_t> indexOfFraction(static_cast<std::size_t>(kPositionOne), kUnseen);
    ColumnPlan plan;
    plan.firstSample.resize(static_cast<std::size_t>(g.targetWidth));
    plan.fraction.resize(static_cast<std::size_t>(g.targetWidth));
    for (std::int64_t x = 0; x < g.targetWidth; ++x) {
        plan.firstSample[static_cast<std::size_t>(x)] = std::size_t{g.BandColumn(x)} * lanes;
        std::uint32_t& index = indexOfFraction[g.columns.Fraction(x)];
        if (index == kUnseen) {
            index = plan.fractions++;
            plan.weights.resize(std::size_t{plan.fractions} * g.taps);
            run.ComputeColumnWeights(x, plan.weights.data() + std::size_t{index} * g.taps);
        }
        plan.fraction[static_cast<std::size_t>(x)] = index;
    }
    return plan;
}

std::size_t RowInterpolator::GetLineBytesPerRow() const {
    // Rows more than a pixel apart still read at most their own taps' lines.
    const std::int64_t lines = std::min<std::int64_t>(taps_, run_.geometry.rows.step / kPositionOne + 1);
    return static_cast<std::size_t>(lines) * run_.geometry.bandWidth * lanes_ * sizeof(std::uint16_t);
}

bool RowInterpolator::ComputeRow(std::int64_t row, unsigned worker, std::uint16_t* out,
                                 const RowBandRunner::StopCheck& stop) {
    Scratch& scratch = scratch_[worker];
    double rowWeights[kMaxTaps];
    run_.ComputeRowWeights(row, rowWeights);
    for (std::int32_t t = 0; t < taps_; ++t)
        rowWeights[t] = ScaleRowWeight(rowWeights[t]);
    if (sharedFractions_)
        for (std::uint32_t f = 0; f < plan_.fractions; ++f)
            ExpandPairWeights(rowWeights, f, scratch.weights.data() + f * weightStride_);
    const std::uint16_t* const* lines = window_.TapLines(row);
    const std::int64_t width = run_.geometry.targetWidth;
    for (std::int64_t first = 0; first < width; first += kGroupColumns) {
        if (stop.ShouldStop())
            return false;
        const std::size_t count = static_cast<std::size_t>(std::min(kGroupColumns, width - first));
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t fraction = plan_.fraction[static_cast<std::size_t>(first) + i];
            std::int32_t* weights = scratch.weights.data() + (sharedFractions_ ? fraction : i) * weightStride_;
            if (!sharedFractions_)
                ExpandPairWeights(rowWeights, fraction, weights);
            scratch.columnWeights[i] = weights;
        }
        accumulate_(lines, plan_.firstSample.data() + first, scratch.columnWeights.data(), count,
                    out + static_cast<std::size_t>(first) * run_.channels);
    }
    return true;
}

// The tap-pair weights of one fraction for a row, each repeated for every lane.
void RowInterpolator::ExpandPairWeights(const double* scaledRowWeights, std::uint32_t fraction,
                                        std::int32_t* out) const {
    const double* columnWeights = plan_.weights.data() + std::size_t{fraction} * taps_;
    for (std::int32_t ty = 0; ty < taps_; ++ty)
        for (std::int32_t tx = 0; tx < taps_; ++tx)
            out = std::fill_n(out, lanes_, PairWeight(scaledRowWeights[ty], columnWeights[tx]));
}
