/*
 * StrList wraps a std::vector<Str> with a separate m_capacity, and every growth goes through
 * Reserve, which calls ReserveInBlocks on both. Appends happen only after Reserve succeeds, so a
 * failed Reserve leaves the list as it was. Moves hand over the vector and m_capacity together
 * through TakeBlocks.
 */
#include "foundation/base/str_list.h"

// If Reserve fails, the new list stays empty instead of holding a partial copy.
StrList::StrList(const StrList& other) {
    if (Reserve(other.Count()))
        m_items = other.m_items;
}

StrList& StrList::operator=(const StrList& other) {
    if (this != &other) {
        // Clear keeps the array, so AppendAll's Reserve can reuse capacity this list already has.
        Clear();
        AppendAll(other);
    }
    return *this;
}

StrList::StrList(StrList&& other) noexcept { TakeBlocks(m_items, m_capacity, other.m_items, other.m_capacity); }

StrList& StrList::operator=(StrList&& other) noexcept {
    if (this != &other)
        TakeBlocks(m_items, m_capacity, other.m_items, other.m_capacity);
    return *this;
}

StrList::~StrList() { Clear(); }

bool StrList::Reserve(std::uint64_t n) { return ReserveInBlocks(m_items, m_capacity, n); }

bool StrList::Append(const char* s) {
    if (!Reserve(std::uint64_t{Count()} + 1))
        return false;
    m_items.emplace_back(s);
    return true;
}

bool StrList::Append(const Str& s) {
    if (!Reserve(std::uint64_t{Count()} + 1))
        return false;
    m_items.push_back(s);  // no reallocation, so s may be one of our own strings
    return true;
}

bool StrList::AppendAll(const StrList& other) {
    const std::uint32_t n = other.Count();  // taken first: other may be this list
    if (!Reserve(std::uint64_t{Count()} + n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        m_items.push_back(other.m_items[i]);
    return true;
}

void StrList::RemoveAt(std::uint32_t index) {
    if (index < Count())
        m_items.erase(m_items.begin() + index);
}

// A start at or beyond Count skips the loop and gives kNotFound.
std::uint32_t StrList::Find(const char* s, std::uint32_t start, int exact) const {
    for (std::uint32_t i = start; i < Count(); ++i)
        if (exact ? m_items[i] == s : m_items[i].CompareNoCase(s) == 0)
            return i;
    return kNotFound;
}

void StrList::Clear() {
    // Elements are popped one at a time from the back, so the vector's storage, and with it
    // m_capacity, is kept for reuse.
    while (!m_items.empty())
        m_items.pop_back();
}

bool StrList::Grow(std::uint32_t n) {
    if (!Reserve(std::uint64_t{Count()} + n))
        return false;
    // Each new entry is a default-constructed Str.
    for (std::uint32_t i = 0; i < n; ++i)
        m_items.emplace_back();
    return true;
}
