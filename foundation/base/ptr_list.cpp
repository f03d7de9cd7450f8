/*
 * Implements PtrList over a std::vector that grows through the block helpers. Inserting methods
 * reserve first; removing methods differ only in whether they call the virtual DisposeItem, which
 * subclasses can override to free items.
 */
#include "foundation/base/ptr_list.h"

#include <algorithm>

PtrList::~PtrList() = default;

PtrList::PtrList(PtrList&& other) noexcept { TakeBlocks(m_items, m_capacity, other.m_items, other.m_capacity); }

PtrList& PtrList::operator=(PtrList&& other) noexcept {
    if (this != &other)
        TakeBlocks(m_items, m_capacity, other.m_items, other.m_capacity);
    return *this;
}

void PtrList::DisposeItem(void*) {}

bool PtrList::Reserve(std::uint64_t n) { return ReserveInBlocks(m_items, m_capacity, n); }

bool PtrList::Append(void* item) { return Insert(Count(), item); }

bool PtrList::Insert(std::uint32_t index, void* item) {
    // Count() + 1 is computed in 64 bits, so a full list fails in Reserve instead of wrapping.
    if (!Reserve(std::uint64_t{Count()} + 1))
        return false;
    index = std::min(index, Count());
    m_items.insert(m_items.begin() + index, item);  // never reallocates: the room is reserved
    return true;
}

bool PtrList::AppendAll(const PtrList& other) {
    const std::uint32_t n = other.Count();  // taken first: other may be this list
    // Reserving before the loop means a failed growth adds nothing, not a partial run.
    if (!Reserve(std::uint64_t{Count()} + n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        m_items.push_back(other.m_items[i]);
    return true;
}

// An absent item gives kNotFound, which RemoveAt ignores as out of range.
void PtrList::Remove(void* item) { RemoveAt(Find(item)); }

void PtrList::Delete(void* item) {
    Remove(item);
    DisposeItem(item);
}

void PtrList::RemoveEvery(void* item) { std::erase(m_items, item); }

void PtrList::DeleteEvery(void* item) {
    RemoveEvery(item);
    DisposeItem(item);
}

void PtrList::RemoveAt(std::uint32_t index) {
    if (index < Count())
        m_items.erase(m_items.begin() + index);
}

void PtrList::DeleteAt(std::uint32_t index) {
    if (index >= Count())
        return;
    DisposeItem(m_items[index]);
    m_items.erase(m_items.begin() + index);
}

void PtrList::Clear() { m_items.clear(); }

void PtrList::DeleteAll() {
    // Each pass removes every copy of the front pointer before disposing of it, so duplicates are
    // disposed of once and the list shrinks on each pass.
    while (!m_items.empty())
        DeleteEvery(m_items.front());
}

void PtrList::Move(std::uint32_t from, std::uint32_t to) {
    const std::uint32_t count = Count();
    if (from >= count)
        return;
    void* item = m_items[from];
    m_items.erase(m_items.begin() + from);
    // `to` is compared with the count before the erase: with 5 items, from 1 and to 4 inserts at
    // the new end, the same place as to 9.
    if (to >= count)
        m_items.push_back(item);
    else
        m_items.insert(m_items.begin() + to, item);
}

std::uint32_t PtrList::Find(const void* item, std::uint32_t start) const {
    for (std::uint32_t i = start; i < Count(); ++i)
        if (m_items[i] == item)
            return i;
    return kNotFound;
}
