#include "foundation/base/ptr_list.h"

#include <algorithm>

PtrList::~PtrList() = default;

PtrList::PtrList(PtrList&& other) noexcept { TakeBlocks(items_, capacity_, other.items_, other.capacity_); }

PtrList& PtrList::operator=(PtrList&& other) noexcept {
    if (this != &other)
        TakeBlocks(items_, capacity_, other.items_, other.capacity_);
    return *this;
}

void PtrList::DisposeItem(void*) {}

bool PtrList::Reserve(std::uint64_t n) { return ReserveInBlocks(items_, capacity_, n); }

bool PtrList::Append(void* item) { return Insert(Count(), item); }

bool PtrList::Insert(std::uint32_t index, void* item) {
    if (!Reserve(std::uint64_t{Count()} + 1))
        return false;
    index = std::min(index, Count());
    items_.insert(items_.begin() + index, item);  // never reallocates: the room is reserved
    return true;
}

bool PtrList::AppendAll(const PtrList& other) {
    const std::uint32_t n = other.Count();  // taken first: other may be this list
    if (!Reserve(std::uint64_t{Count()} + n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        items_.push_back(other.items_[i]);
    return true;
}

void PtrList::Remove(void* item) { RemoveAt(Find(item)); }

void PtrList::Delete(void* item) {
    Remove(item);
    DisposeItem(item);
}

void PtrList::RemoveEvery(void* item) { std::erase(items_, item); }

void PtrList::DeleteEvery(void* item) {
    RemoveEvery(item);
    DisposeItem(item);
}

void PtrList::RemoveAt(std::uint32_t index) {
    if (index < Count())
        items_.erase(items_.begin() + index);
}

void PtrList::DeleteAt(std::uint32_t index) {
    if (index >= Count())
        return;
    DisposeItem(items_[index]);
    items_.erase(items_.begin() + index);
}

void PtrList::Clear() { items_.clear(); }

void PtrList::DeleteAll() {
    while (!items_.empty())
        DeleteEvery(items_.front());
}

void PtrList::Move(std::uint32_t from, std::uint32_t to) {
    const std::uint32_t count = Count();
    if (from >= count)
        return;
    void* item = items_[from];
    items_.erase(items_.begin() + from);
    if (to >= count)
        items_.push_back(item);
    else
        items_.insert(items_.begin() + to, item);
}

std::uint32_t PtrList::Find(const void* item, std::uint32_t start) const {
    for (std::uint32_t i = start; i < Count(); ++i)
        if (items_[i] == item)
            return i;
    return kNotFound;
}
