/*
 * Runs batches of items on a fixed set of threads plus the caller. StartItems publishes a batch
 * under the lock and bumps the generation. Each worker wakes on the new generation and pulls item
 * indices from the shared counter. Finish has the caller pull items as worker 0, then waits until
 * every spawned thread has reported done.
 */
#include "engine/corvane/corvane_workers.h"

#include <system_error>

CorvaneWorkers::CorvaneWorkers(unsigned threads) {
    for (unsigned worker = 1; worker < threads; ++worker) {
        try {
            threads_.emplace_back([this, worker] { WorkerLoop(worker); });
        } catch (const std::system_error&) {
            // When thread creation fails, the pool runs with the threads made so far.
            break;
        }
    }
}

CorvaneWorkers::~CorvaneWorkers() {
    {
        // quitting_ is set under the lock, so no worker can miss it between its check and its
        // wait.
        const std::lock_guard lock(lock_);
        quitting_ = true;
    }
    started_.notify_all();
    threads_.clear();  // joins
}

void CorvaneWorkers::StartItems(std::size_t count, void* context, RunItem run) {
    {
        const std::lock_guard lock(lock_);
        context_ = context;
        run_ = run;
        count_ = count;
        next_ = 0;
        workersDone_ = 0;
        ++generation_;
    }
    started_.notify_all();
}

void CorvaneWorkers::Finish() {
    TakeItems(0);
    std::unique_lock lock(lock_);
    finished_.wait(lock, [this] { return workersDone_ == threads_.size(); });
}

// Every thread takes part in every Start, so none can still be busy with the items of the one before.
void CorvaneWorkers::WorkerLoop(unsigned worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(lock_);
            started_.wait(lock, [&] { return quitting_ || generation_ != seen; });
            if (quitting_)
                return;
            seen = generation_;
        }
        TakeItems(worker);
        {
            const std::lock_guard lock(lock_);
            ++workersDone_;
        }
        finished_.notify_one();
    }
}

void CorvaneWorkers::TakeItems(unsigned worker) {
    for (;;) {
        // The atomic counter hands each item to exactly one thread.
        const std::size_t item = next_.fetch_add(1);
        if (item >= count_)
            return;
        run_(context_, item, worker);
    }
}
