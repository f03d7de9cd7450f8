#include "foundation/base/hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(HashBytesTest, KnownValues) {
    // Values worked out by hand-following the algorithm in an independent implementation.
    const struct {
        std::string bytes;
        std::uint32_t expected;
    } cases[] = {
        {std::string(), 0x0u},
        {std::string(1, '\0'), 0x100000u},
        {"a", 0x3000000u},
        {"abcd", 0x65646362u},
        {"abcde", 0xaeafb5a9u},
        {"edcba", 0x9efa7e23u},
        {"\x01\x02\x03\x04\x05", 0x85f9feffu},
        {"\x05\x04\x03\x02\x01", 0xf26efe75u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HashBytes(c.bytes.data(), c.bytes.size()), c.expected) << '"' << c.bytes << '"';
}

TEST(HashBytesTest, OrderMatters) {
    const unsigned char a[5] = {1, 2, 3, 4, 5};
    const unsigned char b[5] = {5, 4, 3, 2, 1};
    EXPECT_NE(HashBytes(a, 5), HashBytes(b, 5));
    // Five bytes are one four-byte word then one byte: changing the fifth byte changes the value.
    const unsigned char c[5] = {1, 2, 3, 4, 6};
    EXPECT_NE(HashBytes(a, 5), HashBytes(c, 5));
    // The length takes part: a run and its prefix differ.
    EXPECT_NE(HashBytes(a, 4), HashBytes(a, 5));
}

TEST(HashBytesTest, EmptyRunIsZero) { EXPECT_EQ(HashBytes(nullptr, 0), 0u); }

}  // namespace
