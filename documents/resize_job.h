// The common part of the resize jobs: it runs one resize method once, from a source to an ImageWriter, on
// its own copy of an ImageDoc, either inline on the calling thread or on a worker thread of its own. The
// method polls for an abort once per output line; the main thread samples progress four times a second,
// pauses, resumes and stops the job, and estimates the remaining time. What is read, what is written and
// how progress is shown belong to the subclasses.
//
// Life cycle: MakeResizeJob -> BeginProgress -> Start (threaded or inline) -> OnCompleted (worker runs only)
// -> the ResizeJobPtr lets go of it on the main thread, which ends every job, finished or not.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <wx/string.h>

#include "documents/job_clock.h"
#include "documents/remaining_time_estimate.h"
#include "engine/method_job.h"
#include "foundation/base/geometry.h"
#include "foundation/base/pixel_format.h"
#include "foundation/base/stream.h"
#include "imagefiles/image_handle.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_writer.h"

class ResizeMethod;
class ImageDoc;
class MethodRowIO;
class ResizeJobTimer;
class ResizeJobThread;
class WriteFailureQuestion;

class ResizeJob : public MethodJob {
public:
    // The progress tick's interval.
    static constexpr int kTickIntervalMs = 1000 / 4;
    // How often at most the worker gives up the processor in PollAbort.
    static constexpr std::int64_t kYieldIntervalMs = 10;
    // PollAbort reads the clock for that on every so many calls only: some methods poll before every pixel.
    static constexpr unsigned kPollsPerClockRead = 64;

    // clock null: the steady clock. With tickTimer the progress ticks come from a toolkit timer (which needs
    // the application's event loop); without it the owner calls Tick itself.
    explicit ResizeJob(std::shared_ptr<JobClock> clock = nullptr, bool tickTimer = true);
    ResizeJob(const ResizeJob&) = delete;
    ResizeJob& operator=(const ResizeJob&) = delete;

    // ---- Owner's side (main thread) --------------------------------------------------------------------
    // Clock at 0, notifications on, then OnStarted.
    void BeginProgress();
    // Copies the document and runs the job: threaded, on a new worker (returns at once; a worker that
    // cannot be made fails the job and reports OnCompleted), or inline (returns when done).
    void Start(ImageDoc& document, bool threaded);
    // For a job run inline on a thread other than the document's: the owner makes the copy on the document's
    // thread and hands it over here; RunInline then touches nothing of the user's document.
    void SetDocumentCopy(std::unique_ptr<ImageDoc> copy);
    // Asks the computation to stop at its next poll (also while paused or waiting for an answer).
    void Abort();
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    // One progress tick: skipped while paused or re-entered; otherwise OnProgress, whose true answer stops
    // the job.
    void Tick();
    std::int64_t GetElapsedMs() const;
    // Milliseconds left, 0 when not known.
    std::int64_t EstimateRemainingMs();
    // The result: true unless the job failed, was refused or stopped. Read after the job has completed.
    bool Succeeded() const { return m_success; }
    // The question asked on the main thread when a row cannot be written; null: never write again.
    void SetWriteFailureQuestion(std::shared_ptr<WriteFailureQuestion> question);
    // The threads the method computes with, the computing thread included; 0 (the default) lets the method
    // choose. Set before Start; the output is the same whatever the count.
    void SetThreads(unsigned threads) { m_threads = threads; }

    // ---- Computation's side ----------------------------------------------------------------------------
    // MayStart, Begin, the method, End; answers and stores success.
    bool RunInline();
    // MethodJob: true when the method must stop; holds while the job is paused.
    bool PollAbort() override;
    // Any thread: waits while the job is paused; false once the job is stopped. The threads that read and
    // write for the computation ask it before each row, so that a pause and a stop hold them too.
    bool HoldWhilePaused();
    // Any thread: the job has been stopped.
    bool IsDone() const { return m_done; }
    std::uint32_t ComputeCacheKey(const FloatRect& sourceRect, const IntRect& targetRect) override;
    unsigned GetThreads() const override { return m_threads; }
    // Asks the write-failure question and waits for its answer; false without a question, or when the job is
    // stopped while waiting.
    bool AskWriteRetry(const wxString& text);
    // What the row adapters use.
    ImageDoc* GetDocument() const { return m_document.get(); }
    ImageWriter* GetWriter() const { return m_writer.get(); }
    virtual ImageLine* GetOutputLine(std::int32_t row);
    // Hands the filled output line to the writer; false when the row was refused.
    virtual bool WriteOutputLine(ImageLine& line);
    // A row that could not be written fails the job, whatever the method does next.
    void MarkFailed() { m_success = false; }
    // Computing thread: the job fails because memory ran out, here or on a thread of its own; Run says so once
    // the job has let go of its memory.
    void MarkOutOfMemory();
    // The running method clone, or null.
    const ResizeMethod* GetMethod() const { return m_method.get(); }

protected:
    // Deleted through Destroy only.
    ~ResizeJob() override;

    // ---- For the subclasses -----------------------------------------------------------------------------
    // Any thread: a stop asked for from outside the job (a flag read without a lock).
    virtual bool IsCancelled() = 0;
    // Makes the adapters, the writer and the output line; false fails the job (End still follows).
    virtual bool Begin() = 0;
    // Undoes what Begin made; called on every path once Begin has been called.
    virtual void End() = 0;
    virtual ImageHandle GetSourceImage() = 0;
    virtual void OnStarted() = 0;
    // Main thread, each tick; true stops the job.
    virtual bool OnProgress(double progress, double passProgress) = 0;
    virtual void OnFinished() = 0;
    // On the computing thread of a threaded job (or the main thread when its worker could not be made).
    virtual void OnCompleted() = 0;
    virtual bool MayStart() { return true; }
    // The method stopped before the output's last row, or said its run failed, without the job being
    // stopped: the job has failed, and a job that reports its own failures says so here.
    virtual void OnRunIncomplete() {}
    // After the method's run: every row it wrote has reached the writer; false when one did not.
    virtual bool FinishOutput() { return true; }

    void SetSource(std::unique_ptr<MethodRowIO> source);
    void SetSink(std::unique_ptr<MethodRowIO> sink);
    void SetWriter(std::unique_ptr<ImageWriter> writer) { m_writer = std::move(writer); }
    std::unique_ptr<ImageWriter>& Writer() { return m_writer; }
    std::unique_ptr<ImageLine>& OutputLine() { return m_outputLine; }
    bool HasSourceRect() const { return m_sourceRect != nullptr; }
    void SetRects(const FloatRect& source, const IntRect& target);
    // Whether the method's rows for the job's rectangles, with writerRows rows of the writer's, stay within
    // the image memory limit; otherwise logs the translated out-of-memory message. Checked before a run,
    // after the source and the rectangles are set: on Linux an allocation beyond the memory succeeds and the
    // process is killed part way, when the memory is touched.
    bool WorkingMemoryFits(std::uint64_t writerRowBytes, std::uint64_t writerRows = 2) const;

private:
    friend class ResizeJobThread;
    friend struct ResizeJobDeleter;

    // Ends the job, finished or not: stops it, waits for its worker, then deletes the job.
    void Destroy();

    // RunSteps; an allocation refused on the way (std::bad_alloc, here or carried from another thread) fails
    // the job with the out-of-memory message, told after the clean-up, instead of ending the process.
    bool Run();
    // MayStart, Begin, the method and the clean-up.
    void RunSteps();
    // The out-of-memory message for the job's input.
    void TellOutOfMemory() const;
    // Begin; on failure the job fails and cleans up.
    bool BeginChecked();
    // False when there is no method or the method says its run failed.
    bool RunMethod();
    // Whether the writer has taken every row of its image.
    bool WriterHasEveryRow() const;
    // End, then the rectangles, adapters and document go.
    void Cleanup();
    // Stops the ticks, waits for the worker, drops the method clone; main thread.
    void Stop();
    void WaitWhilePaused();
    void YieldNow();

    std::unique_ptr<ImageDoc> m_document;
    std::unique_ptr<ImageWriter> m_writer;
    std::unique_ptr<ImageLine> m_outputLine;
    std::unique_ptr<FloatRect> m_sourceRect;
    std::unique_ptr<IntRect> m_targetRect;
    std::unique_ptr<MethodRowIO> m_source;
    std::unique_ptr<MethodRowIO> m_sink;
    std::unique_ptr<ResizeMethod> m_method;
    std::unique_ptr<ResizeJobThread> m_thread;
    std::unique_ptr<ResizeJobTimer> m_timer;
    std::shared_ptr<WriteFailureQuestion> m_question;
    JobStopwatch m_stopwatch;
    RemainingTimeEstimate m_estimate;
    std::int64_t m_nextYieldMs = 0;  // computing thread only
    unsigned m_pollsUntilClockRead = 0;  // computing thread only
    unsigned m_threads = 0;
    // Computing thread only: the run ran out of memory, and the input it was working on.
    bool m_outOfMemory = false;
    struct ImageSize {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        PixelFormat type = kPixelFormatNone;
    };
    ImageSize m_outOfMemoryImage;

    std::atomic<bool> m_done{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_success{true};
    std::atomic<bool> m_tickEnabled{false};  // notifications wanted, and no tick running
    std::atomic<bool> m_computationOver{false};  // the method has run: no more ticks

    // Guards the pause wait, the method clone (sampled by ticks) and the pending question.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    struct PendingAnswer;
    std::shared_ptr<PendingAnswer> m_pendingAnswer;
};

// A job's subclass parts are still needed while its worker stops, so a job goes through Destroy, never a
// plain delete.
struct ResizeJobDeleter {
    void operator()(ResizeJob* job) const { job->Destroy(); }
};

template <class Job = ResizeJob>
using ResizeJobPtr = std::unique_ptr<Job, ResizeJobDeleter>;

template <class Job, class... Args>
ResizeJobPtr<Job> MakeResizeJob(Args&&... args) {
    return ResizeJobPtr<Job>(new Job(std::forward<Args>(args)...));
}
