// Runs a computation in batches of tasks on several threads and hands each batch's results back in order on
// the calling thread. Only the calling thread prepares batches and delivers results, because row sources,
// sinks and the job belong to it; the other threads only compute. While the others compute a batch, the
// calling thread delivers the previous one and then helps. An abort stops every thread within a task; what
// was not delivered by then stays undelivered.
#pragma once

#include <atomic>
#include <cstdint>

class RowBandRunner {
public:
    // Asked by a task, part-way through, whether to give up.
    class StopCheck {
    public:
        virtual bool ShouldStop() const = 0;

    protected:
        ~StopCheck() = default;
    };

    class Work {
    public:
        virtual ~Work() = default;
        // Calling thread: sets up batch `batch` (0, 1, ...), for instance by reading its source lines, and
        // returns how many tasks it has; 0 ends the run.
        virtual std::int64_t PrepareBatch(std::int64_t batch) = 0;
        // Any thread (`worker` 0 is the calling thread, the others 1 onward): task `task` of the prepared
        // batch. False when it gave up because `stop` said so.
        virtual bool ComputeTask(std::int64_t task, unsigned worker, const StopCheck& stop) = 0;
        // Calling thread, while the next batch is computed: hands on what batch `batch` finished. Asks `stop`
        // before each row and answers false when it said so.
        virtual bool DeliverBatch(std::int64_t batch, const StopCheck& stop) = 0;
        // Calling thread: true when the run must stop.
        virtual bool PollAbort() = 0;
    };

    // threads counts the calling thread.
    explicit RowBandRunner(unsigned threads);

    // Prepares, computes and delivers batch after batch until one has no tasks or the run is aborted. The
    // threads live for this call only.
    void Run(Work& work);

private:
    class WorkerStop;
    class CallerStop;

    bool Poll(Work& work);

    unsigned m_threads;
    std::atomic<bool> m_stop{false};
};
