/*
 * Tests DynList<T>, a list of pointers that does not delete its elements when the list itself is
 * destroyed. DeleteAll deletes each distinct pointer once, even when it appears several times, and
 * then empties the list. Deleting through a PtrList reference uses the element type's destructor.
 * Tracked's live count shows which objects were actually deleted.
 */
#include "foundation/base/dyn_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts live instances so tests can see which elements were deleted.
struct Tracked {
    explicit Tracked(int v) : value(v) { ++g_live; }
    ~Tracked() { --g_live; }
    int value;
    // Shared by every test, so each test resets it to 0 first.
    static inline int g_live = 0;
};

TEST(DynListTest, DeleteAllDeletesEachDistinctElementOnce) {
    Tracked::g_live = 0;
    {
        DynList<Tracked> list;
        auto* a = new Tracked(1);
        auto* b = new Tracked(2);
        list.Add(a);
        list.Add(b);
        // The same pointer is added again so that DeleteAll has duplicates to skip.
        list.Add(a);
        list.Add(a);
        EXPECT_EQ(Tracked::g_live, 2);
        EXPECT_EQ(list.At(1)->value, 2);
        EXPECT_EQ(list[0]->value, 1);
        list.DeleteAll();  // a three times in the list, deleted once (ASan would catch a double delete)
        EXPECT_EQ(Tracked::g_live, 0);
        EXPECT_EQ(list.Count(), 0u);
    }
}

TEST(DynListTest, DestroyingTheListLeavesElementsAlive) {
    Tracked::g_live = 0;
    std::vector<std::unique_ptr<Tracked>> owners;
    {
        DynList<Tracked> list;
        for (int i = 0; i < 3; ++i) {
            owners.push_back(std::make_unique<Tracked>(i));
            list.Append(owners.back().get());
        }
    }
    EXPECT_EQ(Tracked::g_live, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(owners[static_cast<std::size_t>(i)]->value, i);
}

TEST(DynListTest, DeleteThroughTheBaseCallsTheTypedDisposal) {
    Tracked::g_live = 0;
    DynList<Tracked> list;
    // Delete is called through the base class to show that disposal still reaches ~Tracked.
    PtrList& base = list;
    auto* a = new Tracked(7);
    base.Append(a);
    base.Delete(a);
    EXPECT_EQ(Tracked::g_live, 0);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(DynListTest, NestedListsDeletedThroughTheVirtualDestructor) {
    Tracked::g_live = 0;
    DynList<DynList<Tracked>> outer;
    for (int i = 0; i < 2; ++i) {
        auto* inner = new DynList<Tracked>;
        inner->Add(new Tracked(i));
        outer.Add(inner);
    }
    // Owners of nested lists empty the inner lists first.
    for (DynList<Tracked>* inner : outer)
        inner->DeleteAll();
    outer.DeleteAll();
    EXPECT_EQ(Tracked::g_live, 0);
}

TEST(DynListTest, IterationAndTypedFind) {
    DynList<Tracked> list;
    EXPECT_EQ(list.begin(), list.end());
    Tracked a(1), b(2), c(3);
    list.Add(&a);
    list.Add(&b);
    // Inserting at index 1 shifts b to index 2, giving the order 1, 3, 2.
    list.Insert(1, &c);
    std::vector<int> seen;
    for (Tracked* t : list)
        seen.push_back(t->value);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(list.Find(&b), 2u);
    list.Remove(&c);
    EXPECT_EQ(list.Find(&c), PtrList::kNotFound);
    // The elements live on the stack, so the list must be emptied without deleting them.
    list.Clear();
}

}  // namespace
