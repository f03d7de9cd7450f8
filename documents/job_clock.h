// The clock of a resize job: a millisecond source that tests replace, and a stopwatch over it whose paused
// spans do not count. Pauses nest; the stopwatch runs again when the last one ends.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

class JobClock {
public:
    virtual ~JobClock() = default;
    // Milliseconds since any fixed moment; never decreasing.
    virtual std::int64_t NowMs() = 0;
};

// The steady system clock.
std::shared_ptr<JobClock> NewSteadyJobClock();

class JobStopwatch {
public:
    explicit JobStopwatch(std::shared_ptr<JobClock> clock);

    // Back to 0, not paused.
    void Restart();
    void Pause();
    void Resume();
    bool IsPaused() const;
    // Milliseconds counted since the restart, without the paused spans.
    std::int64_t TimeMs() const;

private:
    std::int64_t TimeMsRunning() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<JobClock> m_clock;
    std::int64_t m_startMs = 0;
    std::int64_t m_pausedAtMs = 0;  // the time shown while paused
    int m_pauseCount = 0;
};
