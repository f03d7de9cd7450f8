/*
 * Stands in for malloc, calloc, realloc, free and the aligned allocators by wrapping glibc's own
 * entry points. Each block's usable size goes into three shared counters: the bytes held now, the
 * highest held so far, and all bytes ever given out. HeapPeak records the held and allocated
 * counts when it is built and resets the shared peak to the held count, so its readings are
 * differences from that moment. Because every HeapPeak resets that one peak, two HeapPeaks alive
 * at once disturb each other's readings. AllocationCeiling makes larger requests fail with ENOMEM
 * until it is destroyed. In a sanitized build none of the replacements exist and Counted returns
 * false.
 */
#include "tests/imagefiles/counted_heap.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Clang reports sanitizers through __has_feature and GCC through the __SANITIZE_ macros, so either
// one marks the build.
#define ORVALE_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVALE_SANITIZED_HEAP 1
#endif

namespace {

// Signed so that free can add a negative delta. The ceiling starts at the largest size_t, which
// refuses no request.
std::atomic<std::int64_t> g_held{0};
std::atomic<std::int64_t> g_peak{0};
std::atomic<std::int64_t> g_allocated{0};
std::atomic<std::size_t> g_ceiling{std::numeric_limits<std::size_t>::max()};

}  // namespace

#ifndef ORVALE_SANITIZED_HEAP

// glibc's own allocator, under the names it exports for programs that stand in for malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

// Only positive deltas count as allocation. The compare-exchange loop raises the peak only while
// the new held count is higher; a failed exchange reloads peak, so the loop also stops when
// another thread has stored a higher one. For example, held 100 against a peak of 80 stores 100.
void Add(std::int64_t bytes) {
    if (bytes > 0)
        g_allocated.fetch_add(bytes, std::memory_order_relaxed);
    const std::int64_t held = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (held > peak && !g_peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {}
}

bool Allowed(std::size_t size) {
    if (size <= g_ceiling.load(std::memory_order_relaxed))
        return true;
    // Sets errno as a real out-of-memory failure would, so callers see the usual error.
    errno = ENOMEM;
    return false;
}

// Counts the block's usable size, which can exceed the size requested. Because free subtracts the
// same measure, the totals still balance. A null pointer counts as 0 bytes.
std::int64_t SizeOf(void* p) { return p ? static_cast<std::int64_t>(malloc_usable_size(p)) : 0; }

void* Track(void* p) {
    Add(SizeOf(p));
    return p;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return Allowed(size) ? Track(__libc_malloc(size)) : nullptr; }

void* calloc(std::size_t count, std::size_t size) noexcept {
    // A product past size_t is the library's to refuse.
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
    // An overflowing product saturates to the largest size_t. Any ceiling then refuses it; with no
    // ceiling, __libc_calloc gets the original count and size and decides. For example, count 2
    // with size SIZE_MAX becomes kLargest.
    const std::size_t bytes = size != 0 && count > kLargest / size ? kLargest : count * size;
    return Allowed(bytes) ? Track(__libc_calloc(count, size)) : nullptr;
}

void* realloc(void* p, std::size_t size) noexcept {
    if (!Allowed(size))
        return nullptr;
    // Measured before the call, because the old block may be moved or freed by it.
    const std::int64_t before = SizeOf(p);
    void* moved = __libc_realloc(p, size);
    // A failed growth keeps the old block; a size of 0 frees it.
    if (moved || size == 0)
        Add(SizeOf(moved) - before);
    return moved;
}

void free(void* p) noexcept {
    // Measured before the block is released, while its usable size can still be asked.
    Add(-SizeOf(p));
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return Allowed(size) ? Track(__libc_memalign(alignment, size)) : nullptr;
}

// Forwards to memalign, so each block is capped and counted once.
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    void* p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

bool HeapPeak::Counted() { return true; }

#else

bool HeapPeak::Counted() { return false; }

#endif

HeapPeak::HeapPeak()
    : m_start(g_held.load(std::memory_order_relaxed)), m_allocatedStart(g_allocated.load(std::memory_order_relaxed)) {
    // Resets the shared peak, so Bytes starts at 0 for this scope.
    g_peak.store(m_start, std::memory_order_relaxed);
}

std::int64_t HeapPeak::Bytes() const { return g_peak.load(std::memory_order_relaxed) - m_start; }

std::int64_t HeapPeak::AllocatedBytes() const { return g_allocated.load(std::memory_order_relaxed) - m_allocatedStart; }

AllocationCeiling::AllocationCeiling(std::size_t bytes) { g_ceiling.store(bytes, std::memory_order_relaxed); }

AllocationCeiling::~AllocationCeiling() {
    // Restores "no limit" rather than any earlier ceiling, so ceilings do not nest.
    g_ceiling.store(std::numeric_limits<std::size_t>::max(), std::memory_order_relaxed);
}
