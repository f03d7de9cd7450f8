/*
 * Counting and failing go through process-wide atomics: a CountedSyncs resets the count and arms
 * them when made, and disarms them when it goes. The fsync below reads them on every call.
 */
#include "support/foundation/counted_syncs.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_syncs{0};
std::atomic<int> g_refusalError{0};
std::atomic<int> g_passing{0};

}  // namespace

CountedSyncs::CountedSyncs(int refusalError, int passing) {
    g_syncs = 0;
    g_refusalError = refusalError;
    g_passing = passing;
    g_counting = true;
}

CountedSyncs::~CountedSyncs() { g_counting = false; }

int CountedSyncs::Count() const { return g_syncs; }

extern "C" int fsync(int fd) {
    using Function = int (*)(int);
    // RTLD_NEXT finds the C library's fsync, looked up once on the first call.
    static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "fsync"));
    if (g_counting) {
        // `earlier` is the count before this call. With passing 2 and an errno given, calls 0 and
        // 1 reach the disk and the third returns -1.
        const int earlier = g_syncs++;
        if (const int error = g_refusalError; error != 0 && earlier >= g_passing) {
            errno = error;
            return -1;
        }
    }
    return next(fd);
}
