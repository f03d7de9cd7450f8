#include "engine/corvane/corvane_noise_row.h"

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/corvane/corvane_phase_tables.h"

namespace {

// The lattice hash: two primes, modulo the table size.
constexpr std::uint32_t kHashPrimeX = 14629;
constexpr std::uint32_t kHashPrimeY = 14633;

}  // namespace

std::int32_t CorvaneNoiseRow::LatticeHash(std::uint32_t x, std::uint32_t y) {
    const auto mixed = static_cast<std::int32_t>(y * kHashPrimeY + x * kHashPrimeX);
    const std::int32_t index = mixed % kCorvaneGradientCount;
    return index < 0 ? index + kCorvaneGradientCount : index;
}

void CorvaneNoiseRow::Begin(const std::vector<CorvaneGradient>& gradients, const CorvanePhaseTables& phases,
                            std::int64_t v, std::int64_t firstU, std::int64_t lastU) {
    phases_ = &phases;
    const auto latticeV = static_cast<std::uint32_t>(v >> kQ14Shift);
    const auto fv = static_cast<std::int32_t>(v & kFractionMask);
    towardsBottom_ = fv - kQ14One;
    rampV_ = phases.Ramp(fv >> (kQ14Shift - phases.PhaseShift()));
    corners_.fill(CornerWeights{});
    firstColumn_ = firstU >> kQ14Shift;
    // Each sample reads its own column and the next.
    const std::int64_t count = (lastU >> kQ14Shift) - firstColumn_ + 2;
    columns_.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const auto column = static_cast<std::uint32_t>(firstColumn_ + i);
        const CorvaneGradient& top = gradients[static_cast<std::size_t>(LatticeHash(column, latticeV))];
        const CorvaneGradient& bottom = gradients[static_cast<std::size_t>(LatticeHash(column, latticeV + 1))];
        columns_[static_cast<std::size_t>(i)] = {top.gx, (fv * top.gy) >> kQ14Shift, bottom.gx,
                                                 (towardsBottom_ * bottom.gy) >> kQ14Shift};
    }
}

void CorvaneNoiseRow::MakeWeights(std::int32_t fu, CornerWeights& w) const {
    const std::int32_t gu = fu - kQ14One;
    const std::int32_t gv = towardsBottom_;
    const std::int32_t su = phases_->Ramp(fu >> RampShift());
    const std::int32_t sv = rampV_;
    w = {fu, gu, (gv * gu) >> kQ14Shift, (-gv * su) >> kQ14Shift, (sv * -gu) >> kQ14Shift, (sv * su) >> kQ14Shift};
}

const std::int32_t* CorvaneNoiseRow::RampValues() const { return phases_->RepeatedRamps(); }

int CorvaneNoiseRow::RampShift() const { return kQ14Shift - phases_->PhaseShift(); }
