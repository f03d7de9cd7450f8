// The plain samplers, the readying of a span's caches, and the loop that fills a span of a target row.
#include <cstring>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_shared_tables.h"

// Must run before a span is sampled, because the samplers read their weights from these caches.
// The row phase is the low bits of y, shared by every pixel of the span, so each kernel cache is
// begun once per span at that phase.
void CorvaneEngine::BeginSpan(std::int64_t y, std::int32_t first, std::int32_t end, bool withDetail,
                              CorvaneSpanCache& cache) const {
    const auto phaseY = static_cast<std::int32_t>(y & m_phases.PhaseMask());
    cache.lagrange.Begin(m_phases, &CorvanePhaseTables::LagrangeWeights, phaseY);
    cache.bspline.Begin(m_phases, &CorvanePhaseTables::BSplineWeights, phaseY);
    cache.lanczos.Begin(m_phases, &CorvanePhaseTables::LanczosWeights, phaseY);
    if (!withDetail)
        return;
    // This is y relative to the strip's top in phase units. Detail level L halves it L + 1 times,
    // so level 0 takes its phase from stripY >> 1 and its noise from coordinates shifted by 0.
    const std::int64_t stripY = y - ScaleUp(m_stripTop, PhaseShift());
    const std::int64_t firstU = NoiseU(m_xAxis->At(first));
    const std::int64_t lastU = NoiseU(m_xAxis->At(end - 1));
    for (int level = 0; level < kDetailLevels; ++level) {
        const auto k = static_cast<std::size_t>(level);
        cache.detail[k].Begin(m_phases, &CorvanePhaseTables::BSplineWeights,
                              static_cast<std::int32_t>((stripY >> (level + 1)) & m_phases.PhaseMask()));
        cache.noise[k].Begin(m_tables->gradients, m_phases, NoiseV(y) >> level, firstU >> level, lastU >> level);
    }
}

// Adding half a pixel before Locate rounds to the nearest pixel: with 16 phases, 9/16 past a pixel
// becomes 17/16 and so picks the next one.
CorvanePixel CorvaneEngine::SampleNearest(std::int64_t x, std::int64_t y, CorvaneSpanCache&) const {
    // Half a source pixel: the nearest pixel's position rounds down.
    const std::int64_t half = PhaseCount() / 2;
    const StripPosition at = Locate(x + half, y + half);
    CorvanePixel out;
    std::memcpy(out.data(), m_samplePlane->Pixel(at.column, at.row), out.size());
    return out;
}

CorvanePixel CorvaneEngine::SampleCubic(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    // The 2D convolution starts one pixel before the located one, taking the column weights at
    // that position's phase.
    const StripPosition at = Locate(x, y);
    return Convolve2D(*m_samplePlane, at.column - 1, at.row - 1, cache.lagrange.At(at.phaseX));
}

CorvanePixel CorvaneEngine::SampleBSpline(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    return Convolve2D(*m_samplePlane, at.column - 1, at.row - 1, cache.bspline.At(at.phaseX));
}

CorvanePixel CorvaneEngine::SampleLanczos3(std::int64_t x, std::int64_t y, CorvaneSpanCache& cache) const {
    const StripPosition at = Locate(x, y);
    // Lanczos-3 starts two pixels back, one further than the cubic kernels.
    return Convolve2D(*m_samplePlane, at.column - 2, at.row - 2, cache.lanczos.At(at.phaseX));
}

// Fills columns first to end - 1 of out, which is indexed from column 0. A stop request is checked
// before each pixel; on a stop it returns false with the rest of the span unwritten and no detail
// added.
template <CorvaneEngine::Sampler Sample, bool WithDetail>
bool CorvaneEngine::SampleSpan(std::int64_t y, std::int32_t first, std::int32_t end, std::uint8_t* out,
                               unsigned worker) {
    CorvaneSpanCache& cache = *m_spanCaches[worker];
    BeginSpan(y, first, end, WithDetail, cache);
    for (std::int32_t column = first; column < end; ++column) {
        if (ShouldStop(worker))
            return false;
        const std::int64_t x = m_xAxis->At(column);
        CorvanePixel pixel = (this->*Sample)(x, y, cache);
        // The scalar reference adds the detail pixel by pixel, the plain order of the sums.
        if (WithDetail && m_scalarReference)
            pixel = AddDetail(pixel, x, y, cache);
        std::memcpy(out + std::ptrdiff_t{column} * kCorvaneLanes, pixel.data(), pixel.size());
    }
    // Outside the scalar reference, the detail is added over the whole span in one pass after
    // sampling.
    if (WithDetail && !m_scalarReference)
        AddDetailToSpan(y, first, end, out, cache);
    return true;
}

template <CorvaneEngine::Sampler Sample>
CorvaneEngine::SpanSampler CorvaneEngine::SpanFor(bool withDetail) {
    // Maps the runtime detail flag to one of the two compiled instantiations.
    return withDetail ? &CorvaneEngine::SampleSpan<Sample, true> : &CorvaneEngine::SampleSpan<Sample, false>;
}

void CorvaneEngine::ChooseSampler(CorvaneMode mode, bool withDetail) {
    switch (mode) {
        case CorvaneMode::kNearest: m_sampler = SpanFor<&CorvaneEngine::SampleNearest>(withDetail); break;
        case CorvaneMode::kCubic: m_sampler = SpanFor<&CorvaneEngine::SampleCubic>(withDetail); break;
        case CorvaneMode::kBSpline: m_sampler = SpanFor<&CorvaneEngine::SampleBSpline>(withDetail); break;
        case CorvaneMode::kLanczos3: m_sampler = SpanFor<&CorvaneEngine::SampleLanczos3>(withDetail); break;
        // The AVX2 span is taken only when it is compiled in, the processor has AVX2 and the
        // scalar reference is off; otherwise the scalar adaptive sampler is used.
        case CorvaneMode::kAdaptive:
#if defined(ORVALE_AVX2_CODE)
            if (ProcessorHasAvx2() && !m_scalarReference) {
                m_sampler = withDetail ? &CorvaneEngine::SampleAdaptiveSpanAvx2<true>
                                       : &CorvaneEngine::SampleAdaptiveSpanAvx2<false>;
                break;
            }
#endif
            m_sampler = SpanFor<&CorvaneEngine::SampleAdaptive>(withDetail);
            break;
    }
}
