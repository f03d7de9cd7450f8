// The thread that computes the navigator's preview. It runs at the lowest priority (nice 19) so that the
// interface stays responsive; the threads the resize method makes from it inherit that. Joinable: the
// navigator waits for it whenever it stops a preview.
#pragma once

#include <functional>
#include <memory>
#include <thread>

// A running preview's thread, as the navigator sees it.
class PreviewWorker {
public:
    virtual ~PreviewWorker() = default;
    // Returns once the work has ended.
    virtual void Join() = 0;
};

class NavigatorThread final : public PreviewWorker {
public:
    // The body running on a new thread; null when no thread can be made.
    static std::unique_ptr<NavigatorThread> Start(std::function<void()> body);
    // Joins.
    ~NavigatorThread() override;
    void Join() override;

private:
    NavigatorThread() = default;

    std::thread m_thread;
};

// The calling thread's scheduling priority as a nice value.
int CurrentThreadNiceValue();
