/*
 * Turns progress ticks into a remaining time. Each call stores a sample in a ring of 10 and
 * compares it with the sample stored just before it. The resulting milliseconds per whole run go
 * into a ring of 19 rates, and their average, refreshed on every second rate, scales with the
 * progress still to go.
 */
#include "documents/remaining_time_estimate.h"

#include <limits>

namespace {

// Progress steps this small say nothing about the rate.
constexpr double kMinProgressStep = 0.00001;

}  // namespace

// Example: a previous sample at 1000 ms and 0.2 with a new one at 2000 ms and 0.3 gives a rate of
// 10000. An average of 10000 leaves 7000 plus the margin, 8000 ms.
std::int64_t RemainingTimeEstimate::Estimate(std::int64_t nowMs, double progress) {
    if (m_sampleIndex < 0) {
        Restart();
        return 0;
    }
    const Sample previous = m_samples[static_cast<std::size_t>(m_sampleIndex)];
    m_sampleIndex = (m_sampleIndex + 1) % kSampleCount;
    m_samples[static_cast<std::size_t>(m_sampleIndex)] = {nowMs, progress};
    const double progressStep = progress - previous.progress;
    const std::int64_t elapsed = nowMs - previous.ms;
    // The negated test also rejects NaN steps and progress that went backwards.
    if (!(progressStep > kMinProgressStep) || elapsed <= 0)
        return 0;
    const double rate = static_cast<double>(elapsed) / progressStep;
    // The upper bound keeps the sum of 19 rates within int64.
    if (!(rate >= 1.0) || rate > static_cast<double>(std::numeric_limits<std::int64_t>::max() / kRateCount))
        return 0;
    StoreRate(static_cast<std::int64_t>(rate));
    const auto remaining = static_cast<std::int64_t>(static_cast<double>(m_averageRate) * (1.0 - progress));
    return remaining > 0 ? remaining + kMarginMs : 0;
}

void RemainingTimeEstimate::Restart() {
    m_samples.fill({});
    m_rates.fill(0);
    m_sampleIndex = 0;
    m_averageRate = 0;
}

void RemainingTimeEstimate::StoreRate(std::int64_t rate) {
    m_rateIndex = (m_rateIndex + 1) % kRateCount;
    m_rates[static_cast<std::size_t>(m_rateIndex)] = rate;
    // The average is refreshed on every second rate only.
    if (m_rateIndex % 2 != 0)
        return;
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (const std::int64_t stored : m_rates) {
        // Slots still 0 are not filled yet and are left out of the average.
        if (stored != 0) {
            sum += stored;
            ++count;
        }
    }
    m_averageRate = count > 0 ? sum / count : 0;
}
