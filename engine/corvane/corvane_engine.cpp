#include "engine/corvane/corvane_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/corvane/corvane_reduced_source.h"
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

// Artificial detail is grain of colour: an opaque picture stays opaque.
std::uint32_t DetailMask(std::uint32_t channelMask, std::int32_t alphaChannel) {
    if (alphaChannel < 0 || alphaChannel >= kCorvaneLanes)
        return channelMask;
    CorvanePixel bytes;
    std::memcpy(bytes.data(), &channelMask, sizeof channelMask);
    bytes[static_cast<std::size_t>(alphaChannel)] = 0;
    std::uint32_t mask;
    std::memcpy(&mask, bytes.data(), sizeof mask);
    return mask;
}

bool IsUsableSourceValue(float value) { return std::isfinite(value) && std::abs(value) < kLargestSourceCoordinate; }

// The strip over what the engine samples: the reduced source where the target reduces.
CorvaneStripSize StripSizeFor(const CorvaneParams& params) {
    const FloatRect sampled = CorvaneReducedSource::SampledRect(params.sourceRect, params.targetRect);
    return CorvaneStripSizeFor(sampled.width, sampled.height);
}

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
    : m_params(params),
      m_tables(CurrentCorvaneTables()),
      m_channels(std::clamp(params.channels, 1, kCorvaneLanes)),
      m_channelMask(ChannelMask(m_channels)),
      m_detailMask(DetailMask(m_channelMask, params.alphaChannel)),
      m_alphaChannel(params.alphaChannel >= 0 && params.alphaChannel < m_channels ? params.alphaChannel : -1),
      m_lanes(m_channels == 1 ? 1 : kCorvaneLanes),
      m_detail(params.detail),
      m_antiAlias(params.antiAlias),
      m_scalarReference(params.scalarReference),
      m_stripWidth(StripSizeFor(params).width),
      m_stripHeight(StripSizeFor(params).height),
      // So far above any row that the first ProcessStrip reads the whole strip.
      m_stripTop(-2 * kStripMargin - m_stripHeight),
      m_phases(CorvanePhaseShiftFor(params.sourceRect.width, params.sourceRect.height, params.targetRect.width,
                                    params.targetRect.height)),
      m_weights(params.gradientWeight, params.laplaceWeight, params.windowFalloff),
      m_planeMin(m_stripWidth, m_stripHeight),
      m_planeMax(m_stripWidth, m_stripHeight),
      m_planeEdge(m_stripWidth, m_stripHeight),
      m_planeSource(m_stripWidth, m_stripHeight),
      m_samplePlane(&m_planeSource) {
    if (m_antiAlias) {
        m_planeAntiAliased = CorvanePixelPlane(m_stripWidth, m_stripHeight);
        m_samplePlane = &m_planeAntiAliased;
    }
    if (m_detail != 0) {
        for (int level = 0; level < kDetailLevels; ++level)
            m_detailLevels[static_cast<std::size_t>(level)] =
                CorvanePixelPlane(m_stripWidth >> (level + 1), m_stripHeight >> (level + 1));
    }
    if (CorvaneReducedSource::IsNeededFor(params.sourceRect, params.targetRect))
        m_reduced = std::make_unique<CorvaneReducedSource>(params);
    m_phases.SetScalarReference(m_scalarReference);
    m_workers = std::make_unique<CorvaneWorkers>(threads);
}

CorvaneEngine::~CorvaneEngine() = default;

std::int32_t CorvaneEngine::FloorToInt(float value) { return FloorToInt32(value); }

unsigned CorvaneEngine::Threads() const { return m_workers->Threads(); }

bool CorvaneEngine::ShouldStop(unsigned worker) {
    if (m_status.load(std::memory_order_relaxed) != 0)
        return true;
    if (worker == 0 && m_params.TestAbort()) {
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
    const FloatRect source = CorvaneReducedSource::SampledRect(m_params.sourceRect, m_params.targetRect);
    const std::int32_t width = m_params.targetRect.width;
    const std::int32_t height = m_params.targetRect.height;
    m_regionLeft = FloorToInt(source.x) - kStripMargin;
    m_regionTop = FloorToInt(source.y) - kStripMargin;
    m_regionHeight = FloorToInt(static_cast<float>(source.height + 2.0 * kStripMargin));
    m_status = 0;
    if (static_cast<float>(width) < m_params.sourceRect.width)
        mode = CorvaneMode::kCubic;
    if (m_reduced)
        m_reduced->SetRegion(m_regionLeft, m_regionTop, m_stripWidth, m_regionHeight);
    else
        m_params.SetRegion(m_regionLeft, m_regionTop, m_stripWidth, m_regionHeight);
    m_xAxis.emplace(source.x, source.width, width, PhaseShift());
    m_yAxis.emplace(source.y, source.height, height, PhaseShift());
    m_noiseScaleX = static_cast<std::int64_t>(static_cast<double>(width) / m_params.sourceRect.width);
    m_noiseScaleY = static_cast<std::int64_t>(static_cast<double>(height) / m_params.sourceRect.height);
    // Without noise in either direction the detail adds nothing, and its pyramid is not needed.
    const bool withDetail = m_detail != 0 && (m_noiseScaleX != 0 || m_noiseScaleY != 0);
    ChooseSampler(mode, withDetail);
    const std::uint32_t flags = withDetail ? StripFlagsFor(mode) : StripFlagsFor(mode) & ~kStripDetail;

    MakeSpanCaches(withDetail);
    m_params.firstRow = std::clamp(m_params.firstRow, 0, height);
    m_params.pixelsDone = static_cast<std::uint64_t>(m_params.firstRow) * static_cast<std::uint64_t>(width);
    m_params.pixelsTotal = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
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
        (NoiseU(m_xAxis->At(m_params.targetRect.width - 1)) - NoiseU(m_xAxis->At(0))) >> kQ14Shift;
    m_spanCaches.clear();
    for (unsigned worker = 0; worker < Threads(); ++worker) {
        auto cache = std::make_unique<CorvaneSpanCache>();
        for (CorvaneDetailCache& level : cache->detail)
            level.SetScalarReference(m_scalarReference);
        if (withDetail) {
            for (CorvaneNoiseRow& noise : cache->noise)
                noise.Reserve(static_cast<std::size_t>(rowLattice) + 3);
        }
        m_spanCaches.push_back(std::move(cache));
    }
}

std::int32_t CorvaneEngine::SourceRowOf(std::int32_t row) const {
    return static_cast<std::int32_t>(m_yAxis->At(row) >> PhaseShift());
}

// The reference order: each row computed, pixel by pixel, and handed on before the next.
void CorvaneEngine::RunRowByRow(std::uint32_t flags, std::uint8_t* line) {
    const std::int32_t width = m_params.targetRect.width;
    std::int32_t row = m_params.firstRow;
    for (; row < m_params.targetRect.height; ++row) {
        const std::int32_t sourceRow = SourceRowOf(row);
        ProcessStrip(sourceRow - kStripMargin, sourceRow + kStripMargin, flags);
        if (Status() != 0)
            break;
        (this->*m_sampler)(m_yAxis->At(row), 0, width, line, 0);
        m_params.pixelsDone.fetch_add(static_cast<std::uint64_t>(width), std::memory_order_relaxed);
        if (Status() != 0)
            break;
        if (!m_params.WriteOutputLine(row, line)) {
            Stop();
            break;
        }
    }
    m_params.firstRow = row;
}

// Rows that share a strip position form a batch, computed by every thread while the calling thread hands
// the batch before it on; between the two the threads prepare the batch's hand-over together.
void CorvaneEngine::RunInBatches(std::uint32_t flags) {
    const auto rowBytes = static_cast<std::size_t>(m_params.targetRect.width) * kCorvaneLanes;
    const auto batchRows = static_cast<std::int32_t>(
        std::clamp<std::size_t>(kBatchBytes / rowBytes, 1, static_cast<std::size_t>(m_params.targetRect.height)));
    const auto bufferBytes = CheckedMultiply(rowBytes, batchRows);
    if (!bufferBytes)
        throw std::bad_alloc();
    std::vector<std::uint8_t> buffers[2] = {std::vector<std::uint8_t>(*bufferBytes),
                                            std::vector<std::uint8_t>(*bufferBytes)};
    std::int32_t written = m_params.firstRow;
    Batch pending{written, written, nullptr, rowBytes, 0};
    for (std::int32_t row = written; row < m_params.targetRect.height; row = pending.end) {
        const std::int32_t sourceRow = SourceRowOf(row);
        ProcessStrip(sourceRow - kStripMargin, sourceRow + kStripMargin, flags);
        if (Status() != 0)
            break;
        std::uint8_t* rows = pending.rows == buffers[0].data() ? buffers[1].data() : buffers[0].data();
        const std::int32_t end = BatchEnd(row, batchRows);
        const std::int32_t width = m_params.targetRect.width;
        const bool wholeRows = end - row >= kWholeRowsPerThread * static_cast<std::int32_t>(Threads());
        const Batch current{row, end, rows, rowBytes, wholeRows ? width : kSpanPixels};
        auto computeItem = [this, &current](std::size_t item, unsigned worker) {
            ComputeBatchItem(current, item, worker);
        };
        const auto spans = static_cast<std::size_t>((width + current.spanPixels - 1) / current.spanPixels);
        m_workers->Start(static_cast<std::size_t>(current.end - current.first) * spans, computeItem);
        written = DeliverBatch(pending);
        m_workers->Finish();
        if (Status() != 0)
            break;
        m_params.PrepareOutputLines(current.first, current.end, current.rows, rowBytes, *m_workers);
        pending = current;
    }
    if (Status() == 0)
        written = DeliverBatch(pending);
    m_params.firstRow = written;
}

// The rows from first on that the strip serves without moving, at most rowLimit of them.
std::int32_t CorvaneEngine::BatchEnd(std::int32_t first, std::int32_t rowLimit) const {
    const std::int32_t limit = first + std::min(rowLimit, m_params.targetRect.height - first);
    std::int32_t end = first + 1;
    while (end < limit && m_stripTop + m_stripHeight > SourceRowOf(end) + kStripMargin)
        ++end;
    return end;
}

void CorvaneEngine::ComputeBatchItem(const Batch& batch, std::size_t item, unsigned worker) {
    const std::int32_t width = m_params.targetRect.width;
    const auto spans = static_cast<std::size_t>((width + batch.spanPixels - 1) / batch.spanPixels);
    const auto rowIndex = static_cast<std::int32_t>(item / spans);
    const auto first = static_cast<std::int32_t>(item % spans) * batch.spanPixels;
    const std::int32_t end = std::min(first + batch.spanPixels, width);
    std::uint8_t* out = batch.rows + static_cast<std::size_t>(rowIndex) * batch.rowBytes;
    if ((this->*m_sampler)(m_yAxis->At(batch.first + rowIndex), first, end, out, worker))
        m_params.pixelsDone.fetch_add(static_cast<std::uint64_t>(end - first), std::memory_order_relaxed);
}

// Hands the batch's rows on; returns the row at which the output stands afterwards: the batch's end, or the
// row whose hand-over asked to stop.
std::int32_t CorvaneEngine::DeliverBatch(const Batch& batch) {
    for (std::int32_t row = batch.first; row < batch.end; ++row) {
        if (!m_params.WriteOutputLine(row, batch.rows + static_cast<std::size_t>(row - batch.first) * batch.rowBytes)) {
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
