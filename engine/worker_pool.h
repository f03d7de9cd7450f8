// The threads of one computation. The calling thread hands out a set of independent items (rows of a batch,
// rows of a strip pass, spans of target rows), takes items itself as worker 0 and waits until every item is
// done. With one thread the items run in order on the calling thread. An item that throws (std::bad_alloc
// when memory runs out) ends the handing out: the items not begun are skipped, and once every thread is done
// Finish throws that exception on the calling thread, where the computation can tell it, instead of it ending
// the process on a thread of the pool.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/base/processors.h"

class WorkerPool {
public:
    // threads counts the calling thread; fewer threads run when the system refuses to start more.
    explicit WorkerPool(unsigned threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    unsigned Threads() const { return static_cast<unsigned>(m_threads.size()) + 1; }

    // Hands items 0 to count - 1 to the other threads: task(item, worker) runs each, worker 0 being the calling
    // thread and the others 1 onward. The calling thread joins in with Finish, and may do other work in
    // between; the task is not copied and must stay until Finish returns.
    template <class Task>
    void Start(std::size_t count, Task& task) {
        StartItems(count, &task, [](void* context, std::size_t item, unsigned worker) {
            (*static_cast<Task*>(context))(item, worker);
        });
    }
    // Takes items until none is left, then waits until the other threads are done with theirs.
    void Finish();
    // The same, calling poll() every `interval` while it waits for the other threads.
    template <class Poll>
    void Finish(std::chrono::milliseconds interval, Poll&& poll) {
        TakeItems(0);
        {
            std::unique_lock lock(m_lock);
            while (!m_finished.wait_for(lock, interval, [this] { return AllDone(); })) {
                lock.unlock();
                poll();
                lock.lock();
            }
        }
        RethrowFailure();
    }
    template <class Task>
    void ForEach(std::size_t count, Task&& task) {
        Start(count, task);
        Finish();
    }

private:
    using RunItem = void (*)(void* context, std::size_t item, unsigned worker);

    void StartItems(std::size_t count, void* context, RunItem run);
    void WorkerLoop(unsigned worker);
    // Runs items until none is left; an item's exception is kept for Finish and skips the items left.
    void TakeItems(unsigned worker);
    // The calling thread, every thread done: throws the exception an item threw, if any, once.
    void RethrowFailure();
    bool AllDone() const { return m_workersDone == m_threads.size(); }

    std::vector<std::jthread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_started;
    std::condition_variable m_finished;
    std::uint64_t m_generation = 0;  // counts the Start calls; guarded by m_lock
    std::size_t m_workersDone = 0;  // threads done with the current items; guarded by m_lock
    bool m_quitting = false;  // guarded by m_lock
    void* m_context = nullptr;
    RunItem m_run = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::exception_ptr m_failure;  // the first exception of an item of the current Start; guarded by m_lock
};
