// The number of threads of this test process, for tests that a finished job leaves none behind.
#pragma once

#include <dirent.h>
#include <thread>

// A thread is started and joined first, so that a helper thread the process starts with its first one
// (ThreadSanitizer's) is counted before and after alike.
inline int ProcessThreadCount() {
    std::thread([] {}).join();
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}
