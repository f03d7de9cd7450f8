#include "engine/worker_pool.h"

#include <system_error>

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned worker = 1; worker < threads; ++worker) {
        try {
            threads_.emplace_back([this, worker] { WorkerLoop(worker); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(lock_);
        quitting_ = true;
    }
    started_.notify_all();
    threads_.clear();  // joins
}

void WorkerPool::StartItems(std::size_t count, void* context, RunItem run) {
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

void WorkerPool::Finish() {
    TakeItems(0);
    std::unique_lock lock(lock_);
    finished_.wait(lock, [this] { return AllDone(); });
}

// Every thread takes part in every Start, so none can still be busy with the items of the one before.
void WorkerPool::WorkerLoop(unsigned worker) {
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

void WorkerPool::TakeItems(unsigned worker) {
    for (;;) {
        const std::size_t item = next_.fetch_add(1);
        if (item >= count_)
            return;
        run_(context_, item, worker);
    }
}
