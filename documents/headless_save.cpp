#include "documents/headless_save.h"

#include <condition_variable>
#include <mutex>
#include <wx/filename.h>
#include <wx/log.h>

#include "documents/job_options.h"
#include "documents/save_job.h"
#include "foundation/units/measure_unit.h"
#include "imagefiles/read_stop.h"

namespace {

// Completion is reported on the worker; the caller waits for it.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

// A save job without a progress display; its ticks would need an event loop.
class HeadlessSaveJob final : public SaveJob {
public:
    HeadlessSaveJob(Completion& completion, const std::atomic<bool>* stop)
        : SaveJob(nullptr, false), m_completion(completion), m_stop(stop) {}
    bool UsePreviewCache() override { return false; }

protected:
    bool IsCancelled() override { return m_stop && m_stop->load(); }
    void OnStarted() override {}
    bool OnProgress(double, double) override { return false; }
    void OnFinished() override {}
    void OnCompleted() override {
        std::lock_guard lock(m_completion.mutex);
        m_completion.finished = true;
        m_completion.done.notify_all();
    }

private:
    Completion& m_completion;
    const std::atomic<bool>* m_stop;
};

// Runs the save job on its worker and waits for it to end.
void RunSaveJob(ImageDoc& document, const HeadlessSaveRequest& request, HeadlessSaveOutcome& outcome) {
    Completion completion;
    const auto job = MakeResizeJob<HeadlessSaveJob>(completion, request.stop);
    job->SetThreads(request.threads);
    job->BeginProgress();
    job->Start(document, true);
    {
        std::unique_lock lock(completion.mutex);
        completion.done.wait(lock, [&completion] { return completion.finished; });
    }
    outcome.saved = job->Succeeded();
    outcome.writtenPath = job->WrittenPath();
    outcome.skipped = job->WasSkipped();
    outcome.testPassed = job->TestPassed();
    outcome.stopped = request.stop && request.stop->load();
    outcome.elapsedMs = job->GetElapsedMs();
}

}  // namespace

HeadlessSaveOutcome RunHeadlessSave(const HeadlessSaveRequest& request) {
    HeadlessSaveOutcome outcome;
    ImageDoc document;
    const auto stopped = [&request] { return request.stop && request.stop->load(); };
    {
        // The command line's sizes read the input's header, which for some files is a walk through them.
        const ReadStopScope readStop(stopped);
        outcome.jobLineResult = ApplyCommandLine(request.jobLine, document, wxPATH_UNIX);
    }
    outcome.stopped = stopped();
    if (outcome.jobLineResult < 0 || outcome.stopped)
        return outcome;
    outcome.jobLineAccepted = true;
    const wxFileName output(request.output);
    document.SetOutputFileName(output);
    document.SetOutputFormat(output.GetExt());
    document.SetFileExistsAction(request.existsAction);
    // Test mode shows what the job would do, from the input's header; the job then makes its checks, and says
    // why a header that does not read fails it, once.
    outcome.testMode = document.GetTestMode();
    bool headerRead = false;
    if (outcome.testMode) {
        const wxLogNull quiet;
        headerRead = document.ReadImageInfo();
    }
    if (headerRead)
        document.LogInfo(kUnitInch, kUnitDpi, PlannedOutputPath(document));
    RunSaveJob(document, request, outcome);
    return outcome;
}
