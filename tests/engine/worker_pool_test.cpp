#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPoolTest, EveryItemRunsOnceOnEveryStart) {
    WorkerPool workers(4);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
        std::vector<std::atomic<int>> runs(count);
        workers.ForEach(count, [&](std::size_t item, unsigned worker) {
            EXPECT_LT(worker, workers.Threads());
            ++runs[item];
        });
        for (std::size_t item = 0; item < count; ++item)
            EXPECT_EQ(runs[item].load(), 1) << item << " of " << count;
    }
}

TEST(WorkerPoolTest, OneThreadRunsTheItemsInOrderOnTheCaller) {
    WorkerPool workers(1);
    EXPECT_EQ(workers.Threads(), 1u);
    std::vector<std::size_t> order;
    workers.ForEach(5, [&](std::size_t item, unsigned worker) {
        EXPECT_EQ(worker, 0u);
        order.push_back(item);
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

// The calling thread may do other work between handing out the items and joining in.
TEST(WorkerPoolTest, StartThenFinish) {
    WorkerPool workers(3);
    std::atomic<int> sum{0};
    auto add = [&](std::size_t item, unsigned) { sum += static_cast<int>(item); };
    workers.Start(100, add);
    workers.Finish();
    EXPECT_EQ(sum.load(), 4950);
}

}  // namespace

// Memory that runs out in an item (std::bad_alloc), on any of the threads, reaches the calling thread's Finish
// once every thread is done, instead of ending the process on a thread of the pool; the pool then serves the
// next items as before.
TEST(WorkerPoolTest, AnItemsExceptionReachesFinishOnTheCallingThread) {
    WorkerPool workers(4);
    ASSERT_GT(workers.Threads(), 1u);
    for (const bool polled : {false, true}) {
        SCOPED_TRACE(polled);
        std::atomic<unsigned> throwingWorker{workers.Threads()};
        auto throwOnEveryWorker = [&](std::size_t, unsigned worker) {
            throwingWorker = worker;
            throw std::bad_alloc();
        };
        if (polled)
            EXPECT_THROW(
                {
                    workers.Start(1000, throwOnEveryWorker);
                    workers.Finish(std::chrono::milliseconds(1), [] {});
                },
                std::bad_alloc);
        else
            EXPECT_THROW(workers.ForEach(1000, throwOnEveryWorker), std::bad_alloc);
        EXPECT_LT(throwingWorker.load(), workers.Threads());
        std::atomic<int> runs{0};
        workers.ForEach(100, [&](std::size_t, unsigned) { ++runs; });
        EXPECT_EQ(runs.load(), 100);
    }
}

// An item that throws on another thread than the caller's alone.
TEST(WorkerPoolTest, AnExceptionOfAnotherThreadReachesFinish) {
    WorkerPool workers(3);
    ASSERT_GT(workers.Threads(), 1u);
    std::atomic<bool> thrown{false};
    auto throwOffTheCaller = [&](std::size_t, unsigned worker) {
        // The caller waits until another thread has thrown, so that it cannot take every item itself.
        while (worker == 0 && !thrown)
            std::this_thread::yield();
        if (worker != 0 && !thrown.exchange(true))
            throw std::bad_alloc();
    };
    EXPECT_THROW(workers.ForEach(1000, throwOffTheCaller), std::bad_alloc);
}
