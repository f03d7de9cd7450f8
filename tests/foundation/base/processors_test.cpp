#include "foundation/base/processors.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

#if defined(__linux__)
// A process confined to some processors (`taskset -c 0,1`) starts no more threads than it may run.
TEST(Processors, UsableProcessorsFollowTheAffinityMask) {
    EXPECT_GE(UsableProcessors(), 1u);
    unsigned confined = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<int>(sched_getcpu()), &one);
        if (sched_setaffinity(0, sizeof(one), &one) == 0)
            confined = UsableProcessors();
    }).join();
    EXPECT_EQ(confined, 1u);
}
#endif

}  // namespace
