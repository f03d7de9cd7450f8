#include "engine/corvane/corvane_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/corvane/corvane_shared_tables.h"
#include "engine/corvane/corvane_strip_geometry.h"
#include "engine/corvane/corvane_workers.h"
#include "foundation/base/memory.h"

namespace {

// Keeps every position derived from the rectangle (margins, rounding, strip sizes) inside 32 bits.
constexpr float kLargestSourceCoordinate = 1 << 30;
// Target pixels one thread computes at a time in a batch of few rows: large enough to be worth handing out,
// small enough that the threads finish the batch together.
constexpr std::int32_t kSpanPixels = 256;
// Rows per thread from which a batch is handed out in whole rows: the weights a thread makes for a span serve
// the whole row then, which matters at scales such as 3.33x, where a row's phases drift through every value.
constexpr std::int32_t kWholeRowsPerThread = 4;
// What each of the two sets of output rows of a batch may take.
constexpr std::size_t kBatchBytes = std::size_t{4} << 20;
// Fewer target pixels than this per thread are not worth a thread.
constexpr std::uint64_t kMinPixelsPerThread = 32768;

std::uint32_t ChannelMask(std::int32_t channels) {
    CorvanePixel bytes{};
    std::fill_n(bytes.begin(), channels, std::uint8_t{0xFF});
    std::uint32_t mask;
    std::memcpy(&mask, bytes.data(), sizeof mask);
    return mask;
}

bool IsUsableSourceValue(float value) { return std::isfinite(value) && std::abs(value) < kLargestSourceCoordinate; }

}  // namespace

struct CorvaneEngine::Batch {
    std::int32_t first = 0;  // target rows [first, end)
    std::int32_t end = 0;
    std::uint8_t* rows = nullptr;
    std::size_t rowBytes = 0;
    std::int32_t spanPixels = 0;  // per item
};

bool CorvaneEngine::CanRun(const CorvaneParams& params) {
    const FloatRect& source = params.sourceRect;
    const bool usableSource = IsUsableSourceValue(source.x) && IsUsableSourceValue(source.y) &&
                              IsUsableSourceValue(source.width) && IsUsableSourceValue(source.height) &&
                              source.width > 0.0f && source.height > 0.0f;
    const bool needsTables = params.detail != 0 || params.antiAlias;
    return usableSource && params.targetRect.width > 0 && params.targetRect.height > 0 &&
           (!needsTables || CurrentCorvaneTables() != nullptr);
}

CorvaneEngine::CorvaneEngine(CorvaneParams& params, unsigned threads)
    : params_(params),
      tables_(CurrentCorvaneTables()),
      channels_(std::clamp(params.channels, 1, kCorvaneLanes)),
      channelMask_(ChannelMask(channels_)),
      lanes_(channels_ == 1 ? 1 : kCorvaneLanes),
      detail_(params.detail),
      antiAlias_(params.antiAlias),
      scalarReference_(params.scalarReference),
      stripWidth_(CorvaneStripSizeFor(params.sourceRect.width, params.sourceRect.height).width),
      stripHeight_(CorvaneStripSizeFor(params.sourceRect.width, params.sourceRect.height).height),
      // So far above any row that the first ProcessStrip reads the whole strip.
      stripTop_(-2 * kStripMargin - stripHeight_),
      phases_(CorvanePhaseShiftFor(params.sourceRect.width, params.sourceRect.height, params.targetRect.width,
                                   params.targetRect.height)),
      weights_(params.gradientWeight, params.laplaceWeight, params.windowFalloff),
      planeMin_(stripWidth_, stripHeight_),
      planeMax_(stripWidth_, stripHeight_),
      planeEdge_(stripWidth_, stripHeight_),
      planeSource_(stripWidth_, stripHeight_),
      samplePlane_(&planeSource_) {
    if (antiAlias_) {
        planeAntiAliased_ = CorvanePixelPlane(stripWidth_, stripHeight_);
        samplePlane_ = &planeAntiAliased_;
    }
    if (detail_ != 0) {
        for (int level = 0; level < kDetailLevels; ++level)
            detailLevels_[static_cast<std::size_t>(level)] =
                CorvanePixelPlane(stripWidth_ >> (level + 1), stripHeight_ >> (level + 1));
    }
    phases_.SetScalarReference(scalarReference_);
    workers_ = std::make_unique<CorvaneWorkers>(threads);
}

CorvaneEngine::~CorvaneEngine() = default;

std::int32_t CorvaneEngine::FloorToInt(float value) { return FloorToInt32(value); }

unsigned CorvaneEngine::Threads() const { return workers_->Threads(); }

bool CorvaneEngine::ShouldStop(unsigned worker) {
    if (status_.load(std::memory_order_relaxed) != 0)
        return true;
    if (worker == 0 && params_.TestAbort()) {
        Stop();
        return true;
    }
    return false;
}

std::uint32_t CorvaneEngine::StripFlagsFor(CorvaneMode mode) {
    const std::uint32_t flags = kStripAntiAlias | kStripDetail;
    return mode == CorvaneMode::kAdaptive ? flags | kStripEdges | kStripMinMax : flags;
}

void CorvaneEngine::Run(CorvaneMode mode) {
    const FloatRect& source = params_.sourceRect;
    const std::int32_t width = params_.targetRect.width;
    const std::int32_t height = params_.targetRect.height;
    regionLeft_ = FloorToInt(source.x) - kStripMargin;
    regionTop_ = FloorToInt(source.y) - kStripMargin;
    regionHeight_ = FloorToInt(static_cast<float>(source.height + 2.0 * kStripMargin));
    status_ = 0;
    if (static_cast<float>(width) < source.width)
        mode = CorvaneMode::kCubic;
    params_.SetRegion(regionLeft_, regionTop_, stripWidth_, regionHeight_);
    xAxis_.emplace(source.x, source.width, width, PhaseShift());
    yAxis_.emplace(source.y, source.height, height, PhaseShift());
    noiseScaleX_ = static_cast<std::int64_t>(static_cast<double>(width) / source.width);
    noiseScaleY_ = static_cast<std::int64_t>(static_cast<double>(height) / source.height);
    // Without noise in either direction the detail adds nothing, and its pyramid is not needed.
    const bool withDetail = detail_ != 0 && (noiseScaleX_ != 0 || noiseScaleY_ != 0);
    ChooseSampler(mode, withDetail);
    const std::uint32_t flags = withDetail ? StripFlagsFor(mode) : StripFlagsFor(mode) & ~kStripDetail;

    MakeSpanCaches(withDetail);
    params_.firstRow = std::clamp(params_.firstRow, 0, height);
    params_.pixelsDone = static_cast<std::uint64_t>(params_.firstRow) * static_cast<std::uint64_t>(width);
    params_.pixelsTotal = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (Threads() == 1) {
        std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * kCorvaneLanes);
        RunRowByRow(flags, line.data());
    } else {
        RunInBatches(flags);
    }
}

// One cache per thread, with room for the noise of a whole row: nothing is allocated once rows are computed.
void CorvaneEngine::MakeSpanCaches(bool withDetail) {
    const std::int64_t rowLattice =
        (NoiseU(xAxis_->At(params_.targetRect.width - 1)) - NoiseU(xAxis_->At(0))) >> kQ14Shift;
    spanCaches_.clear();
    for (unsigned worker = 0; worker < Threads(); ++worker) {
        auto cache = std::make_unique<CorvaneSpanCache>();
        for (CorvaneDetailCache& level : cache->detail)
            level.SetScalarReference(scalarReference_);
        if (withDetail) {
            for (CorvaneNoiseRow& noise : cache->noise)
                noise.Reserve(static_cast<std::size_t>(rowLattice) + 3);
        }
        spanCaches_.push_back(std::move(cache));
    }
}

std::int32_t CorvaneEngine::SourceRowOf(std::int32_t row) const {
    return static_cast<std::int32_t>(yAxis_->At(row) >> PhaseShift());
}

// The reference order: each row computed, pixel by pixel, and handed on before the next.
void CorvaneEngine::RunRowByRow(std::uint32_t flags, std::uint8_t* line) {
    const std::int32_t width = params_.targetRect.width;
    std::int32_t row = params_.firstRow;
    for (; row < params_.targetRect.height; ++row) {
        const std::int32_t sourceRow = SourceRowOf(row);
        ProcessStrip(sourceRow - kStripMargin, sourceRow + kStripMargin, flags);
        if (Status() != 0)
            break;
        (this->*sampler_)(yAxis_->At(row), 0, width, line, 0);
        params_.pixelsDone.fetch_add(static_cast<std::uint64_t>(width), std::memory_order_relaxed);
        if (Status() != 0)
            break;
        if (!params_.WriteOutputLine(row, line)) {
            Stop();
            break;
        }
    }
    params_.firstRow = row;
}

// Rows that share a strip position form a batch, computed by every thread while the calling thread hands
// the batch before it on; between the two the threads prepare the batch's hand-over together.
void CorvaneEngine::RunInBatches(std::uint32_t flags) {
    const auto rowBytes = static_cast<std::size_t>(params_.targetRect.width) * kCorvaneLanes;
    const auto batchRows = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kBatchBytes / rowBytes, 1, static_cast<std::size_t>(params_.targetRect.height)));
    const auto bufferBytes = CheckedMultiply(rowBytes, batchRows);
    if (!bufferBytes)
        throw std::bad_alloc();
    std::vector<std::uint8_t> buffers[2] = {std::vector<std::uint8_t>(*bufferBytes),
                                            std::vector<std::uint8_t>(*bufferBytes)};
    std::int32_t written = params_.firstRow;
    Batch pending{written, written, nullptr, rowBytes, 0};
    for (std::int32_t row = written; row < params_.targetRect.height; row = pending.end) {
        const std::int32_t sourceRow = SourceRowOf(row);
        ProcessStrip(sourceRow - kStripMargin, sourceRow + kStripMargin, flags);
        if (Status() != 0)
            break;
        std::uint8_t* rows = pending.rows == buffers[0].data() ? buffers[1].data() : buffers[0].data();
        const std::int32_t end = BatchEnd(row, batchRows);
        const std::int32_t width = params_.targetRect.width;
        const bool wholeRows = end - row >= kWholeRowsPerThread * static_cast<std::int32_t>(Threads());
        const Batch current{row, end, rows, rowBytes, wholeRows ? width : kSpanPixels};
        auto computeItem = [this, &current](std::size_t item, unsigned worker) {
            ComputeBatchItem(current, item, worker);
        };
        const auto spans = static_cast<std::size_t>((width + current.spanPixels - 1) / current.spanPixels);
        workers_->Start(static_cast<std::size_t>(current.end - current.first) * spans, computeItem);
        written = DeliverBatch(pending);
        workers_->Finish();
        if (Status() != 0)
            break;
        params_.PrepareOutputLines(current.first, current.end, current.rows, rowBytes, *workers_);
        pending = current;
    }
    if (Status() == 0)
        written = DeliverBatch(pending);
    params_.firstRow = written;
}

// The rows from first on that the strip serves without moving, at most rowLimit of them.
std::int32_t CorvaneEngine::BatchEnd(std::int32_t first, std::int32_t rowLimit) const {
    const std::int32_t limit = first + std::min(rowLimit, params_.targetRect.height - first);
    std::int32_t end = first + 1;
    while (end < limit && stripTop_ + stripHeight_ > SourceRowOf(end) + kStripMargin)
        ++end;
    return end;
}

void CorvaneEngine::ComputeBatchItem(const Batch& batch, std::size_t item, unsigned worker) {
    const std::int32_t width = params_.targetRect.width;
    const auto spans = static_cast<std::size_t>((width + batch.spanPixels - 1) / batch.spanPixels);
    const auto rowIndex = static_cast<std::int32_t>(item / spans);
    const auto first = static_cast<std::int32_t>(item % spans) * batch.spanPixels;
    const std::int32_t end = std::min(first + batch.spanPixels, width);
    std::uint8_t* out = batch.rows + static_cast<std::size_t>(rowIndex) * batch.rowBytes;
    if ((this->*sampler_)(yAxis_->At(batch.first + rowIndex), first, end, out, worker))
        params_.pixelsDone.fetch_add(static_cast<std::uint64_t>(end - first), std::memory_order_relaxed);
}

// Hands the batch's rows on; returns the row at which the output stands afterwards: the batch's end, or the
// row whose hand-over asked to stop.
std::int32_t CorvaneEngine::DeliverBatch(const Batch& batch) {
    for (std::int32_t row = batch.first; row < batch.end; ++row) {
        if (!params_.WriteOutputLine(row, batch.rows + static_cast<std::size_t>(row - batch.first) * batch.rowBytes)) {
            Stop();
            return row;
        }
    }
    return batch.end;
}

unsigned DefaultCorvaneThreads(const CorvaneParams& params) {
    const auto targetPixels = static_cast<std::uint64_t>(std::max(params.targetRect.width, 0)) *
                              static_cast<std::uint64_t>(std::max(params.targetRect.height, 0));
    // The anti-aliasing pass searches every source pixel, however small the target: a strong reduction is
    // worth the threads of its source.
    const std::uint64_t sourcePixels =
        params.antiAlias && CorvaneEngine::CanRun(params)
            ? static_cast<std::uint64_t>(params.sourceRect.width) * static_cast<std::uint64_t>(params.sourceRect.height)
            : 0;
    const std::uint64_t pixels = std::max(targetPixels, sourcePixels);
    const auto worthwhile = static_cast<unsigned>(std::min<std::uint64_t>(pixels / kMinPixelsPerThread, 1024));
    return std::clamp(std::min(UsableProcessors(), worthwhile), 1u, 1024u);
}

bool RunCorvaneEngine(CorvaneParams& params, CorvaneMode mode, unsigned threads) {
    if (!CorvaneEngine::CanRun(params))
        return false;
    try {
        CorvaneEngine engine(params, threads);
        engine.Run(mode);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool RunCorvaneEngine(CorvaneParams& params, CorvaneMode mode) {
    return RunCorvaneEngine(params, mode, DefaultCorvaneThreads(params));
}
