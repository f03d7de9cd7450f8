// The test program's own view of the C allocator, through which it stands in for malloc and its kin: what an
// open really holds, measured rather than worked out, and allocations that fail as when memory runs out. Under
// a sanitizer, which keeps the allocator to itself, neither is there and Counted() is false.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes the process held from the C allocator at once while a scope lasted, beyond what it held
// when the scope began.

class HeapPeak {
public:
    HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    static bool Counted();
    // The peak so far, from the scope's start.
    std::int64_t Bytes() const;

private:
    std::int64_t m_start;
};

// While it lasts, every allocation of more than `bytes` fails.
class AllocationCeiling {
public:
    explicit AllocationCeiling(std::size_t bytes);
    ~AllocationCeiling();
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;
};
