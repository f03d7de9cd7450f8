// The test program's own view of the C allocator, through which it stands in for malloc and its kin: what an
// open really holds, measured rather than worked out, and allocations that fail as when memory runs out. Under
// a sanitizer, which keeps the allocator to itself, neither is there and Counted() is false.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes the process held from the C allocator at once while a scope lasted, beyond what it held
// when the scope began, and the bytes it was given in all meanwhile (work that frees each buffer before the
// next, such as inflating one profile after another, shows there and not in the peak).

class HeapPeak {
public:
    HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    static bool Counted();
    // The peak so far, from the scope's start.
    std::int64_t Bytes() const;
    // Every byte allocated so far, from the scope's start, freed or not.
    std::int64_t AllocatedBytes() const;

private:
    std::int64_t m_start;
    std::int64_t m_allocatedStart;
};

// While it lasts, every allocation of more than `bytes` fails.
class AllocationCeiling {
public:
    explicit AllocationCeiling(std::size_t bytes);
    ~AllocationCeiling();
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;
};
