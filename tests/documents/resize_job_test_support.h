// Test jobs for the resize-job tests: a save job that records its completion, a clock the tests set, and a
// method whose run can end short.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "documents/job_clock.h"
#include "documents/save_job.h"
#include "engine/resize_method.h"

class FakeJobClock : public JobClock {
public:
    std::int64_t NowMs() override { return ms; }
    std::atomic<std::int64_t> ms{0};
};

// What a job reports to the test, kept apart from the job, which may be gone when the test reads it.
struct JobReport {
    void Complete(bool succeeded);
    // Waits until the job has completed; answers its success.
    bool Wait();

    std::mutex mutex;
    std::condition_variable completed;
    bool done = false;
    bool success = false;
};

class TestSaveJob final : public SaveJob {
public:
    explicit TestSaveJob(std::shared_ptr<JobReport> report, std::shared_ptr<JobClock> clock = nullptr)
        : SaveJob(std::move(clock), false), m_report(std::move(report)) {}

    bool UsePreviewCache() override { return false; }

protected:
    void OnStarted() override {}
    bool OnProgress(double, double) override { return false; }
    void OnFinished() override {}
    void OnCompleted() override { m_report->Complete(Succeeded()); }

private:
    std::shared_ptr<JobReport> m_report;
};

// Writes mid-grey rows: all of the target's, or only the first `rows`, and then says its run failed or not,
// as a method that runs out of memory part way does (or should).
class ShortRunMethod final : public ResizeMethod {
public:
    static constexpr std::int32_t kEveryRow = -1;

    ShortRunMethod(std::int32_t rows, bool reportsFailure) : m_rows(rows), m_reportsFailure(reportsFailure) {}

    void DefineSettings(SettingInfoList& infos, PresetList& presets) override;
    std::uint32_t GetMethodId() const override { return MakeMethodId("shrt"); }
    double GetProgress() const override { return 0.0; }
    std::unique_ptr<ResizeMethod> Create() const override;
    void Process(MethodRowIO& source, const FloatRect& sourceRect, MethodRowIO& sink, const IntRect& targetRect,
                 MethodJob& job, bool useCache, std::uint32_t key) override;
    bool LastRunFailed() const override { return m_reportsFailure; }
    wxString GetDisplayName() const override { return "Short run"; }
    wxString GetKey() const override { return "shortrun"; }

private:
    std::int32_t m_rows;
    bool m_reportsFailure;
};

// Registers a ShortRunMethod and answers its method index.
std::int32_t RegisterShortRunMethod(std::int32_t rows, bool reportsFailure);
