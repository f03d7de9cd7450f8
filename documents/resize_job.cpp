#include "documents/resize_job.h"

#include <algorithm>
#include <new>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "documents/image_doc.h"
#include "documents/write_failure_question.h"
#include "engine/method_row_io.h"
#include "engine/resize_method.h"
#include "engine/working_memory.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/read_stop.h"

// The worker that runs a threaded job; joinable, so that Stop can wait for it.
class ResizeJobThread final : public wxThread {
public:
    explicit ResizeJobThread(ResizeJob& job) : wxThread(wxTHREAD_JOINABLE), m_job(job) {}

protected:
    ExitCode Entry() override {
        m_job.m_success = m_job.Run();
        m_job.OnCompleted();
        return nullptr;
    }

private:
    ResizeJob& m_job;
};

// The progress ticks of a job, on the main thread.
class ResizeJobTimer final : public wxTimer {
public:
    explicit ResizeJobTimer(ResizeJob& job) : m_job(job) {}
    void Notify() override { m_job.Tick(); }

private:
    ResizeJob& m_job;
};

// The answer to a write-failure question, shared with the question so that a late answer finds it alive.
struct ResizeJob::PendingAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    bool hasAnswer = false;
    bool retry = false;
    bool cancelled = false;
};

ResizeJob::ResizeJob(std::shared_ptr<JobClock> clock, bool tickTimer)
    : m_stopwatch(clock ? std::move(clock) : NewSteadyJobClock()) {
    if (tickTimer) {
        m_timer = std::make_unique<ResizeJobTimer>(*this);
        m_timer->Start(kTickIntervalMs, wxTIMER_CONTINUOUS);
    }
}

ResizeJob::~ResizeJob() = default;

void ResizeJob::BeginProgress() {
    m_stopwatch.Restart();
    m_nextYieldMs = 0;
    m_pollsUntilClockRead = 0;
    m_done = false;
    m_tickEnabled = true;
    OnStarted();
}

void ResizeJob::Start(ImageDoc& document, bool threaded) {
    if (!threaded) {
        SetDocumentCopy(std::make_unique<ImageDoc>(document));
        RunInline();
        return;
    }
    // The worker loads what is not loaded yet, so that this thread never waits for a decode.
    SetDocumentCopy(ImageDoc::CopyWithoutLoading(document));
    m_thread = std::make_unique<ResizeJobThread>(*this);
    if (m_thread->Create() == wxTHREAD_NO_ERROR && m_thread->Run() == wxTHREAD_NO_ERROR)
        return;
    // No worker: the job fails, and its owner still hears that it is over.
    m_thread.reset();
    m_document.reset();
    m_success = false;
    OnCompleted();
}

void ResizeJob::SetDocumentCopy(std::unique_ptr<ImageDoc> copy) {
    m_document = std::move(copy);
    m_done = false;
}

bool ResizeJob::RunInline() {
    m_success = Run();
    return m_success;
}

bool ResizeJob::Run() {
    m_outOfMemory = false;
    try {
        RunSteps();
    } catch (const std::bad_alloc&) {
        // An allocation the system refused, wherever it was: the job fails, and its clean-up removes what it
        // wrote. A clean-up cut short by another is finished without its own end, which has done its part.
        MarkOutOfMemory();
        m_computationOver = true;
        m_tickEnabled = false;
        try {
            Cleanup();
        } catch (const std::bad_alloc&) {
            Cleanup();
        }
    }
    // Told once the job has let go of its memory, so that the message itself finds some.
    if (m_outOfMemory)
        TellOutOfMemory();
    return m_success;
}

void ResizeJob::MarkOutOfMemory() {
    m_success = false;
    if (m_outOfMemory || !m_document)
        return;
    m_outOfMemory = true;
    const ImageHeader& input = m_document->GetImageInfo();
    m_outOfMemoryImage = {input.GetWidth(), input.GetHeight(), input.GetPixelType()};
}

void ResizeJob::TellOutOfMemory() const {
    LogOutOfMemory(m_outOfMemoryImage.width, m_outOfMemoryImage.height, m_outOfMemoryImage.type);
}

void ResizeJob::RunSteps() {
    // The input is opened and decoded on this thread: a reader at work on a hostile file stops with the job.
    const ReadStopScope readStop([this] { return PollAbort(); });
    if (!MayStart()) {
        m_success = false;
        return;
    }
    if (!BeginChecked())
        return;
    const bool ranToTheEnd = RunMethod();
    const bool methodSucceeded = FinishOutput() && ranToTheEnd;
    m_computationOver = true;
    m_tickEnabled = false;
    if (m_done) {
        m_success = false;
    } else if (m_success && !(methodSucceeded && WriterHasEveryRow())) {
        // A refused row has already failed the job with the writer's own message; a run that ended short
        // by itself has not.
        m_success = false;
        OnRunIncomplete();
    }
    Cleanup();
}

bool ResizeJob::BeginChecked() {
    if (Begin() && m_source && m_sink && m_sourceRect && m_targetRect)
        return true;
    m_success = false;
    Cleanup();
    return false;
}

bool ResizeJob::WorkingMemoryFits(std::uint64_t writerRowBytes, std::uint64_t writerRows) const {
    const ResizeMethod* method = m_document->GetMethod();
    if (!method || !m_source || !m_sourceRect || !m_targetRect)
        return true;  // the run has nothing to hold, and fails by itself
    const auto bytes = SumBytes({method->GetWorkingBytes(*m_sourceRect, *m_targetRect, m_source->GetChannelCount()),
                                 RowsBytes(writerRows, writerRowBytes, 1)});
    if (bytes && *bytes <= GetImageMemoryLimit())
        return true;
    const auto side = [](std::int32_t pixels) { return static_cast<std::uint32_t>(std::max(pixels, 0)); };
    wxLogError("%s", wxString::FromUTF8(
                         OutOfMemoryMessageFor(bytes, side(m_targetRect->width), side(m_targetRect->height)).c_str()));
    return false;
}

bool ResizeJob::RunMethod() {
    const ResizeMethod* prototype = m_document->GetMethod();
    if (!prototype) {
        m_success = false;
        return false;
    }
    std::unique_ptr<ResizeMethod> clone = prototype->CloneWithValues();
    ResizeMethod* method = clone.get();
    {
        std::lock_guard lock(m_mutex);
        m_method = std::move(clone);
    }
    method->Run(*m_source, *m_sourceRect, *m_sink, *m_targetRect, *this);
    // The job says why once its memory is given back.
    if (method->LastRunOutOfMemory())
        MarkOutOfMemory();
    return !method->LastRunFailed();
}

bool ResizeJob::WriterHasEveryRow() const {
    const ImageHeader* header = m_writer ? m_writer->GetHeader() : nullptr;
    return header && m_writer->GetRow() >= header->GetHeight();
}

void ResizeJob::Cleanup() {
    End();
    m_sourceRect.reset();
    m_targetRect.reset();
    m_source.reset();
    m_sink.reset();
    m_document.reset();
}

void ResizeJob::Destroy() {
    Abort();
    Stop();
    delete this;
}

void ResizeJob::Stop() {
    OnFinished();
    if (m_thread) {
        m_thread->Wait();
        m_thread.reset();
    }
    if (m_timer) {
        m_timer->Stop();
        m_timer.reset();
    }
    std::lock_guard lock(m_mutex);
    m_method.reset();
}

void ResizeJob::Abort() {
    std::shared_ptr<PendingAnswer> pending;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        pending = m_pendingAnswer;
    }
    m_wake.notify_all();
    if (pending) {
        std::lock_guard lock(pending->mutex);
        pending->cancelled = true;
        pending->answered.notify_all();
    }
}

void ResizeJob::Pause() {
    m_paused = true;
    m_stopwatch.Pause();
}

void ResizeJob::Resume() {
    m_stopwatch.Resume();
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_wake.notify_all();
}

void ResizeJob::Tick() {
    if (m_paused || m_computationOver || !m_tickEnabled.exchange(false))
        return;
    double progress = 0.0;
    double passProgress = 0.0;
    bool running = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_method) {
            running = true;
            passProgress = m_method->GetPassProgress();
            progress = m_method->GetProgress();
        }
    }
    if (running && OnProgress(progress, passProgress))
        Abort();
    m_tickEnabled = !m_computationOver;
}

std::int64_t ResizeJob::GetElapsedMs() const { return m_stopwatch.TimeMs(); }

std::int64_t ResizeJob::EstimateRemainingMs() {
    double progress = 0.0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_method)
            return 0;
        progress = m_method->GetProgress();
    }
    return m_estimate.Estimate(m_stopwatch.TimeMs(), progress);
}

void ResizeJob::SetWriteFailureQuestion(std::shared_ptr<WriteFailureQuestion> question) {
    m_question = std::move(question);
}

bool ResizeJob::PollAbort() {
    if (m_done)
        return true;
    WaitWhilePaused();
    if (m_done)
        return true;
    if (m_pollsUntilClockRead-- == 0) {
        m_pollsUntilClockRead = kPollsPerClockRead - 1;
        if (m_stopwatch.TimeMs() > m_nextYieldMs) {
            YieldNow();
            if (m_done)
                return true;
            m_nextYieldMs = m_stopwatch.TimeMs() + kYieldIntervalMs;
        }
    }
    if (IsCancelled()) {
        m_done = true;
        return true;
    }
    return false;
}

bool ResizeJob::HoldWhilePaused() {
    WaitWhilePaused();
    // A stop asked for from outside reaches the threads that read and write, not only the method's polls.
    if (!m_done && IsCancelled())
        m_done = true;
    return !m_done;
}

void ResizeJob::WaitWhilePaused() {
    // Polled before every pixel by some methods: a running job passes without taking the lock. Pause sets the
    // flag without it too, so the locked check alone would see no more.
    if (!m_paused)
        return;
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_paused || m_done; });
}

void ResizeJob::YieldNow() {
    if (!wxThread::IsMain())
        wxThread::Yield();
}

std::uint32_t ResizeJob::ComputeCacheKey(const FloatRect& sourceRect, const IntRect& targetRect) {
    return m_document ? m_document->ComputeChangeHash(sourceRect, targetRect) : 0;
}

bool ResizeJob::AskWriteRetry(const wxString& text) {
    if (!m_question)
        return false;
    auto pending = std::make_shared<PendingAnswer>();
    {
        std::lock_guard lock(m_mutex);
        if (m_done)
            return false;
        m_pendingAnswer = pending;
    }
    m_question->Ask(text, [pending](bool retry) {
        std::lock_guard lock(pending->mutex);
        pending->hasAnswer = true;
        pending->retry = retry;
        pending->answered.notify_all();
    });
    bool retry = false;
    {
        std::unique_lock lock(pending->mutex);
        pending->answered.wait(lock, [&pending] { return pending->hasAnswer || pending->cancelled; });
        retry = pending->hasAnswer && pending->retry && !pending->cancelled;
    }
    std::lock_guard lock(m_mutex);
    m_pendingAnswer.reset();
    return retry && !m_done;
}

ImageLine* ResizeJob::GetOutputLine(std::int32_t) { return m_outputLine.get(); }

bool ResizeJob::WriteOutputLine(ImageLine& line) { return m_writer && m_writer->WriteRow(line); }

void ResizeJob::SetSource(std::unique_ptr<MethodRowIO> source) { m_source = std::move(source); }

void ResizeJob::SetSink(std::unique_ptr<MethodRowIO> sink) { m_sink = std::move(sink); }

void ResizeJob::SetRects(const FloatRect& source, const IntRect& target) {
    m_sourceRect = std::make_unique<FloatRect>(source);
    m_targetRect = std::make_unique<IntRect>(target);
}
