#include "foundation/base/mac_file_type.h"

#include <atomic>

namespace {

std::atomic<MacTypeObserver> g_observer{nullptr};

}  // namespace

bool SetMacTypeAndCreator(const char* path, std::uint32_t type, std::uint32_t creator) {
    if (MacTypeObserver observer = g_observer.load())
        observer(path, type, creator);
    // Linux (the only platform this project builds for) has no type and creator codes: nothing to record.
    return true;
}

MacTypeObserver SetMacTypeObserver(MacTypeObserver observer) { return g_observer.exchange(observer); }
