/*
 * Checks the remaining-time estimate and the job stopwatch. The estimate answers zero on its first
 * two calls, gives none when progress stands still, holds rates beyond 32 bits, and starts over
 * after Reset. The stopwatch runs on a fake clock the test sets and leaves paused spans out of its
 * time.
 */
#include "documents/remaining_time_estimate.h"

#include <gtest/gtest.h>

#include "documents/job_clock.h"
#include "tests/documents/resize_job_test_support.h"

TEST(RemainingTimeEstimateTest, StartsOnTheThirdCallAndScalesWithTheRemainingProgress) {
    RemainingTimeEstimate estimate;
    EXPECT_EQ(estimate.Estimate(0, 0.0), 0);
    EXPECT_EQ(estimate.Estimate(1000, 0.25), 0);
    EXPECT_EQ(estimate.Estimate(2000, 0.5), 3000);  // 4000 ms per run x 0.5 left + 1000
}

TEST(RemainingTimeEstimateTest, ProgressThatStandsStillGivesNoEstimate) {
    RemainingTimeEstimate estimate;
    estimate.Estimate(0, 0.0);
    estimate.Estimate(1000, 0.25);
    estimate.Estimate(2000, 0.5);
    // Progress that has not moved since the last call gives zero rather than an estimate.
    EXPECT_EQ(estimate.Estimate(3000, 0.5), 0);
}

TEST(RemainingTimeEstimateTest, RatesOfLongRunsDoNotOverflow) {
    RemainingTimeEstimate estimate;
    estimate.Estimate(0, 0.0);
    const std::int64_t hourMs = 3'600'000;
    estimate.Estimate(hourMs, 0.0001);  // about 10^10 ms per run: beyond 32 bits
    const std::int64_t left = estimate.Estimate(2 * hourMs, 0.0002);
    EXPECT_GT(left, std::int64_t{1} << 32);
}

TEST(RemainingTimeEstimateTest, ResetStartsAgain) {
    RemainingTimeEstimate estimate;
    estimate.Estimate(0, 0.0);
    estimate.Estimate(1000, 0.25);
    estimate.Reset();
    // After Reset, this counts as a first call again, so it gives zero.
    EXPECT_EQ(estimate.Estimate(5000, 0.3), 0);
}

// Two pauses need two resumes. The span from 1500 to 5000 is left out, so at 5200 the time is 1000
// from before the pause plus 200 after it.
TEST(JobStopwatchTest, PausedSpansDoNotCountAndPausesNest) {
    auto clock = std::make_shared<FakeJobClock>();
    clock->ms = 500;
    JobStopwatch stopwatch(clock);
    clock->ms = 1500;
    EXPECT_EQ(stopwatch.TimeMs(), 1000);
    stopwatch.Pause();
    stopwatch.Pause();
    clock->ms = 5000;
    stopwatch.Resume();
    EXPECT_TRUE(stopwatch.IsPaused());
    EXPECT_EQ(stopwatch.TimeMs(), 1000);
    stopwatch.Resume();
    clock->ms = 5200;
    EXPECT_FALSE(stopwatch.IsPaused());
    EXPECT_EQ(stopwatch.TimeMs(), 1200);
}
