// Artificial detail: gradient noise at three octaves, weighted by the local texture at the matching scale
// (a pyramid of the sample plane's local variation with strong edges removed), so that smooth areas and
// strong edges receive little.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

// Sets every byte of coarse rows [firstRow, endRow) to combine(its value, the same byte of its 2 x 2 fine
// pixels).
template <class Combine>
void CombineFineBlocks(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                       std::int32_t endRow, Combine combine) {
    const std::ptrdiff_t rowBytes = coarse.Stride();
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        const std::uint8_t* top = fine.Row(2 * row);
        const std::uint8_t* bottom = fine.Row(2 * row + 1);
        std::uint8_t* out = coarse.Row(row);
        for (std::ptrdiff_t i = 0; i < rowBytes; ++i) {
            const std::ptrdiff_t f = i + (i & ~std::ptrdiff_t{kCorvaneLanes - 1});
            out[i] = static_cast<std::uint8_t>(
                combine(out[i], top[f], top[f + kCorvaneLanes], bottom[f], bottom[f + kCorvaneLanes]));
        }
    }
}

// Each byte that channelMask keeps plus change (-255 to 255), clamped to 0 .. 255; the other bytes as they are.
CorvanePixel AddToChannels(CorvanePixel pixel, std::int32_t change, std::uint32_t channelMask) {
#if defined(__SSE2__)
    // Saturating byte arithmetic clamps as the scalar loop does; the other bytes change by 0. Both the rise and
    // the fall are applied, one of them 0, so that the sign of the noise costs no branch.
    std::uint32_t bits;
    std::memcpy(&bits, pixel.data(), sizeof bits);
    const auto bytesOf = [channelMask](std::int32_t amount) {
        return _mm_cvtsi32_si128(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(amount) * 0x01010101u & channelMask));
    };
    const __m128i sum =
        _mm_subs_epu8(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<std::int32_t>(bits)), bytesOf(std::max(change, 0))),
                      bytesOf(std::max(-change, 0)));
    bits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
    std::memcpy(pixel.data(), &bits, sizeof bits);
#else
    CorvanePixel kept;
    std::memcpy(kept.data(), &channelMask, sizeof channelMask);
    for (std::size_t c = 0; c < pixel.size(); ++c) {
        if (kept[c] != 0)
            pixel[c] = static_cast<std::uint8_t>(std::clamp(pixel[c] + change, 0, 255));
    }
#endif
    return pixel;
}

// amount / 255 rounded, for amounts of 0 to 255 * 255: the same in the vector loop.
constexpr std::uint32_t ShareOfAlpha(std::uint32_t amount) { return (amount + 128 + ((amount + 128) >> 8)) >> 8; }

// What one level adds to a pixel's offset: the level's noise times the weight of its texture sum.
std::int64_t LevelOffset(std::int32_t texture, std::int32_t noise) {
    const std::int32_t weight = (texture * kTextureScale) >> kTextureSumShift;
    return (kNoiseGain * std::int64_t{noise} * weight) >> kQ14Shift;
}

// Target pixels whose detail is worked out together: their offsets stay on the stack.
constexpr std::int32_t kDetailChunk = 256;

// Where a chunk's pixels take their detail on one level: the row of the top-left texture taps; per pixel the
// column of its top-left tap, its horizontal phase, and its noise cell (the lattice column, counted from the
// noise row's first) and u fraction. Past the chunk's count, up to a whole vector, the last pixel again.
struct LevelPlaces {
    std::int32_t row = 0;
    std::array<std::int32_t, kDetailChunk> columns;
    std::array<std::int32_t, kDetailChunk> phases;
    std::array<std::int32_t, kDetailChunk> noiseColumns;
    std::array<std::int32_t, kDetailChunk> noiseFractions;
};

// Pixels whose sums the vector code takes together.
constexpr std::int32_t kDetailVector = 8;
static_assert(kDetailChunk % kDetailVector == 0);

std::int32_t PaddedCount(std::int32_t count) { return (count + kDetailVector - 1) / kDetailVector * kDetailVector; }

}  // namespace

// Where a chunk's pixels lie, for every level: per pixel (past the count, the last pixel again) its position
// from the strip's left, which is not below 0, and its noise u from uBase, a multiple of 2^16 at or below the
// first pixel's, so not below 0 either. A level's shifts of them then need no sign, and the bits of a level's
// u fraction are those of u.
struct CorvaneChunkPositions {
    std::array<std::int64_t, kDetailChunk> x;
    std::array<std::int64_t, kDetailChunk> u;
    std::int64_t uBase = 0;
    int phaseShift = 0;
    std::int64_t phaseMask = 0;

    static constexpr int kUBaseBits = 16;
    static_assert(kUBaseBits >= kQ14Shift + CorvaneSpanCache::kDetailLevels - 1,
                  "a multiple of 2^kUBaseBits stays whole at every level's lattice");
};

CorvanePixel CorvaneEngine::AddDetail(CorvanePixel pixel, std::int64_t x, std::int64_t y,
                                      CorvaneSpanCache& cache) const {
    const int shift = PhaseShift();
    const std::int64_t mask = m_phases.PhaseMask();
    const std::int64_t noiseU = NoiseU(x);
    const std::int64_t stripX = x - ScaleUp(m_regionLeft, shift);
    const std::int64_t stripY = y - ScaleUp(m_stripTop, shift);
    // What one level adds to the offset; the levels are written out, so that each one's shifts are constants.
    const auto levelOffset = [&](auto level) {
        constexpr int kLevel = decltype(level)::value;
        constexpr auto k = static_cast<std::size_t>(kLevel);
        // The strip position times the level's width over the strip's: the strip is a multiple of 8 pixels
        // each way and the position lies inside it (not below 0), so this is a shift.
        const std::int64_t levelX = stripX >> (kLevel + 1);
        const std::int64_t levelY = stripY >> (kLevel + 1);
        const std::int32_t texture = cache.detail[k].TextureSum(
            m_detailLevels[k], static_cast<std::int32_t>(levelX >> shift) - 1,
            static_cast<std::int32_t>(levelY >> shift) - 1, static_cast<std::int32_t>(levelX & mask), m_channelMask);
        // Without texture the noise would be multiplied by 0.
        if (texture == 0)
            return std::int64_t{0};
        return LevelOffset(texture, cache.noise[k].At(noiseU >> kLevel));
    };
    static_assert(kDetailLevels == 3);
    const std::int64_t offset = levelOffset(std::integral_constant<int, 0>{}) +
                                levelOffset(std::integral_constant<int, 1>{}) +
                                levelOffset(std::integral_constant<int, 2>{});
    if (offset == 0)
        return pixel;
    return AddToChannels(pixel, ShownChange(DetailChange(offset), pixel), m_detailMask);
}

// (value * 2^14 + detail * offset) >> 14 is the value plus (detail * offset) >> 14, the same for every
// channel; beyond 255 either way every value clamps alike.
std::int32_t CorvaneEngine::DetailChange(std::int64_t offset) const {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((std::int64_t{m_detail} * offset) >> kQ14Shift, -255, 255));
}

std::int32_t CorvaneEngine::ShownChange(std::int32_t change, const CorvanePixel& pixel) const {
    if (m_alphaChannel < 0)
        return change;
    const auto share = static_cast<std::int32_t>(
        ShareOfAlpha(static_cast<std::uint32_t>(std::abs(change)) * pixel[static_cast<std::size_t>(m_alphaChannel)]));
    return change < 0 ? -share : share;
}

// AddDetail's sums in another order: level by level along the span, with no branch on a pixel's values, so
// that each pixel's long chain of arithmetic overlaps the next one's instead of waiting behind a mispredicted
// branch.
void CorvaneEngine::AddDetailToSpan(std::int64_t y, std::int32_t first, std::int32_t end, std::uint8_t* out,
                                    CorvaneSpanCache& cache) const {
    static_assert(kDetailLevels == 3);
    std::array<std::int64_t, kDetailChunk> offsets;
    for (std::int32_t chunk = first; chunk < end; chunk += kDetailChunk) {
        const std::int32_t count = std::min(kDetailChunk, end - chunk);
        std::uint8_t* pixels = out + std::ptrdiff_t{chunk} * kCorvaneLanes;
        offsets.fill(0);
#if defined(ORVALE_AVX2_CODE)
        if (ProcessorHasAvx2()) {
            AddDetailOffsetsAvx2(y, chunk, count, offsets.data(), cache);
            ApplyDetailAvx2(offsets.data(), count, pixels);
            continue;
        }
#endif
        AddDetailOffsets(y, chunk, count, offsets.data(), cache);
        ApplyDetail(offsets.data(), 0, count, pixels);
    }
}

void CorvaneEngine::ApplyDetail(const std::int64_t* offsets, std::int32_t first, std::int32_t end,
                                std::uint8_t* pixels) const {
    for (std::int32_t i = first; i < end; ++i) {
        std::uint8_t* pixel = pixels + std::ptrdiff_t{i} * kCorvaneLanes;
        CorvanePixel value;
        std::memcpy(value.data(), pixel, value.size());
        value = AddToChannels(value, ShownChange(DetailChange(offsets[i]), value), m_detailMask);
        std::memcpy(pixel, value.data(), value.size());
    }
}

#if defined(ORVALE_AVX2_CODE)
namespace {

// The low halves of two vectors of four 64-bit values, in order.
ORVALE_AVX2_TARGET __m256i LowHalvesInOrder(__m256i low, __m256i high) {
    const __m256 halves = _mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high), 0x88);
    return _mm256_permute4x64_epi64(_mm256_castps_si256(halves), 0xD8);
}

// DetailChange of four offsets (each within 32 bits, as three levels' offsets are) in 32-bit lanes; the
// product is clamped before it is shifted, to the values that shift to -255 and 255, so that it fits 32 bits.
ORVALE_AVX2_TARGET __m256i DetailChanges(__m256i offsets, __m256i detail) {
    const __m256i product = _mm256_mul_epi32(offsets, detail);
    const __m256i lowest = _mm256_set1_epi64x(-255 * std::int64_t{kQ14One});
    const __m256i highest = _mm256_set1_epi64x(256 * std::int64_t{kQ14One} - 1);
    const __m256i raised = _mm256_blendv_epi8(product, lowest, _mm256_cmpgt_epi64(lowest, product));
    return _mm256_blendv_epi8(raised, highest, _mm256_cmpgt_epi64(raised, highest));
}

// ShareOfAlpha of amounts times alphas (0 to 255 each, a 32-bit lane each).
ORVALE_AVX2_TARGET __m256i ShareOfAlphas(__m256i amounts, __m256i alphas) {
    const __m256i raised = _mm256_add_epi32(_mm256_mullo_epi32(amounts, alphas), _mm256_set1_epi32(128));
    return _mm256_srli_epi32(_mm256_add_epi32(raised, _mm256_srli_epi32(raised, 8)), 8);
}

// Each pixel's amount (0 to 255, a 32-bit lane each) in every byte that channelMask keeps.
ORVALE_AVX2_TARGET __m256i ChannelBytes(__m256i amounts, __m256i channelMask) {
    return _mm256_and_si256(_mm256_mullo_epi32(amounts, _mm256_set1_epi32(0x01010101)), channelMask);
}

}  // namespace

// ApplyDetail eight pixels at a time, the last few one by one.
ORVALE_AVX2_TARGET void CorvaneEngine::ApplyDetailAvx2(const std::int64_t* offsets, std::int32_t count,
                                                       std::uint8_t* pixels) const {
    const __m256i detail = _mm256_set1_epi64x(m_detail);
    const __m256i channelMask = _mm256_set1_epi32(static_cast<std::int32_t>(m_detailMask));
    const __m128i alphaShift = _mm_cvtsi32_si128(8 * std::max(m_alphaChannel, 0));
    const std::int32_t whole = count / kDetailVector * kDetailVector;
    for (std::int32_t i = 0; i < whole; i += kDetailVector) {
        const __m256i low = DetailChanges(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + i)), detail);
        const __m256i high =
            DetailChanges(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + i + 4)), detail);
        // Both products now lie within 32 bits: their low halves, shifted down.
        const __m256i changes = _mm256_srai_epi32(LowHalvesInOrder(low, high), kQ14Shift);
        __m256i* at = reinterpret_cast<__m256i*>(pixels + std::ptrdiff_t{i} * kCorvaneLanes);
        const __m256i values = _mm256_loadu_si256(at);
        __m256i rise = _mm256_max_epi32(changes, _mm256_setzero_si256());
        __m256i fall = _mm256_max_epi32(_mm256_sub_epi32(_mm256_setzero_si256(), changes), _mm256_setzero_si256());
        if (m_alphaChannel >= 0) {
            const __m256i alphas = _mm256_and_si256(_mm256_srl_epi32(values, alphaShift), _mm256_set1_epi32(0xFF));
            rise = ShareOfAlphas(rise, alphas);
            fall = ShareOfAlphas(fall, alphas);
        }
        _mm256_storeu_si256(at, _mm256_subs_epu8(_mm256_adds_epu8(values, ChannelBytes(rise, channelMask)),
                                                 ChannelBytes(fall, channelMask)));
    }
    ApplyDetail(offsets, whole, count, pixels);
}
#endif

template <int Level, class DetailSums>
ORVALE_INLINE_LOOP void CorvaneEngine::AddLevelOffsets(std::int64_t y, std::int32_t count, std::int64_t* offsets,
                                                       CorvaneSpanCache& cache, DetailSums sums) const {
    const int shift = PhaseShift();
    const std::int64_t levelY = (y - ScaleUp(m_stripTop, shift)) >> (Level + 1);
    CorvaneNoiseRow& noise = cache.noise[Level];
    LevelPlaces places;
    places.row = static_cast<std::int32_t>(levelY >> shift) - 1;
    sums.Place(Level, count, noise, places);
    std::array<std::int32_t, kDetailChunk> textures;
    sums.Textures(places, count, cache.detail[Level], textures.data());
    sums.AddOffsets(places, count, textures.data(), noise, offsets);
}

CorvaneChunkPositions CorvaneEngine::PositionsOf(std::int32_t first, std::int32_t count) const {
    CorvaneChunkPositions positions;
    positions.phaseShift = PhaseShift();
    positions.phaseMask = m_phases.PhaseMask();
    const std::int64_t stripLeft = ScaleUp(m_regionLeft, positions.phaseShift);
    positions.uBase = NoiseU(m_xAxis->At(first)) & ~((std::int64_t{1} << CorvaneChunkPositions::kUBaseBits) - 1);
    for (std::int32_t i = 0; i < PaddedCount(count); ++i) {
        const std::int64_t x = m_xAxis->At(first + std::min(i, count - 1));
        positions.x[static_cast<std::size_t>(i)] = x - stripLeft;
        positions.u[static_cast<std::size_t>(i)] = NoiseU(x) - positions.uBase;
    }
    return positions;
}

namespace {

// The texture sums of a level's pixels through its cache's block (CorvaneTextureBlock), and their offsets one by
// one.
struct BlockDetailSums {
    const CorvanePixelPlane& plane;
    std::uint32_t channelMask;
    const CorvaneChunkPositions& positions;

    void Place(int level, std::int32_t count, const CorvaneNoiseRow& noise, LevelPlaces& places) const {
        const std::int32_t noiseColumnBase = noise.ColumnIndex(positions.uBase >> level);
        for (std::size_t i = 0; i < static_cast<std::size_t>(PaddedCount(count)); ++i) {
            const std::int64_t levelX = positions.x[i] >> (level + 1);
            places.columns[i] = static_cast<std::int32_t>(levelX >> positions.phaseShift) - 1;
            places.phases[i] = static_cast<std::int32_t>(levelX & positions.phaseMask);
            places.noiseColumns[i] = static_cast<std::int32_t>(positions.u[i] >> (level + kQ14Shift)) + noiseColumnBase;
            places.noiseFractions[i] = CorvaneNoiseRow::Fraction(positions.u[i] >> level);
        }
    }

    void Textures(const LevelPlaces& places, std::int32_t count, CorvaneDetailCache& detail,
                  std::int32_t* textures) const {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            textures[i] = detail.TextureSum(plane, places.columns[i], places.row, places.phases[i], channelMask);
    }
    static void AddOffsets(const LevelPlaces& places, std::int32_t count, const std::int32_t* textures,
                           CorvaneNoiseRow& noise, std::int64_t* offsets) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            offsets[i] += LevelOffset(textures[i], noise.At(places.noiseColumns[i], places.noiseFractions[i]));
    }
};

}  // namespace

void CorvaneEngine::AddDetailOffsets(std::int64_t y, std::int32_t first, std::int32_t count, std::int64_t* offsets,
                                     CorvaneSpanCache& cache) const {
    const CorvaneChunkPositions positions = PositionsOf(first, count);
    AddLevelOffsets<0>(y, count, offsets, cache, BlockDetailSums{m_detailLevels[0], m_channelMask, positions});
    AddLevelOffsets<1>(y, count, offsets, cache, BlockDetailSums{m_detailLevels[1], m_channelMask, positions});
    AddLevelOffsets<2>(y, count, offsets, cache, BlockDetailSums{m_detailLevels[2], m_channelMask, positions});
}

#if defined(ORVALE_AVX2_CODE)
namespace {

// The same sums in vectors: four pixels' texture sums at a time, one multiply-add per row of four level pixels,
// rounded and clamped together as the block's, then the kept bytes of each added up; eight pixels' noise and
// offsets at a time.
struct Avx2DetailSums {
    const CorvanePixelPlane& plane;
    std::uint32_t channelMask;
    const CorvaneChunkPositions& positions;

    ORVALE_AVX2_TARGET void Place(int level, std::int32_t count, const CorvaneNoiseRow& noise,
                                  LevelPlaces& places) const {
        const __m128i levelShift = _mm_cvtsi32_si128(level + 1);
        const __m128i columnShift = _mm_cvtsi32_si128(level + 1 + positions.phaseShift);
        const __m128i cellShift = _mm_cvtsi32_si128(level + kQ14Shift);
        const __m128i fractionShift = _mm_cvtsi32_si128(level);
        const __m256i phaseMask = _mm256_set1_epi64x(positions.phaseMask);
        const __m256i fractionMask = _mm256_set1_epi64x(kQ14One - 1);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i noiseColumnBase = _mm256_set1_epi32(noise.ColumnIndex(positions.uBase >> level));
        for (std::size_t i = 0; i < static_cast<std::size_t>(PaddedCount(count)); i += kDetailVector) {
            const __m256i x0 = Load64(positions.x.data() + i);
            const __m256i x1 = Load64(positions.x.data() + i + 4);
            const __m256i u0 = Load64(positions.u.data() + i);
            const __m256i u1 = Load64(positions.u.data() + i + 4);
            Store(places.columns.data() + i,
                  _mm256_sub_epi32(
                      LowHalvesInOrder(_mm256_srl_epi64(x0, columnShift), _mm256_srl_epi64(x1, columnShift)), one));
            Store(places.phases.data() + i,
                  LowHalvesInOrder(_mm256_and_si256(_mm256_srl_epi64(x0, levelShift), phaseMask),
                                   _mm256_and_si256(_mm256_srl_epi64(x1, levelShift), phaseMask)));
            Store(places.noiseColumns.data() + i,
                  _mm256_add_epi32(LowHalvesInOrder(_mm256_srl_epi64(u0, cellShift), _mm256_srl_epi64(u1, cellShift)),
                                   noiseColumnBase));
            Store(places.noiseFractions.data() + i,
                  LowHalvesInOrder(_mm256_and_si256(_mm256_srl_epi64(u0, fractionShift), fractionMask),
                                   _mm256_and_si256(_mm256_srl_epi64(u1, fractionShift), fractionMask)));
        }
    }

    ORVALE_AVX2_TARGET void Textures(const LevelPlaces& places, std::int32_t count, CorvaneDetailCache& detail,
                                     std::int32_t* textures) const {
        const __m128i kept = _mm_set1_epi32(static_cast<std::int32_t>(channelMask));
        for (std::size_t i = 0; i < static_cast<std::size_t>(PaddedCount(count)); i += 4) {
            const __m128i bytes =
                _mm_and_si128(CorvaneFourSumsToBytesAvx2(SumAt(places, detail, i), SumAt(places, detail, i + 1),
                                                         SumAt(places, detail, i + 2), SumAt(places, detail, i + 3)),
                              kept);
            const __m128i pairs = _mm_maddubs_epi16(bytes, _mm_set1_epi8(1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(textures + i), _mm_madd_epi16(pairs, _mm_set1_epi16(1)));
        }
    }

    // LevelOffset in 32 bits: a texture sum is at most 4 x 255, so its weight is below 2^14, and the noise lies
    // within +-2^17, so noise times weight stays within 32 bits; (2 n w) >> 14 is (n w) >> 13.
    ORVALE_AVX2_TARGET static void AddOffsets(const LevelPlaces& places, std::int32_t count,
                                              const std::int32_t* textures, const CorvaneNoiseRow& noise,
                                              std::int64_t* offsets) {
        static_assert(kNoiseGain == 2 && kTextureScale >> kTextureSumShift == 16);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); i += kDetailVector) {
            const __m256i noiseValues =
                noise.EightAt(Load(places.noiseColumns.data() + i), Load(places.noiseFractions.data() + i));
            const __m256i weights = _mm256_slli_epi32(Load(textures + i), 4);
            const __m256i levelOffsets = _mm256_srai_epi32(_mm256_mullo_epi32(noiseValues, weights), kQ14Shift - 1);
            AddWidened(offsets + i, _mm256_castsi256_si128(levelOffsets));
            AddWidened(offsets + i + 4, _mm256_extracti128_si256(levelOffsets, 1));
        }
    }

private:
    ORVALE_AVX2_TARGET __m256i SumAt(const LevelPlaces& places, CorvaneDetailCache& detail, std::size_t i) const {
        return CorvaneTapSumsAvx2(plane.Pixel(places.columns[i], places.row), plane.Stride(),
                                  detail.WeightsAt(places.phases[i]));
    }
    ORVALE_AVX2_TARGET static __m256i Load(const std::int32_t* values) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
    }
    ORVALE_AVX2_TARGET static __m256i Load64(const std::int64_t* values) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
    }
    ORVALE_AVX2_TARGET static void Store(std::int32_t* values, __m256i eight) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values), eight);
    }
    ORVALE_AVX2_TARGET static void AddWidened(std::int64_t* sums, __m128i four) {
        __m256i* at = reinterpret_cast<__m256i*>(sums);
        _mm256_storeu_si256(at, _mm256_add_epi64(_mm256_loadu_si256(at), _mm256_cvtepi32_epi64(four)));
    }
};

}  // namespace

ORVALE_AVX2_TARGET void CorvaneEngine::AddDetailOffsetsAvx2(std::int64_t y, std::int32_t first, std::int32_t count,
                                                            std::int64_t* offsets, CorvaneSpanCache& cache) const {
    const CorvaneChunkPositions positions = PositionsOf(first, count);
    AddLevelOffsets<0>(y, count, offsets, cache, Avx2DetailSums{m_detailLevels[0], m_channelMask, positions});
    AddLevelOffsets<1>(y, count, offsets, cache, Avx2DetailSums{m_detailLevels[1], m_channelMask, positions});
    AddLevelOffsets<2>(y, count, offsets, cache, Avx2DetailSums{m_detailLevels[2], m_channelMask, positions});
}
#endif

// Noise coordinates: kx (or ky) target pixels per source pixel, in Q14 lattice units.
std::int64_t CorvaneEngine::NoiseU(std::int64_t x) const {
    return ScaleUp(x * m_noiseScaleX, kQ14Shift - PhaseShift());
}

std::int64_t CorvaneEngine::NoiseV(std::int64_t y) const {
    return ScaleUp(y * m_noiseScaleY, kQ14Shift - PhaseShift());
}

std::int32_t CorvaneEngine::GradientNoise(std::int64_t u, std::int64_t v) const {
    CorvaneNoiseRow row;
    row.Begin(m_tables->gradients, m_phases, v, u, u);
    return row.At(u);
}

void CorvaneEngine::DetailReduce(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                                 std::int32_t endRow) {
    CombineFineBlocks(fine, coarse, firstRow, endRow,
                      [](std::int32_t, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
                          return (a + b + c + d) >> 2;
                      });
}

void CorvaneEngine::DetailExpand(const CorvanePixelPlane& fine, CorvanePixelPlane& coarse, std::int32_t firstRow,
                                 std::int32_t endRow) {
    CombineFineBlocks(fine, coarse, firstRow, endRow,
                      [](std::int32_t mean, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
                          const std::int32_t variation =
                              std::abs(a - mean) + std::abs(b - mean) + std::abs(c - mean) + std::abs(d - mean);
                          return variation < kEdgeVariation ? variation * kVariationScale : 0;
                      });
}

// Band b: strip rows 8b to 8b + 7 and the level rows made from them, in the order of the whole-strip passes
// (reduce down the levels, then expand from the coarsest up), each level read before it is overwritten.
void CorvaneEngine::DetailPasses(std::int32_t band) {
    CorvanePixelPlane& level1 = m_detailLevels[0];
    CorvanePixelPlane& level2 = m_detailLevels[1];
    CorvanePixelPlane& level3 = m_detailLevels[2];
    const std::int32_t rows1 = kDetailBandRows / 2;
    const std::int32_t rows2 = kDetailBandRows / 4;
    const std::int32_t rows3 = kDetailBandRows / 8;
    DetailReduce(*m_samplePlane, level1, band * rows1, (band + 1) * rows1);
    DetailReduce(level1, level2, band * rows2, (band + 1) * rows2);
    DetailReduce(level2, level3, band * rows3, (band + 1) * rows3);
    DetailExpand(level2, level3, band * rows3, (band + 1) * rows3);
    DetailExpand(level1, level2, band * rows2, (band + 1) * rows2);
    DetailExpand(*m_samplePlane, level1, band * rows1, (band + 1) * rows1);
}
