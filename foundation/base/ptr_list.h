// Growable list of untyped pointers on which every collection of the program's own objects rests.
// The list owns only its array; its owner disposes of the elements through DeleteAll before destroying it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/block_growth.h"

class PtrList {
public:
    // Index value meaning "not found" (all bits set).
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
    // The array grows in whole blocks of this many entries.
    static constexpr std::uint32_t kGrowStep = kListGrowStep;
    // Largest capacity a list can reach (the largest multiple of 256 in 32 bits).
    static constexpr std::uint32_t kMaxCapacity = kListMaxCapacity;

    PtrList() = default;
    // Frees the array, never the items.
    virtual ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    // Takes the other list's array; the other list is left empty without an array.
    PtrList(PtrList&& other) noexcept;
    PtrList& operator=(PtrList&& other) noexcept;

    // Disposes of one item. In PtrList it does nothing.
    virtual void DisposeItem(void* item);

    // Append forwards to Append. Both return false (and add nothing) only when the array cannot grow.
    bool Add(void* item) { return Append(item); }
    bool Append(void* item);
    // Inserts at index (0 <= index <= count), shifting later items up; index = count appends.
    // An index beyond count appends.
    bool Insert(std::uint32_t index, void* item);
    // Appends every item of another list, in order (the list itself may be passed).
    bool AppendAll(const PtrList& other);

    // Removes the first occurrence, if any; no disposal.
    void Remove(void* item);
    // Remove(item), then DisposeItem(item), even when the item was not in the list.
    void Delete(void* item);
    // Removes every occurrence; no disposal.
    void RemoveEvery(void* item);
    // RemoveEvery(item), then disposes of the item once, whether or not it occurred.
    void DeleteEvery(void* item);
    // Removes the item at index (< count), shifting later items down; no disposal. Out of range: nothing.
    void RemoveAt(std::uint32_t index);
    // Disposes of the item at index, then removes it. Out of range: nothing.
    void DeleteAt(std::uint32_t index);
    // count = 0; the array and capacity stay; no disposal.
    void Clear();
    // While not empty: DeleteEvery(items[0]); each distinct pointer is disposed of exactly once.
    void DeleteAll();
    // Takes the item at `from` out and inserts it at `to`; a `to` of count or more (count before the
    // removal) puts it last. A `from` out of range does nothing.
    void Move(std::uint32_t from, std::uint32_t to);

    // Index of the first occurrence at or after start, or kNotFound; start >= count gives kNotFound.
    std::uint32_t Find(const void* item, std::uint32_t start = 0) const;
    bool Contains(const void* item) const { return Find(item) != kNotFound; }

    // Makes room for n items: capacity becomes n rounded up to a multiple of 256. Returns false (and
    // changes nothing) when n exceeds kMaxCapacity or the memory cannot be had.
    bool Reserve(std::uint64_t n);

    // Item at index (index < count; out of range gives null).
    void* At(std::uint32_t index) const { return index < Count() ? m_items[index] : nullptr; }
    void* operator[](std::uint32_t index) const { return At(index); }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Entries the array holds: 0 before the first growth, then always a multiple of 256.
    std::uint32_t Capacity() const { return m_capacity; }
    // The array of items (null before the first growth).
    void* const* Items() const { return m_capacity ? m_items.data() : nullptr; }

private:
    std::vector<void*> m_items;  // the vector's own capacity is kept at least m_capacity
    std::uint32_t m_capacity = 0;
};
