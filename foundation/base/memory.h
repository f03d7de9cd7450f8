// Memory wrappers through which the foundation allocates, copies, compares and fills, and the one
// checked-size helper that every layer uses for sizes made from outside numbers.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

// n bytes from the C library's allocator; null on failure (and for n == 0 it may be null or not).
void* MemAlloc(std::size_t n);
// n zeroed bytes, as MemAlloc gives them. A large block comes as fresh pages that are zero already: the
// pages nobody writes cost neither time nor memory.
void* MemAllocZeroed(std::size_t n);
// Frees memory from MemAlloc or MemAllocZeroed; null is ignored.
void MemFree(void* p);

// Owns bytes from MemAlloc or MemAllocZeroed.
struct MemFreeDeleter {
    void operator()(void* p) const { MemFree(p); }
};
using MemBytes = std::unique_ptr<std::uint8_t[], MemFreeDeleter>;
// Copies n bytes; the areas must not overlap.
void MemCopy(void* dst, const void* src, std::size_t n);
// Copies n bytes; the areas may overlap.
void MemMove(void* dst, const void* src, std::size_t n);
// Copies `rows` rows of rowBytes bytes between two strided areas (strides may be negative: row i starts at
// base + i * stride). One single copy of rowBytes * rows when both strides equal rowBytes.
void MemCopy2D(void* dst, const void* src, std::size_t rowBytes, std::size_t rows, std::ptrdiff_t dstStride,
               std::ptrdiff_t srcStride);
// Gives the whole memory pages within the n bytes at p back to the system, which may then count them free:
// their contents are lost (they read as zero). Where the system cannot, nothing happens.
void MemDiscardPages(void* p, std::size_t n);
// True when the n bytes are equal (n == 0: true).
bool MemEqual(const void* a, const void* b, std::size_t n);

// Set n bytes.
void MemFill8(void* p, std::uint8_t value, std::size_t n);
// Store n 16-bit values in the machine's byte order.
void MemFill16(void* p, std::uint16_t value, std::size_t n);
// Store n three-byte values, least significant byte first (value & 0xFF, bits 8-15, bits 16-23).
void MemFill24(void* p, std::uint32_t value, std::size_t n);
// Store n 32-bit values in the machine's byte order.
void MemFill32(void* p, std::uint32_t value, std::size_t n);
// Store n copies of the six-byte pattern held in the first six bytes of an eight-byte area.
void MemFill48(void* p, const void* pattern, std::size_t n);
// Store n 64-bit values in the machine's byte order.
void MemFill64(void* p, std::uint64_t value, std::size_t n);

// ---- Checked sizes -------------------------------------------------------------------------------------
// Every size made from outside numbers (widths, heights, counts, strides from files or the user) goes
// through these. They return std::nullopt instead of wrapping.

// a + b, or nullopt when it exceeds SIZE_MAX.
constexpr std::optional<std::size_t> CheckedAdd(std::size_t a, std::size_t b) {
    if (a > std::numeric_limits<std::size_t>::max() - b)
        return std::nullopt;
    return a + b;
}

// The product of two or more integers of any integer types as a size_t; nullopt when a factor is negative
// or the product exceeds SIZE_MAX. Examples: CheckedMultiply(width, height, 4), CheckedMultiply(n, sizeof(T)).
template <std::integral... Ts>
requires(sizeof...(Ts) >= 2) constexpr std::optional<std::size_t> CheckedMultiply(Ts... factors) {
    std::size_t product = 1;
    bool ok = true;
    auto step = [&](auto f) {
        if (!ok)
            return;
        if constexpr (std::is_signed_v<decltype(f)>) {
            if (f < 0) {
                ok = false;
                return;
            }
        }
        if constexpr (sizeof(f) > sizeof(std::size_t)) {
            if (static_cast<std::uintmax_t>(f) > std::numeric_limits<std::size_t>::max()) {
                ok = false;
                return;
            }
        }
        std::size_t v = static_cast<std::size_t>(f);
        if (v != 0 && product > std::numeric_limits<std::size_t>::max() / v) {
            ok = false;
            return;
        }
        product *= v;
    };
    (step(factors), ...);
    if (!ok)
        return std::nullopt;
    return product;
}

// Signed 64-bit forms, for offsets and strides that may be negative: nullopt on overflow.
constexpr std::optional<std::int64_t> CheckedMultiply64(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}
constexpr std::optional<std::int64_t> CheckedAdd64(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}
