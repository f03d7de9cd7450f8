#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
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
