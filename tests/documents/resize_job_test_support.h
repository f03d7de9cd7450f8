// Test jobs for the resize-job tests: a save job that records its completion, and a clock the tests set.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "documents/job_clock.h"
#include "documents/resize_save_base.h"

class FakeJobClock : public JobClock {
public:
    std::int64_t NowMs() override { return ms; }
    std::atomic<std::int64_t> ms{0};
};

// What a job reports to the test, kept apart from the job, which deletes itself.
struct JobReport {
    void Complete(bool succeeded);
    // Waits until the job has completed; answers its success.
    bool Wait();

    std::mutex mutex;
    std::condition_variable completed;
    bool done = false;
    bool success = false;
};

class TestSaveJob final : public ResizeSaveBase {
public:
    explicit TestSaveJob(std::shared_ptr<JobReport> report, std::shared_ptr<JobClock> clock = nullptr)
        : ResizeSaveBase(std::move(clock), false), m_report(std::move(report)) {}

    bool UsePreviewCache() override { return false; }

protected:
    void OnStarted() override {}
    bool OnProgress(double, double) override { return false; }
    void OnFinished() override {}
    void OnCompleted() override { m_report->Complete(Succeeded()); }

private:
    std::shared_ptr<JobReport> m_report;
};
