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
    explicit WorkerStop(const std::atomic<bool>& stop) : stop_(stop) {}
    bool ShouldStop() const override { return stop_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& stop_;
};

// The calling thread asks the job itself, and raises the shared flag when it says stop.
class RowBandRunner::CallerStop final : public StopCheck {
public:
    CallerStop(RowBandRunner& runner, Work& work) : runner_(runner), work_(work) {}
    bool ShouldStop() const override { return runner_.Poll(work_); }

private:
    RowBandRunner& runner_;
    Work& work_;
};

RowBandRunner::RowBandRunner(unsigned threads) : threads_(std::max(threads, 1u)) {}

void RowBandRunner::Run(Work& work) {
    stop_ = false;
    std::int64_t tasks = work.PrepareBatch(0);
    if (tasks == 0)
        return;
    const CallerStop callerStop(*this, work);
    const WorkerStop workerStop(stop_);
    // A task that gave up raised the flag (or saw it raised): the tasks left are skipped.
    auto compute = [&](std::size_t task, unsigned worker) {
        if (!stop_.load(std::memory_order_relaxed))
            work.ComputeTask(static_cast<std::int64_t>(task), worker,
                             worker == 0 ? static_cast<const StopCheck&>(callerStop) : workerStop);
    };
    const auto poll = [&] { Poll(work); };
    WorkerPool pool(threads_);
    // Leaving in any way (an exception from the work included), the other threads skip what is left of
    // their batch before they are joined.
    const struct StopOnExit {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop = true; }
    } stopOnExit{stop_};
    for (std::int64_t batch = 0;; ++batch) {
        pool.Start(static_cast<std::size_t>(tasks), compute);
        // The previous batch goes out while the others compute this one.
        if (batch > 0)
            work.DeliverBatch(batch - 1, callerStop);
        pool.Finish(kPollInterval, poll);
        if (stop_)
            return;
        tasks = work.PrepareBatch(batch + 1);
        if (tasks == 0) {
            work.DeliverBatch(batch, callerStop);
            return;
        }
    }
}

bool RowBandRunner::Poll(Work& work) {
    if (stop_.load(std::memory_order_relaxed))
        return true;
    if (work.PollAbort())
        stop_ = true;
    return stop_;
}
