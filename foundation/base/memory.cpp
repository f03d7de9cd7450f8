#include "foundation/base/memory.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Blocks this large are images, written whole right after they are made: large pages make that one fault per
// 2 MiB instead of one per 4 KiB, which on a large image is most of the time its decoding takes.
constexpr std::size_t kLargePageBlock = std::size_t{32} << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// p, with large pages asked for when its block is large.
void* WithLargePages(void* p, std::size_t n) {
    if (!p || n < kLargePageBlock)
        return p;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) / kLargePage * kLargePage;
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) / kLargePage * kLargePage;
    // Only a hint: where the system has no large pages, the block keeps its ordinary ones.
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void* MemAlloc(std::size_t n) { return WithLargePages(std::malloc(n), n); }

void* MemAllocZeroed(std::size_t n) { return WithLargePages(std::calloc(n, 1), n); }

void MemFree(void* p) { std::free(p); }

void MemCopy(void* dst, const void* src, std::size_t n) {
    if (n)
        std::memcpy(dst, src, n);
}

void MemMove(void* dst, const void* src, std::size_t n) {
    if (n)
        std::memmove(dst, src, n);
}

void MemDiscardPages(void* p, std::size_t n) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) / page * page;
    if (end <= begin)
        return;
    // Linux frees the pages at once and hands out zeroed ones if they are touched again; a failure only
    // means the memory stays in use.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void MemCopy2D(void* dst, const void* src, std::size_t rowBytes, std::size_t rows, std::ptrdiff_t dstStride,
               std::ptrdiff_t srcStride) {
    if (rowBytes == 0 || rows == 0)
        return;
    const auto packed = static_cast<std::ptrdiff_t>(rowBytes);
    if (dstStride == packed && srcStride == packed) {
        std::memcpy(dst, src, rowBytes * rows);
        return;
    }
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (std::size_t row = 0;;) {
        std::memcpy(d, s, rowBytes);
        if (++row == rows)
            break;  // never step a pointer past the last row
        d += dstStride;
        s += srcStride;
    }
}

bool MemEqual(const void* a, const void* b, std::size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

void MemFill8(void* p, std::uint8_t value, std::size_t n) {
    if (n)
        std::memset(p, value, n);
}

namespace {

// Stores n copies of the first `size` bytes of `unit`, doubling the filled run with each copy.
void FillPattern(void* p, const void* unit, std::size_t size, std::size_t n) {
    if (n == 0)
        return;
    auto* out = static_cast<unsigned char*>(p);
    const std::size_t total = size * n;
    std::memcpy(out, unit, size);
    std::size_t filled = size;
    while (filled < total) {
        const std::size_t chunk = filled < total - filled ? filled : total - filled;
        std::memcpy(out + filled, out, chunk);
        filled += chunk;
    }
}

}  // namespace

void MemFill16(void* p, std::uint16_t value, std::size_t n) { FillPattern(p, &value, sizeof value, n); }

void MemFill24(void* p, std::uint32_t value, std::size_t n) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16)};
    FillPattern(p, bytes, 3, n);
}

void MemFill32(void* p, std::uint32_t value, std::size_t n) { FillPattern(p, &value, sizeof value, n); }

void MemFill48(void* p, const void* pattern, std::size_t n) { FillPattern(p, pattern, 6, n); }

void MemFill64(void* p, std::uint64_t value, std::size_t n) { FillPattern(p, &value, sizeof value, n); }
