#include "engine/row_band_runner.h"

#include <algorithm>
#include <chrono>
#include <system_error>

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

RowBandRunner::~RowBandRunner() { StopWorkers(); }

void RowBandRunner::Run(Work& work) {
    stop_ = false;
    std::int64_t tasks = work.PrepareBatch(0);
    if (tasks == 0)
        return;
    StartWorkers(work);
    struct WorkerGuard {
        RowBandRunner& runner;
        ~WorkerGuard() { runner.StopWorkers(); }
    } guard{*this};

    const CallerStop callerStop(*this, work);
    Publish(tasks);
    for (std::int64_t batch = 0;; ++batch) {
        // The previous batch goes out while the others compute this one.
        if (batch == 0 || work.DeliverBatch(batch - 1, callerStop))
            ComputeTasks(work, tasks, 0, callerStop);
        WaitForWorkers(work);
        if (stop_)
            return;
        tasks = work.PrepareBatch(batch + 1);
        if (tasks == 0) {
            work.DeliverBatch(batch, callerStop);
            return;
        }
        Publish(tasks);
    }
}

void RowBandRunner::StartWorkers(Work& work) {
    {
        std::lock_guard lock(lock_);
        quitting_ = false;
        generation_ = 0;
    }
    for (unsigned worker = 1; worker < threads_; ++worker) {
        try {
            workers_.emplace_back([this, &work, worker] { WorkerLoop(work, worker); });
        } catch (const std::system_error&) {
            break;  // fewer threads share the tasks
        }
    }
}

void RowBandRunner::StopWorkers() {
    {
        std::lock_guard lock(lock_);
        quitting_ = true;
    }
    stop_ = true;
    batchPublished_.notify_all();
    workers_.clear();  // joins
}

void RowBandRunner::WorkerLoop(Work& work, unsigned worker) {
    const WorkerStop stop(stop_);
    std::uint64_t seen = 0;
    for (;;) {
        std::int64_t tasks = 0;
        {
            std::unique_lock lock(lock_);
            batchPublished_.wait(lock, [&] { return quitting_ || generation_ != seen; });
            if (quitting_)
                return;
            seen = generation_;
            tasks = tasks_;
        }
        ComputeTasks(work, tasks, worker, stop);
        {
            std::lock_guard lock(lock_);
            ++workersFinished_;
        }
        workerFinished_.notify_one();
    }
}

void RowBandRunner::Publish(std::int64_t tasks) {
    nextTask_ = 0;
    {
        std::lock_guard lock(lock_);
        tasks_ = tasks;
        workersFinished_ = 0;
        ++generation_;
    }
    batchPublished_.notify_all();
}

// Takes tasks one by one until none is left or the run stops.
void RowBandRunner::ComputeTasks(Work& work, std::int64_t tasks, unsigned worker, const StopCheck& stop) {
    while (!stop_.load(std::memory_order_relaxed)) {
        const std::int64_t task = nextTask_.fetch_add(1);
        if (task >= tasks || !work.ComputeTask(task, worker, stop))
            return;
    }
}

// Waits until every other thread is done with the current batch, asking the job meanwhile.
void RowBandRunner::WaitForWorkers(Work& work) {
    std::unique_lock lock(lock_);
    const auto allFinished = [this] { return workersFinished_ >= workers_.size(); };
    while (!workerFinished_.wait_for(lock, kPollInterval, allFinished)) {
        lock.unlock();
        Poll(work);
        lock.lock();
    }
}

bool RowBandRunner::Poll(Work& work) {
    if (stop_.load(std::memory_order_relaxed))
        return true;
    if (work.PollAbort())
        stop_ = true;
    return stop_;
}
