// The plain samplers, the readying of a span's caches, and the loop that fills a span of a target row.
#include <cstring>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_shared_tables.h"

void CorvaneEngine::BeginSpan(std::int64_t y, std::int32_t first, std::int32_t end, bool withDetail,
                              CorvaneSpanCache& cache) const {
    const auto phaseY = static_cast<std::int32_t>(y & phases_.PhaseMask());
    cache.lagrange.Begin(phases_, &CorvanePhaseTables::LagrangeWeights, phaseY);
    cache.bspline.Begin(phases_, &CorvanePhaseTables::BSplineWeights, phaseY);
    cache.lanczos.Begin(phases_, &CorvanePhaseTables::LanczosWeights, phaseY);
    if (!withDetail)
        return;
    const std::int64_t stripY = y - ScaleUp(stripTop_, PhaseShift());
    const std::int64_t firstU = NoiseU(xAxis_->At(first));
    const std::int64_t lastU = NoiseU(xAxis_->At(end - 1));
    for (int level = 0; level < kDetailLevels; ++level) {
        const auto k = static_cast<std::size_t>(level);
        cache.detail[k].Begin(phases_, &CorvanePhaseTables::BSplineWeights,
                              static_cast<std::int32_t>((stripY >> (level + 1)) & phases_.PhaseMask()));
        cache.noise[k].Begin(tables_->gradients, phases_, NoiseV(y) >> level, firstU >> level, lastU >> level);
    }
}

CorvanePixel CorvaneEngine::SampleNearest(std::int64_t x, std::int64_t y, CorvaneSpanCache&) const {
    // Half a source pixel: the nearest pixel's position rounds down.
    const std::int64_t half = PhaseCount() / 2;
    const StripPosition at = Locate(x + half, y + half);
    CorvanePixel out;
    std::memcpy(out.data(), samplePlane_->Pixel(at.column, at.row), out.size());
    return out;
}

CorvanePixel CorvaneEngine::SampleCubic(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    return Convolve2D(*samplePlane_, at.column - 1, at.row - 1, cache.lagrange.At(at.phaseX));
}

CorvanePixel CorvaneEngine::SampleBSpline(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    return Convolve2D(*samplePlane_, at.column - 1, at.row - 1, cache.bspline.At(at.phaseX));
}

CorvanePixel CorvaneEngine::SampleLanczos3(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    return Convolve2D(*samplePlane_, at.column - 2, at.row - 2, cache.lanczos.At(at.phaseX));
}

template <CorvaneEngine::Sampler Sample, bool WithDetail>
bool CorvaneEngine::SampleSpan(std::int64_t y, std::int32_t first, std::int32_t end, std::uint8_t* out,
                               unsigned worker) {
    CorvaneSpanCache& cache = *spanCaches_[worker];
    BeginSpan(y, first, end, WithDetail, cache);
    for (std::int32_t column = first; column < end; ++column) {
        if (ShouldStop(worker))
            return false;
        const std::int64_t x = xAxis_->At(column);
        CorvanePixel pixel = (this->*Sample)(x, y, cache);
        // The scalar reference adds the detail pixel by pixel, the plain order of the sums.
        if (WithDetail && scalarReference_)
            pixel = AddDetail(pixel, x, y, cache);
        std::memcpy(out + std::ptrdiff_t{column} * kCorvaneLanes, pixel.data(), pixel.size());
    }
    if (WithDetail && !scalarReference_)
        AddDetailToSpan(y, first, end, out, cache);
    return true;
}

template <CorvaneEngine::Sampler Sample>
CorvaneEngine::SpanSampler CorvaneEngine::SpanFor(bool withDetail) {
    return withDetail ? &CorvaneEngine::SampleSpan<Sample, true> : &CorvaneEngine::SampleSpan<Sample, false>;
}

void CorvaneEngine::ChooseSampler(CorvaneMode mode, bool withDetail) {
    switch (mode) {
        case CorvaneMode::kNearest: sampler_ = SpanFor<&CorvaneEngine::SampleNearest>(withDetail); break;
        case CorvaneMode::kCubic: sampler_ = SpanFor<&CorvaneEngine::SampleCubic>(withDetail); break;
        case CorvaneMode::kBSpline: sampler_ = SpanFor<&CorvaneEngine::SampleBSpline>(withDetail); break;
        case CorvaneMode::kLanczos3: sampler_ = SpanFor<&CorvaneEngine::SampleLanczos3>(withDetail); break;
        case CorvaneMode::kAdaptive:
#if defined(ORVALE_AVX2_CODE)
            if (ProcessorHasAvx2() && !scalarReference_) {
                sampler_ = withDetail ? &CorvaneEngine::SampleAdaptiveSpanAvx2<true>
                                      : &CorvaneEngine::SampleAdaptiveSpanAvx2<false>;
                break;
            }
#endif
            sampler_ = SpanFor<&CorvaneEngine::SampleAdaptive>(withDetail);
            break;
    }
}
