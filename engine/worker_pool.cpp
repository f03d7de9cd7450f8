#include "engine/worker_pool.h"

#include <new>
#include <system_error>
#include <utility>

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned worker = 1; worker < threads; ++worker) {
        // A thread or its place in the list that the system refuses leaves the work to the threads made.
        try {
            m_threads.emplace_back([this, worker] { WorkerLoop(worker); });
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(m_lock);
        m_quitting = true;
    }
    m_started.notify_all();
    m_threads.clear();  // joins
}

void WorkerPool::StartItems(std::size_t count, void* context, RunItem run) {
    {
        const std::lock_guard lock(m_lock);
        m_context = context;
        m_run = run;
        m_count = count;
        m_next = 0;
        m_workersDone = 0;
        ++m_generation;
    }
    m_started.notify_all();
}

void WorkerPool::Finish() {
    TakeItems(0);
    {
        std::unique_lock lock(m_lock);
        m_finished.wait(lock, [this] { return AllDone(); });
    }
    RethrowFailure();
}

void WorkerPool::RethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock(m_lock);
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Every thread takes part in every Start, so none can still be busy with the items of the one before.
void WorkerPool::WorkerLoop(unsigned worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_started.wait(lock, [&] { return m_quitting || m_generation != seen; });
            if (m_quitting)
                return;
            seen = m_generation;
        }
        TakeItems(worker);
        {
            const std::lock_guard lock(m_lock);
            ++m_workersDone;
        }
        m_finished.notify_one();
    }
}

void WorkerPool::TakeItems(unsigned worker) {
    for (;;) {
        const std::size_t item = m_next.fetch_add(1);
        if (item >= m_count)
            return;
        try {
            m_run(m_context, item, worker);
        } catch (...) {
            // The other threads may still run items of the task: the exception waits for them in Finish.
            m_next = m_count;
            const std::lock_guard lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
            return;
        }
    }
}
