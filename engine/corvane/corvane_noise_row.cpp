/*
 * Builds one row of gradient noise column by column, then evaluates samples from it. Begin splits
 * v into lattice row and fraction, fixes the row's v weights (m_towardsBottom, m_rampV) and
 * empties the per-fraction weight cache. It then fills m_top and m_bottom, giving whole groups of
 * eight columns to MakeColumnsAvx2 where the build and processor allow and the rest to MakeColumn.
 * Both paths compute LatticeHash's index. MakeWeights later reads the ramp through the tables
 * given to Begin, so those tables must outlive the row's sampling.
 */
#include "engine/corvane/corvane_noise_row.h"

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/corvane/corvane_phase_tables.h"

namespace {

// The lattice hash: two primes, modulo the table size.
constexpr std::uint32_t kHashPrimeX = 14629;
constexpr std::uint32_t kHashPrimeY = 14633;

}  // namespace

std::int32_t CorvaneNoiseRow::LatticeHash(std::uint32_t x, std::uint32_t y) {
    // The unsigned products and sum wrap modulo 2^32 before the cast, and the bit pattern then
    // reads as a signed value, so mixed may be negative.
    const auto mixed = static_cast<std::int32_t>(y * kHashPrimeY + x * kHashPrimeX);
    const std::int32_t index = mixed % kCorvaneGradientCount;
    // % keeps the dividend's sign, so a negative mixed leaves a remainder in (-count, 0]; adding
    // the count maps, say, -5 to count - 5, so every point gets an index in [0, count).
    return index < 0 ? index + kCorvaneGradientCount : index;
}

void CorvaneNoiseRow::Begin(const std::vector<CorvaneGradient>& gradients, const CorvanePhaseTables& phases,
                            std::int64_t v, std::int64_t firstU, std::int64_t lastU) {
    // Kept as a pointer because MakeWeights reads the ramp through it after Begin returns.
    m_phases = &phases;
    // An arithmetic shift floors, so v = -1 gives lattice row -1 (wrapped to 2^32 - 1) with
    // fraction 16383.
    const auto latticeV = static_cast<std::uint32_t>(v >> kQ14Shift);
    const auto fv = static_cast<std::int32_t>(v & kFractionMask);
    // The v offset from the lower lattice row, from -16384 (fv = 0) up to -1.
    m_towardsBottom = fv - kQ14One;
    m_rampV = phases.Ramp(fv >> (kQ14Shift - phases.PhaseShift()));
    // Cached weights fold in this row's gv and ramp, so every slot is marked empty (fu = -1) for
    // the new row.
    m_corners.fill(CornerWeights{});
    // Columns count from floor(firstU): firstU at 3.5 and lastU at 5.25 lattice units give columns
    // 3 to 5, and count = 5 - 3 + 2 = 4 takes in column 6 for samples in column 5.
    m_firstColumn = firstU >> kQ14Shift;
    // Each sample reads its own column and the next.
    const auto count = static_cast<std::size_t>((lastU >> kQ14Shift) - m_firstColumn + 2);
    m_top.resize(count);
    m_bottom.resize(count);
    std::size_t made = 0;
#if defined(ORVALE_AVX2_CODE)
    if (ProcessorHasAvx2())
        made = MakeColumnsAvx2(gradients, latticeV, fv, count);
#endif
    // Starts where the vector path stopped, or at 0 without it: count 21 leaves columns 16 to 20
    // to this loop.
    for (std::size_t i = made; i < count; ++i)
        MakeColumn(gradients, latticeV, fv, i);
}

void CorvaneNoiseRow::MakeColumn(const std::vector<CorvaneGradient>& gradients, std::uint32_t latticeV, std::int32_t fv,
                                 std::size_t i) {
    // Negative columns wrap to unsigned, like the hash's x.
    const auto column = static_cast<std::uint32_t>(m_firstColumn + static_cast<std::int64_t>(i));
    const CorvaneGradient& top = gradients[static_cast<std::size_t>(LatticeHash(column, latticeV))];
    const CorvaneGradient& bottom = gradients[static_cast<std::size_t>(LatticeHash(column, latticeV + 1))];
    // The top corner lies fv above the sample, so its gy is weighted by fv; the bottom one, at fv
    // - 1, takes m_towardsBottom. gx stays unweighted because At multiplies it by each sample's u
    // offset.
    m_top[i] = {static_cast<std::int16_t>(top.gx), static_cast<std::int16_t>((fv * top.gy) >> kQ14Shift)};
    m_bottom[i] = {static_cast<std::int16_t>(bottom.gx),
                   static_cast<std::int16_t>((m_towardsBottom * bottom.gy) >> kQ14Shift)};
}

#if defined(ORVALE_AVX2_CODE)
namespace {

// floor(four / kCorvaneGradientCount) through doubles: the product with the rounded inverse floors to the
// exact quotient for every 32-bit value (tried on all of them).
ORVALE_AVX2_TARGET __m128i FloorQuotients(__m128i four) {
    const __m256d inverse = _mm256_set1_pd(1.0 / kCorvaneGradientCount);
    // Flooring before the truncating conversion keeps negative quotients from rounding toward
    // zero.
    return _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(four), inverse)));
}

// LatticeHash's index for eight mixed values: its C remainder made non-negative is the floored remainder.
ORVALE_AVX2_TARGET __m256i GradientIndexes(__m256i mixed) {
    // A 256-bit register holds four doubles, so the eight lanes pass through FloorQuotients as two
    // halves of four and are joined again.
    const __m256i quotients =
        _mm256_inserti128_si256(_mm256_castsi128_si256(FloorQuotients(_mm256_castsi256_si128(mixed))),
                                FloorQuotients(_mm256_extracti128_si256(mixed, 1)), 1);
    // mixed - floor(mixed / count) * count lies in [0, count) even for negative mixed, matching
    // LatticeHash's adjusted remainder.
    return _mm256_sub_epi32(mixed, _mm256_mullo_epi32(quotients, _mm256_set1_epi32(kCorvaneGradientCount)));
}

}  // namespace

ORVALE_AVX2_TARGET std::size_t CorvaneNoiseRow::MakeColumnsAvx2(const std::vector<CorvaneGradient>& gradients,
                                                                std::uint32_t latticeV, std::int32_t fv,
                                                                std::size_t count) {
    // Gradients are eight bytes, so gathers scaled by 8 from gx's or gy's address step whole
    // gradients and read that one field.
    static_assert(sizeof(CorvaneGradient) == 8);
    const std::int32_t* gx = &gradients.data()->gx;
    const std::int32_t* gy = &gradients.data()->gy;
    // The hash's terms in wrapping 32-bit arithmetic, as LatticeHash adds them.
    const auto first = static_cast<std::uint32_t>(m_firstColumn);
    // Lane k holds (first + k) * kHashPrimeX; the low 32 bits of a product are the same signed or
    // unsigned, so this matches x * kHashPrimeX in LatticeHash.
    __m256i columnTerms = _mm256_mullo_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(first)),
                                                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                                             _mm256_set1_epi32(static_cast<std::int32_t>(kHashPrimeX)));
    // Moving eight columns on adds 8 * kHashPrimeX, since (c + 8) * p = c * p + 8 * p modulo 2^32.
    const __m256i columnStep = _mm256_set1_epi32(static_cast<std::int32_t>(8 * kHashPrimeX));
    // The y terms stay fixed along the row: one for lattice row latticeV and one for the row below
    // it.
    const __m256i topTerm = _mm256_set1_epi32(static_cast<std::int32_t>(latticeV * kHashPrimeY));
    const __m256i bottomTerm = _mm256_set1_epi32(static_cast<std::int32_t>((latticeV + 1) * kHashPrimeY));
    const __m256i topWeight = _mm256_set1_epi32(fv);
    const __m256i bottomWeight = _mm256_set1_epi32(m_towardsBottom);
    // Whole vectors only: count 21 gives 16, so each Store of eight entries stays within the count
    // entries.
    const std::size_t whole = count / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const __m256i top = GradientIndexes(_mm256_add_epi32(topTerm, columnTerms));
        const __m256i bottom = GradientIndexes(_mm256_add_epi32(bottomTerm, columnTerms));
        columnTerms = _mm256_add_epi32(columnTerms, columnStep);
        // Top gy is weighted by fv and bottom gy by fv - 1, as in MakeColumn.
        Store(m_top, i, _mm256_i32gather_epi32(gx, top, 8), Q14Product(topWeight, _mm256_i32gather_epi32(gy, top, 8)));
        Store(m_bottom, i, _mm256_i32gather_epi32(gx, bottom, 8),
              Q14Product(bottomWeight, _mm256_i32gather_epi32(gy, bottom, 8)));
    }
    return whole;
}

ORVALE_AVX2_TARGET void CorvaneNoiseRow::Store(std::vector<GradientTerms>& terms, std::size_t at, __m256i x,
                                               __m256i v) {
    // gx's low 16 bits go below the weighted gy, so in x86's little-endian memory each 32-bit lane
    // reads as GradientTerms {x, v}.
    const __m256i pairs = _mm256_or_si256(_mm256_and_si256(x, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(v, 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(terms.data() + at), pairs);
}
#endif

void CorvaneNoiseRow::MakeWeights(std::int32_t fu, CornerWeights& w) const {
    const std::int32_t gu = fu - kQ14One;
    const std::int32_t gv = m_towardsBottom;
    const std::int32_t su = m_phases->Ramp(fu >> RampShift());
    const std::int32_t sv = m_rampV;
    // (fv - 1)(fu - 1) equals (1 - fu)(1 - fv), and -gv and -gu are 1 - fv and 1 - fu. For
    // example, fu = 0 gives gu = -16384 and su = Ramp(0) = 0, so w10 = w11 = 0 and w00 = -gv =
    // 16384 - fv. Storing fu marks the slot as filled for WeightsAt.
    w = {fu, gu, (gv * gu) >> kQ14Shift, (-gv * su) >> kQ14Shift, (sv * -gu) >> kQ14Shift, (sv * su) >> kQ14Shift};
}

// The single ramp is the table's first n + 1 entries, so an index from RampShift reads Ramp.
const std::int32_t* CorvaneNoiseRow::RampValues() const { return m_phases->RepeatedRamps(); }

// Turns a Q14 fraction into a ramp index: with 8 phase bits the shift is 6, so 8192 maps to 128.
int CorvaneNoiseRow::RampShift() const { return kQ14Shift - m_phases->PhaseShift(); }
