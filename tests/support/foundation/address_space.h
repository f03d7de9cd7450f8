// The address space the test process holds now, for tests that cap it (RLIMIT_AS) a little above what they use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unistd.h>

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
