// The remaining-time estimate of a resize job: progress samples taken on each progress tick give a rate in
// milliseconds per whole run, smoothed over the last 19 rates. Used by one thread (the main thread's ticks).
#pragma once

#include <array>
#include <cstdint>

class RemainingTimeEstimate {
public:
    // Forgets every sample; the next Estimate starts again.
    void Reset() { m_sampleIndex = -1; }
    // Milliseconds left at stopwatch time nowMs and progress 0..1; 0 when not known yet. The first call
    // after a reset only starts the sampling; the estimate comes from the third call on.
    std::int64_t Estimate(std::int64_t nowMs, double progress);

private:
    struct Sample {
        std::int64_t ms = 0;
        double progress = 0.0;
    };
    static constexpr int kSampleCount = 10;
    static constexpr int kRateCount = 19;
    // A second on top, so that the estimate does not reach 0 before the job is done.
    static constexpr std::int64_t kMarginMs = 1000;

    void Restart();
    void StoreRate(std::int64_t rate);

    std::array<Sample, kSampleCount> m_samples{};
    std::array<std::int64_t, kRateCount> m_rates{};  // 64-bit: a slow run at little progress overflows 32
    std::int64_t m_averageRate = 0;
    int m_sampleIndex = -1;
    int m_rateIndex = 0;
};
