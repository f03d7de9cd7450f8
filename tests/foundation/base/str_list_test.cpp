/*
 * Tests StrList, a growable list of Str values. The list starts with no storage and grows its
 * capacity in blocks of 256 entries. Find searches from a start index, either exactly or ignoring
 * case. Copies are deep, and a list can append itself. RemoveAt ignores indexes out of range,
 * Clear keeps the capacity, and Grow adds allocated empty strings. Reserve refuses sizes above
 * kMaxCapacity.
 */
#include "foundation/base/str_list.h"
#include "tests/foundation/base/str_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exactly 256 adds fill the first block, so capacity stays 256 until the 257th entry, which takes
// a second block of 256.
TEST(StrListTest, StartsEmptyAndGrowsInBlocksOf256) {
    StrList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 0u);
    for (int i = 0; i < 256; ++i)
        list.Add(std::to_string(i).c_str());
    EXPECT_EQ(list.Capacity(), 256u);
    list.Append(Str("last"));
    EXPECT_EQ(list.Capacity(), 512u);
    EXPECT_EQ(list.Count(), 257u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(list.At(static_cast<std::uint32_t>(i)), std::to_string(i).c_str());
    EXPECT_EQ(list.At(256), "last");
}

// In the list "Alpha", "beta", "alpha", "Gamma", "alpha" found exactly is at index 2, but ignoring
// case it matches "Alpha" at 0 first. A start index at or past the last match, or past Count (4),
// gives kNotFound.
TEST(StrListTest, FindTable) {
    StrList list;
    for (const char* s : {"Alpha", "beta", "alpha", "Gamma"})
        list.Add(s);
    const struct {
        const char* s;
        std::uint32_t start;
        int exact;
        std::uint32_t expected;
    } cases[] = {
        {"alpha", 0, 1, 2},
        {"alpha", 0, 0, 0},
        {"ALPHA", 1, 0, 2},
        {"gamma", 0, 1, StrList::kNotFound},
        {"gamma", 0, 0, 3},
        {"beta", 2, 1, StrList::kNotFound},
        {"beta", 4, 1, StrList::kNotFound},
        {"delta", 0, 0, StrList::kNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Find(c.s, c.start, c.exact), c.expected) << c.s << " from " << c.start;
}

TEST(StrListTest, CopyAppendAllRemoveClearGrow) {
    StrList a;
    a.Add("x");
    // Adding a null pointer stores an empty string, as the check on At(1) shows.
    a.Add(nullptr);
    a.Add("z");
    StrList b(a);
    b.At(0) = "changed";
    EXPECT_EQ(a.At(0), "x") << "copies are deep";
    EXPECT_EQ(a.At(1), "");
    a.AppendAll(b);
    EXPECT_EQ(a.Count(), 6u);
    EXPECT_EQ(a.At(3), "changed");
    // Appending the list to itself must take a snapshot of its six entries, giving 12 that end
    // with the original last entry "z".
    a.AppendAll(a);
    EXPECT_EQ(a.Count(), 12u);
    EXPECT_EQ(a.At(11), "z");
    a.RemoveAt(0);
    EXPECT_EQ(a.At(0), "");
    EXPECT_EQ(a.Count(), 11u);
    a.RemoveAt(100);  // out of range: nothing
    EXPECT_EQ(a.Count(), 11u);
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
    // Clear drops the entries but keeps the block of 256.
    EXPECT_EQ(a.Capacity(), 256u);
    a.Grow(3);
    EXPECT_EQ(a.Count(), 3u);
    EXPECT_EQ(a.At(2), "");
    EXPECT_EQ(a.At(2).Capacity(), 256u) << "allocated empty strings";
    a.At(1) += "filled";
    StrList c;
    c = a;
    EXPECT_EQ(c.At(1), "filled");
    std::string joined;
    for (const Str& s : c)
        joined += std::string("[") + s.c_str() + "]";
    EXPECT_EQ(joined, "[][filled][]");
    // A request of 300 entries rounds up to the next block, 512; a request above kMaxCapacity is
    // refused.
    EXPECT_FALSE(c.Reserve(StrList::kMaxCapacity + 1ull));
    EXPECT_TRUE(c.Reserve(300));
    EXPECT_EQ(c.Capacity(), 512u);
}

}  // namespace
