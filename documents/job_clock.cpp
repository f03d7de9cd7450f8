/*
 * A steady millisecond clock, and a stopwatch whose pauses nest by a counter: while paused, TimeMs
 * returns the time frozen by the first Pause, and the last Resume moves the start so the paused
 * span is skipped. Every public method locks m_mutex; TimeMsRunning takes no lock and is only
 * called under it.
 */
#include "documents/job_clock.h"

#include <chrono>

namespace {

class SteadyJobClock final : public JobClock {
public:
    std::int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

std::shared_ptr<JobClock> NewSteadyJobClock() { return std::make_shared<SteadyJobClock>(); }

JobStopwatch::JobStopwatch(std::shared_ptr<JobClock> clock) : m_clock(std::move(clock)) { Restart(); }

void JobStopwatch::Restart() {
    std::lock_guard lock(m_mutex);
    m_startMs = m_clock->NowMs();
    m_pausedAtMs = 0;
    m_pauseCount = 0;
}

void JobStopwatch::Pause() {
    std::lock_guard lock(m_mutex);
    if (m_pauseCount++ == 0)
        m_pausedAtMs = TimeMsRunning();
}

void JobStopwatch::Resume() {
    std::lock_guard lock(m_mutex);
    // An unmatched Resume is ignored. Paused at 300 ms with the clock at 1000 on the last Resume:
    // start becomes 700, so TimeMs goes on from 300.
    if (m_pauseCount == 0 || --m_pauseCount > 0)
        return;
    // Start again at the remembered time, so that the paused span is not counted.
    m_startMs = m_clock->NowMs() - m_pausedAtMs;
}

bool JobStopwatch::IsPaused() const {
    std::lock_guard lock(m_mutex);
    return m_pauseCount > 0;
}

std::int64_t JobStopwatch::TimeMs() const {
    std::lock_guard lock(m_mutex);
    return m_pauseCount > 0 ? m_pausedAtMs : TimeMsRunning();
}

std::int64_t JobStopwatch::TimeMsRunning() const { return m_clock->NowMs() - m_startMs; }
