// The address space the test process holds now, for tests that cap it (RLIMIT_AS) a little above what they use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unistd.h>

// The sanitizers reserve terabytes of shadow memory: under them no cap on the address space can be set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Bytes of address space in use: the size field of /proc/self/statm, in pages; 0 where it cannot be read.
inline std::uint64_t AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
