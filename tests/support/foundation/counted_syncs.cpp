#include "support/foundation/counted_syncs.h"

#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_syncs{0};

}  // namespace

CountedSyncs::CountedSyncs() {
    g_syncs = 0;
    g_counting = true;
}

CountedSyncs::~CountedSyncs() { g_counting = false; }

int CountedSyncs::Count() const { return g_syncs; }

extern "C" int fsync(int fd) {
    using Function = int (*)(int);
    static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "fsync"));
    if (g_counting)
        ++g_syncs;
    return next(fd);
}
