#include "tests/documents/resize_job_test_support.h"

void JobReport::Complete(bool succeeded) {
    std::lock_guard lock(mutex);
    done = true;
    success = succeeded;
    completed.notify_all();
}

bool JobReport::Wait() {
    std::unique_lock lock(mutex);
    completed.wait(lock, [this] { return done; });
    return success;
}
