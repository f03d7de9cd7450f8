// The threads of this test process, for tests that a finished job leaves none behind.
#pragma once

#include <dirent.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

using ThreadIds = std::set<std::string>;

inline ThreadIds ListedThreadIds() {
    ThreadIds ids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        closedir(tasks);
    }
    return ids;
}

// A thread is started and joined first, so that a helper thread the process starts with its first one
// (ThreadSanitizer's) is listed before and after alike.
inline ThreadIds ProcessThreadIds() {
    std::thread([] {}).join();
    return ListedThreadIds();
}

// True once every thread of the process was already running at `before`. A joined thread stays listed for
// a moment after the join returns (the kernel wakes the joiner before it has taken the thread away), so the
// list is read again until a deadline that only a thread left running reaches.
inline bool NoThreadsBeyond(const ThreadIds& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool onlyOld = true;
        for (const std::string& id : ListedThreadIds())
            onlyOld = onlyOld && before.contains(id);
        if (onlyOld)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
