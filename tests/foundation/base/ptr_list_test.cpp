/*
 * Tests PtrList through its public interface only: counts and capacity, growth in blocks of 256,
 * insert, remove and find, Move reordering, appending a list to itself, the disposal hooks, and
 * move construction. The stored pointers are addresses inside static arrays, so they compare by
 * address and nothing is ever freed. RecordingList overrides the DisposeItem hook, which lets the
 * tests see which pointers each Delete call disposes and how many times. The case tables build a
 * fresh list for every case, so no case depends on the state another case left behind.
 */
#include "foundation/base/ptr_list.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A list that records each disposal instead of freeing anything.
class RecordingList : public PtrList {
public:
    // Keeps disposals in call order, so a test can check both which pointers were disposed and how
    // many times.
    void DisposeItem(void* item) override { disposed.push_back(item); }
    std::vector<void*> disposed;
};

// Sixteen distinct, stable addresses; P(i) maps an index to one of them, and index 9 serves as an
// item that is never appended.
int g_items[16];
void* P(int i) { return &g_items[i]; }

// Snapshot taken through Count and At, so vector equality checks both the contents and the order.
std::vector<void*> Contents(const PtrList& list) {
    std::vector<void*> out;
    for (std::uint32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

TEST(PtrListTest, StartsEmptyWithoutArray) {
    PtrList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 0u);
    EXPECT_EQ(list.Items(), nullptr);
    EXPECT_EQ(list.Find(P(0)), PtrList::kNotFound);
}

// Capacity is expected to be the count rounded up to a multiple of 256, for example 257 appends
// give 512; the counter done carries the appends over from one step to the next.
TEST(PtrListTest, GrowsInBlocksOf256) {
    PtrList list;
    std::vector<int> values(600);
    const struct {
        std::uint32_t appended;
        std::uint32_t capacity;
    } steps[] = {{1, 256}, {256, 256}, {257, 512}, {512, 512}, {513, 768}};
    std::uint32_t done = 0;
    for (const auto& step : steps) {
        while (done < step.appended)
            list.Append(&values[done++]);
        EXPECT_EQ(list.Count(), step.appended);
        EXPECT_EQ(list.Capacity(), step.capacity) << "after " << step.appended << " appends";
    }
    for (std::uint32_t i = 0; i < list.Count(); ++i)
        ASSERT_EQ(list.At(i), &values[i]) << "order kept across growth";
}

// Reserve rounds up to a multiple of 256 (300 gives 512), Reserve(0) succeeds without allocating,
// and any request above kMaxCapacity returns false and leaves capacity at 0.
TEST(PtrListTest, ReserveRoundsUpAndRefusesTooLarge) {
    const struct {
        std::uint64_t n;
        bool ok;
        std::uint32_t capacity;
    } cases[] = {
        {0, true, 0},
        {1, true, 256},
        {256, true, 256},
        {300, true, 512},
        {PtrList::kMaxCapacity + 1ull, false, 0},
        {0x100000000ull, false, 0},
    };
    for (const auto& c : cases) {
        PtrList list;
        EXPECT_EQ(list.Reserve(c.n), c.ok) << c.n;
        EXPECT_EQ(list.Capacity(), c.capacity) << c.n;
    }
    PtrList list;
    // 1000 rounds up to 1024, four blocks.
    list.Reserve(1000);
    list.Reserve(10);  // never shrinks
    EXPECT_EQ(list.Capacity(), 1024u);
}

TEST(PtrListTest, InsertRemoveAndFind) {
    PtrList list;
    list.Add(P(1));
    list.Append(P(3));
    list.Insert(1, P(2));
    list.Insert(0, P(0));
    list.Insert(4, P(4));  // index == count appends
    EXPECT_EQ(Contents(list), (std::vector<void*>{P(0), P(1), P(2), P(3), P(4)}));
    list.RemoveAt(0);
    EXPECT_EQ(Contents(list), (std::vector<void*>{P(1), P(2), P(3), P(4)}));
    list.Append(P(2));
    // Find with a start index searches from that index onward, so a start of 2 skips the copy at
    // index 1 and finds the one appended at 4.
    EXPECT_EQ(list.Find(P(2)), 1u);
    EXPECT_EQ(list.Find(P(2), 2), 4u);
    EXPECT_EQ(list.Find(P(2), 5), PtrList::kNotFound) << "start == count";
    EXPECT_EQ(list.Find(P(2), 100), PtrList::kNotFound);
    EXPECT_EQ(list.Find(P(9)), PtrList::kNotFound);
    list.Remove(P(2));  // first occurrence only
    EXPECT_EQ(Contents(list), (std::vector<void*>{P(1), P(3), P(4), P(2)}));
    list.Remove(P(9));  // absent: nothing
    EXPECT_EQ(list.Count(), 4u);
    const std::uint32_t capacity = list.Capacity();
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), capacity) << "Clear keeps the array";
}

// Move takes the item at from and reinserts it so that it ends at index to: {3, 0} gives 3, 0, 1,
// 2, 4; a to past the end puts the item last; a from out of range (7) or equal to to leaves the
// list unchanged.
TEST(PtrListTest, MoveTable) {
    const struct {
        std::uint32_t from, to;
        std::vector<int> expected;
    } cases[] = {
        {2, 100, {0, 1, 3, 4, 2}}, {3, 0, {3, 0, 1, 2, 4}}, {0, 4, {1, 2, 3, 4, 0}}, {0, 3, {1, 2, 3, 0, 4}},
        {4, 4, {0, 1, 2, 3, 4}},   {1, 1, {0, 1, 2, 3, 4}}, {4, 0, {4, 0, 1, 2, 3}}, {7, 0, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        PtrList list;
        for (int i = 0; i < 5; ++i)
            list.Append(P(i));
        list.Move(c.from, c.to);
        std::vector<void*> expected;
        for (int i : c.expected)
            expected.push_back(P(i));
        EXPECT_EQ(Contents(list), expected) << "Move(" << c.from << ", " << c.to << ")";
    }
}

TEST(PtrListTest, AppendAllKeepsOrderEvenFromItself) {
    PtrList a, b;
    a.Append(P(0));
    b.Append(P(1));
    b.Append(P(2));
    a.AppendAll(b);
    EXPECT_EQ(Contents(a), (std::vector<void*>{P(0), P(1), P(2)}));
    // The copy is expected to stop at the three original items, even though the list grows while
    // it is read.
    a.AppendAll(a);
    EXPECT_EQ(Contents(a), (std::vector<void*>{P(0), P(1), P(2), P(0), P(1), P(2)}));
}

// Each act is applied to a fresh list; remaining and disposed hold indices into g_items. Delete
// disposes its argument even when it is absent, DeleteEvery disposes once however many copies it
// removes, and DeleteAll disposes each distinct pointer once, in order of first occurrence.
TEST(PtrListTest, DisposalTable) {
    struct Case {
        const char* name;
        void (*act)(RecordingList&);
        std::vector<int> remaining;
        std::vector<int> disposed;
    };
    // Each case starts from the list 1, 2, 1, 3, 1.
    const Case cases[] = {
        {"Delete disposes once and removes the first", [](RecordingList& l) { l.Delete(P(1)); }, {2, 1, 3, 1}, {1}},
        {"Delete of an absent item still disposes it", [](RecordingList& l) { l.Delete(P(9)); }, {1, 2, 1, 3, 1}, {9}},
        {"RemoveEvery disposes nothing", [](RecordingList& l) { l.RemoveEvery(P(1)); }, {2, 3}, {}},
        {"DeleteEvery disposes once", [](RecordingList& l) { l.DeleteEvery(P(1)); }, {2, 3}, {1}},
        {"DeleteEvery of an absent item disposes it",
         [](RecordingList& l) { l.DeleteEvery(P(9)); },
         {1, 2, 1, 3, 1},
         {9}},
        {"DeleteAt", [](RecordingList& l) { l.DeleteAt(1); }, {1, 1, 3, 1}, {2}},
        {"RemoveAt disposes nothing", [](RecordingList& l) { l.RemoveAt(1); }, {1, 1, 3, 1}, {}},
        {"DeleteAll disposes each distinct pointer once", [](RecordingList& l) { l.DeleteAll(); }, {}, {1, 2, 3}},
        {"Clear disposes nothing", [](RecordingList& l) { l.Clear(); }, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingList list;
        for (int i : {1, 2, 1, 3, 1})
            list.Append(P(i));
        c.act(list);
        std::vector<void*> remaining, disposed;
        for (int i : c.remaining)
            remaining.push_back(P(i));
        for (int i : c.disposed)
            disposed.push_back(P(i));
        EXPECT_EQ(Contents(list), remaining);
        EXPECT_EQ(list.disposed, disposed);
    }
}

// The base hook leaves the pointee untouched; appending the same pointer twice checks that
// DeleteAll still empties the list.
TEST(PtrListTest, BaseDisposeItemDoesNothing) {
    PtrList list;
    int value = 5;
    list.Append(&value);
    list.Append(&value);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(value, 5);
}

// The destination takes the 256-slot array, and the source is expected to be left empty, with
// capacity 0, and still usable.
TEST(PtrListTest, MoveConstructionTakesTheArray) {
    PtrList a;
    a.Append(P(1));
    PtrList b(std::move(a));
    EXPECT_EQ(Contents(b), std::vector<void*>{P(1)});
    EXPECT_EQ(b.Capacity(), 256u);
    EXPECT_EQ(a.Count(), 0u);  // NOLINT(bugprone-use-after-move): documented state
    EXPECT_EQ(a.Capacity(), 0u);  // NOLINT(bugprone-use-after-move)
    a.Append(P(2));  // usable again
    EXPECT_EQ(a.Count(), 1u);
}

}  // namespace
