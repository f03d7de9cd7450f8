// The threads of one engine run: the engine's worker pool, also lent to the params for work on finished
// rows.
#pragma once

#include "engine/corvane/corvane_params.h"
#include "engine/worker_pool.h"

class CorvaneWorkers final : public WorkerPool, public CorvaneThreads {
public:
    using WorkerPool::WorkerPool;

    unsigned Count() const override { return Threads(); }
    void ForEachItem(std::size_t count, const Task& task) override {
        ForEach(count, [&task](std::size_t item, unsigned worker) { task(item, worker); });
    }
};
