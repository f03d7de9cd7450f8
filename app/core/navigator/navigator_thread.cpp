#include "app/core/navigator/navigator_thread.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace {

// The lowest scheduling priority a thread can have.
constexpr int kLowestPriorityNice = 19;

// On Linux the nice value belongs to each thread (addressed by its kernel id) and new threads inherit it.
id_t CurrentThreadId() { return static_cast<id_t>(syscall(SYS_gettid)); }

}  // namespace

std::unique_ptr<NavigatorThread> NavigatorThread::Start(std::function<void()> body) {
    std::unique_ptr<NavigatorThread> thread(new NavigatorThread());
    try {
        thread->m_thread = std::thread([work = std::move(body)] {
            setpriority(PRIO_PROCESS, CurrentThreadId(), kLowestPriorityNice);
            work();
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return thread;
}

NavigatorThread::~NavigatorThread() { Join(); }

void NavigatorThread::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

int CurrentThreadNiceValue() {
    errno = 0;
    return getpriority(PRIO_PROCESS, CurrentThreadId());
}
