#include "foundation/base/str_list.h"

StrList::StrList(const StrList& other) {
    if (Reserve(other.Count()))
        items_ = other.items_;
}

StrList& StrList::operator=(const StrList& other) {
    if (this != &other) {
        Clear();
        AppendAll(other);
    }
    return *this;
}

StrList::StrList(StrList&& other) noexcept { TakeBlocks(items_, capacity_, other.items_, other.capacity_); }

StrList& StrList::operator=(StrList&& other) noexcept {
    if (this != &other)
        TakeBlocks(items_, capacity_, other.items_, other.capacity_);
    return *this;
}

StrList::~StrList() { Clear(); }

bool StrList::Reserve(std::uint64_t n) { return ReserveInBlocks(items_, capacity_, n); }

bool StrList::Append(const char* s) {
    if (!Reserve(std::uint64_t{Count()} + 1))
        return false;
    items_.emplace_back(s);
    return true;
}

bool StrList::Append(const Str& s) {
    if (!Reserve(std::uint64_t{Count()} + 1))
        return false;
    items_.push_back(s);  // no reallocation, so s may be one of our own strings
    return true;
}

bool StrList::AppendAll(const StrList& other) {
    const std::uint32_t n = other.Count();  // taken first: other may be this list
    if (!Reserve(std::uint64_t{Count()} + n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        items_.push_back(other.items_[i]);
    return true;
}

void StrList::RemoveAt(std::uint32_t index) {
    if (index < Count())
        items_.erase(items_.begin() + index);
}

std::uint32_t StrList::Find(const char* s, std::uint32_t start, int exact) const {
    for (std::uint32_t i = start; i < Count(); ++i)
        if (exact ? items_[i] == s : items_[i].CompareNoCase(s) == 0)
            return i;
    return kNotFound;
}

void StrList::Clear() {
    while (!items_.empty())
        items_.pop_back();
}

bool StrList::Grow(std::uint32_t n) {
    if (!Reserve(std::uint64_t{Count()} + n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        items_.emplace_back();
    return true;
}
