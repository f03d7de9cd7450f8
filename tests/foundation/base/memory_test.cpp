/*
 * Tests the raw memory helpers: allocation with copy, move and compare, strided 2D copies that can
 * run bottom-up, fill routines for elements of 8 to 64 bits, and size arithmetic that returns
 * std::nullopt on overflow or a negative operand. Fill cases write into a buffer with guard bytes
 * after it, so any write past the expected end fails the test.
 */
#include "foundation/base/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// `copies` copies of value as it lies in memory in the machine's byte order.
template <class T>
std::vector<std::uint8_t> Repeat(T value, int copies) {
    // Building the expected bytes in machine order keeps the 16, 32 and 64 bit fill cases correct
    // whatever the byte order.
    std::vector<std::uint8_t> out(sizeof(T) * static_cast<std::size_t>(copies));
    for (int c = 0; c < copies; ++c)
        std::memcpy(out.data() + sizeof(T) * static_cast<std::size_t>(c), &value, sizeof(T));
    return out;
}

TEST(MemoryTest, AllocFreeCopyMoveEqual) {
    auto* p = static_cast<unsigned char*>(MemAlloc(16));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<unsigned char>(i);
    unsigned char q[16];
    MemCopy(q, p, 16);
    EXPECT_TRUE(MemEqual(p, q, 16));
    q[15] = 99;
    EXPECT_FALSE(MemEqual(p, q, 16));
    EXPECT_TRUE(MemEqual(p, q, 15));
    EXPECT_TRUE(MemEqual(nullptr, nullptr, 0));
    // Moving p[0..9] to p[1..10] gives 0, 0, 1, ..., 9; p[11] keeps its 11.
    MemMove(p + 1, p, 10);  // overlapping
    const unsigned char expected[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    EXPECT_TRUE(MemEqual(p, expected, sizeof expected));
    MemFree(p);
    MemFree(nullptr);
}

TEST(MemoryTest, Copy2D) {
    // 3 rows of 4 bytes, source stride 6 (padded), destination bottom-up (negative stride).
    const unsigned char src[] = {1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE, 9, 10, 11, 12, 0xEE, 0xEE};
    unsigned char dst[15];
    std::memset(dst, 0, sizeof dst);
    // Row 0 goes to dst+10, row 1 to dst+5 and row 2 to dst+0; only 4 of every 5 destination bytes
    // are written, so each fifth stays 0.
    MemCopy2D(dst + 10, src, 4, 3, -5, 6);
    const unsigned char expected[] = {9, 10, 11, 12, 0, 5, 6, 7, 8, 0, 1, 2, 3, 4, 0};
    EXPECT_EQ(std::memcmp(dst, expected, sizeof dst), 0);

    // Both strides equal to the row bytes: one contiguous copy.
    unsigned char packed[12];
    const unsigned char contiguous[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    MemCopy2D(packed, contiguous, 4, 3, 4, 4);
    EXPECT_EQ(std::memcmp(packed, contiguous, 12), 0);
    // With zero row bytes the null pointers must never be touched.
    MemCopy2D(nullptr, nullptr, 0, 3, 4, 4);  // nothing to copy
}

TEST(MemoryTest, FillTable) {
    struct Case {
        const char* name;
        void (*fill)(void*, std::size_t);
        std::size_t count;
        std::vector<std::uint8_t> expected;  // the bytes written, in memory order
    };
    const Case cases[] = {
        {"fill8", [](void* p, std::size_t n) { MemFill8(p, 0xAB, n); }, 5, std::vector<std::uint8_t>(5, 0xAB)},
        {"fill16", [](void* p, std::size_t n) { MemFill16(p, 0x1234, n); }, 3, Repeat(std::uint16_t{0x1234}, 3)},
        {"fill24 lsb first",
         [](void* p, std::size_t n) { MemFill24(p, 0x00112233, n); },
         3,
         {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11}},
        {"fill24 ignores the top byte",
         [](void* p, std::size_t n) { MemFill24(p, 0xFF010203, n); },
         1,
         {0x03, 0x02, 0x01}},
        {"fill32", [](void* p, std::size_t n) { MemFill32(p, 0xDEADBEEF, n); }, 7,
         Repeat(std::uint32_t{0xDEADBEEF}, 7)},
        {"fill48",
         [](void* p, std::size_t n) {
             // Only the first six bytes are used; the two 0xFF bytes must not appear in the
             // output.
             const std::uint8_t pattern[8] = {1, 2, 3, 4, 5, 6, 0xFF, 0xFF};
             MemFill48(p, pattern, n);
         },
         3,
         {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
        {"fill64", [](void* p, std::size_t n) { MemFill64(p, 0x0102030405060708ull, n); }, 5,
         Repeat(std::uint64_t{0x0102030405060708}, 5)},
        {"fill32 none", [](void* p, std::size_t n) { MemFill32(p, 1, n); }, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Four 0x5A guard bytes follow the expected output; in the zero-count case the whole
        // buffer is guard.
        std::vector<std::uint8_t> buffer(c.expected.size() + 4, 0x5A);
        c.fill(buffer.data(), c.count);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + c.expected.size()), c.expected);
        for (std::size_t i = c.expected.size(); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0x5A) << "wrote past the end at " << i;
    }
}

TEST(CheckedSizeTest, Table) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(CheckedMultiply(3, 4), 12u);
    EXPECT_EQ(CheckedMultiply(std::size_t{0}, kMax), 0u);
    EXPECT_EQ(CheckedMultiply(kMax, std::size_t{1}), kMax);
    EXPECT_EQ(CheckedMultiply(kMax / 2 + 1, 2), std::nullopt);
    EXPECT_EQ(CheckedMultiply(-1, 4), std::nullopt);
    // 65536 × 65536 × 8 = 2^35, which fits in a 64-bit size_t.
    EXPECT_EQ(CheckedMultiply(std::int32_t{65536}, std::int32_t{65536}, 8), std::size_t{1} << 35);
    // (2^32 − 1)^2 × 2 exceeds 2^64.
    EXPECT_EQ(CheckedMultiply(std::uint32_t{0xFFFFFFFF}, std::uint32_t{0xFFFFFFFF}, 2), std::nullopt);
    // 2^32 × 2^32 is 2^64, one past the largest size_t.
    EXPECT_EQ(CheckedMultiply(std::int64_t{1} << 32, std::int64_t{1} << 32), std::nullopt);
    EXPECT_EQ(CheckedAdd(kMax, 0), kMax);
    EXPECT_EQ(CheckedAdd(kMax, 1), std::nullopt);
    EXPECT_EQ(CheckedMultiply64(-3, 4), -12);
    // 2^62 × 2 = 2^63, one more than the int64 maximum.
    EXPECT_EQ(CheckedMultiply64(std::int64_t{1} << 62, 2), std::nullopt);
    EXPECT_EQ(CheckedAdd64(std::numeric_limits<std::int64_t>::max(), 1), std::nullopt);
    EXPECT_EQ(CheckedAdd64(-5, 3), -2);
    // The static_assert shows CheckedMultiply can be evaluated at compile time.
    static_assert(*CheckedMultiply(2, 3, 4) == 24);
}

}  // namespace
