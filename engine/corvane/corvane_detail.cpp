// Artificial detail: gradient noise at three octaves, weighted by the local texture at the matching scale
// (a pyramid of the sample plane's local variation with strong edges removed), so that smooth areas and
// strong edges receive little.
#include <algorithm>
#include <cstdlib>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_shared_tables.h"

namespace {

// A texture byte becomes a noise weight of 64 per unit, a quarter of the channels' sum.
constexpr int kTextureScale = 64;
constexpr int kTextureSumShift = 2;
// The noise adds at twice its value.
constexpr std::int32_t kNoiseGain = 2;
// Variation summed over four fine pixels: below this it is texture (kept four times over), from it on an
// edge (dropped).
constexpr std::int32_t kEdgeVariation = 64;
constexpr std::int32_t kVariationScale = 4;

}  // namespace

CorvanePixel CorvaneEngine::AddDetail(CorvanePixel pixel, std::int64_t x, std::int64_t y,
                                      CorvaneSpanCache& cache) const {
    const int shift = PhaseShift();
    const std::int64_t mask = phases_.PhaseMask();
    const std::int64_t noiseU = NoiseU(x);
    const std::int64_t stripX = x - ScaleUp(regionLeft_, shift);
    const std::int64_t stripY = y - ScaleUp(stripTop_, shift);
    std::int64_t offset = 0;
    for (int level = 0; level < kDetailLevels; ++level) {
        const CorvanePixelPlane& plane = detailLevels_[static_cast<std::size_t>(level)];
        // The strip position times the level's width over the strip's: the strip is a multiple of 8 pixels
        // each way and the position lies inside it (not below 0), so this is a shift.
        const std::int64_t levelX = stripX >> (level + 1);
        const std::int64_t levelY = stripY >> (level + 1);
        const CorvanePixel texture = Convolve2D(
            plane, static_cast<std::int32_t>(levelX >> shift) - 1, static_cast<std::int32_t>(levelY >> shift) - 1,
            cache.detail[static_cast<std::size_t>(level)].At(static_cast<std::int32_t>(levelX & mask)));
        std::int32_t weight = 0;
        for (std::int32_t c = 0; c < channels_; ++c)
            weight += texture[static_cast<std::size_t>(c)] * kTextureScale;
        weight >>= kTextureSumShift;
        // Without texture the noise would be multiplied by 0.
        if (weight != 0) {
            const std::int64_t noise = kNoiseGain * cache.noise[static_cast<std::size_t>(level)].At(noiseU >> level);
            offset += (noise * weight) >> kQ14Shift;
        }
    }
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels_); ++c) {
        const std::int64_t value = (std::int64_t{pixel[c]} * kQ14One + detail_ * offset) >> kQ14Shift;
        pixel[c] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
    }
    return pixel;
}

// Noise coordinates: kx (or ky) target pixels per source pixel, in Q14 lattice units.
std::int64_t CorvaneEngine::NoiseU(std::int64_t x) const {
    return ScaleUp(x * noiseScaleX_, kQ14Shift - PhaseShift());
}

std::int64_t CorvaneEngine::NoiseV(std::int64_t y) const {
    return ScaleUp(y * noiseScaleY_, kQ14Shift - PhaseShift());
}

std::int32_t CorvaneEngine::GradientNoise(std::int64_t u, std::int64_t v) const {
    CorvaneNoiseRow row;
    row.Begin(tables_->gradients, phases_, v, u, u);
    return row.At(u);
}

void CorvaneEngine::DetailReduce(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                                 std::int32_t endRow) {
    const std::ptrdiff_t rowBytes = coarse.Stride();
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        const std::uint8_t* top = fine.Row(2 * row);
        const std::uint8_t* bottom = fine.Row(2 * row + 1);
        std::uint8_t* out = coarse.Row(row);
        for (std::ptrdiff_t i = 0; i < rowBytes; ++i) {
            const std::ptrdiff_t f = i + (i & ~std::ptrdiff_t{kCorvaneLanes - 1});
            out[i] = static_cast<std::uint8_t>(
                (top[f] + top[f + kCorvaneLanes] + bottom[f] + bottom[f + kCorvaneLanes]) >> 2);
        }
    }
}

void CorvaneEngine::DetailExpand(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                                 std::int32_t endRow) {
    const std::ptrdiff_t rowBytes = coarse.Stride();
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        const std::uint8_t* top = fine.Row(2 * row);
        const std::uint8_t* bottom = fine.Row(2 * row + 1);
        std::uint8_t* out = coarse.Row(row);
        for (std::ptrdiff_t i = 0; i < rowBytes; ++i) {
            const std::ptrdiff_t f = i + (i & ~std::ptrdiff_t{kCorvaneLanes - 1});
            const std::int32_t c = out[i];
            const std::int32_t variation = std::abs(top[f] - c) + std::abs(top[f + kCorvaneLanes] - c) +
                                           std::abs(bottom[f] - c) + std::abs(bottom[f + kCorvaneLanes] - c);
            out[i] = static_cast<std::uint8_t>(variation < kEdgeVariation ? variation * kVariationScale : 0);
        }
    }
}

// Band b: strip rows 8b to 8b + 7 and the level rows made from them, in the order of the whole-strip passes
// (reduce down the levels, then expand from the coarsest up), each level read before it is overwritten.
void CorvaneEngine::DetailPasses(std::int32_t band) {
    CorvanePixelPlane& level1 = detailLevels_[0];
    CorvanePixelPlane& level2 = detailLevels_[1];
    CorvanePixelPlane& level3 = detailLevels_[2];
    const std::int32_t rows1 = kDetailBandRows / 2;
    const std::int32_t rows2 = kDetailBandRows / 4;
    const std::int32_t rows3 = kDetailBandRows / 8;
    DetailReduce(*samplePlane_, level1, band * rows1, (band + 1) * rows1);
    DetailReduce(level1, level2, band * rows2, (band + 1) * rows2);
    DetailReduce(level2, level3, band * rows3, (band + 1) * rows3);
    DetailExpand(level2, level3, band * rows3, (band + 1) * rows3);
    DetailExpand(level1, level2, band * rows2, (band + 1) * rows2);
    DetailExpand(*samplePlane_, level1, band * rows1, (band + 1) * rows1);
}
