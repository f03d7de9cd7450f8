#include "engine/row_band_runner.h"

#include <algorithm>
#include <chrono>

#include "engine/worker_pool.h"

namespace {

// How often the calling thread asks the job whether to stop while it waits for the others.
constexpr std::chrono::milliseconds kPollInterval{2};

}  // namespace

// The other threads only see the shared flag, which the calling thread raises.
class RowBandRunner::WorkerStop final : public StopCheck {
public:
    explicit WorkerStop(const std::atomic<bool>& stop) : m_stop(stop) {}
    bool ShouldStop() const override { return m_stop.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& m_stop;
};

// The calling thread asks the job itself, and raises the shared flag when it says stop.
class RowBandRunner::CallerStop final : public StopCheck {
public:
    CallerStop(RowBandRunner& runner, Work& work) : m_runner(runner), m_work(work) {}
    bool ShouldStop() const override { return m_runner.Poll(m_work); }

private:
    RowBandRunner& m_runner;
    Work& m_work;
};

RowBandRunner::RowBandRunner(unsigned threads) : m_threads(std::max(threads, 1u)) {}

void RowBandRunner::Run(Work& work) {
    m_stop = false;
    std::int64_t tasks = work.PrepareBatch(0);
    if (tasks == 0)
        return;
    const CallerStop callerStop(*this, work);
    const WorkerStop workerStop(m_stop);
    // A task that gave up raised the flag (or saw it raised): the tasks left are skipped.
    auto compute = [&](std::size_t task, unsigned worker) {
        if (!m_stop.load(std::memory_order_relaxed))
            work.ComputeTask(static_cast<std::int64_t>(task), worker,
                             worker == 0 ? static_cast<const StopCheck&>(callerStop) : workerStop);
    };
    const auto poll = [&] { Poll(work); };
    WorkerPool pool(m_threads);
    // Leaving in any way (an exception from the work included), the other threads skip what is left of
    // their batch before they are joined.
    const struct StopOnExit {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop = true; }
    } stopOnExit{m_stop};
    for (std::int64_t batch = 0;; ++batch) {
        pool.Start(static_cast<std::size_t>(tasks), compute);
        // The previous batch goes out while the others compute this one.
        if (batch > 0)
            work.DeliverBatch(batch - 1, callerStop);
        pool.Finish(kPollInterval, poll);
        if (m_stop)
            return;
        tasks = work.PrepareBatch(batch + 1);
        if (tasks == 0) {
            work.DeliverBatch(batch, callerStop);
            return;
        }
    }
}

bool RowBandRunner::Poll(Work& work) {
    if (m_stop.load(std::memory_order_relaxed))
        return true;
    if (work.PollAbort())
        m_stop = true;
    return m_stop;
}
