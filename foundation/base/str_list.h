// A list of Str held by value, with capacity in steps of 256 entries.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/block_growth.h"
#include "foundation/base/str.h"

class StrList {
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
    static constexpr std::uint32_t kMaxCapacity = kListMaxCapacity;

    // Empty, no array.
    StrList() = default;
    // Copies every string.
    StrList(const StrList& other);
    StrList& operator=(const StrList& other);
    StrList(StrList&& other) noexcept;
    StrList& operator=(StrList&& other) noexcept;
    ~StrList();

    // Append a copy of a C string (null gives an empty string) or of a Str. False only when the array
    // cannot grow (nothing is added then).
    bool Add(const char* s) { return Append(s); }
    bool Add(const Str& s) { return Append(s); }
    bool Append(const char* s);
    bool Append(const Str& s);
    // Appends copies of all strings of another list, in order (the list itself may be passed).
    bool AppendAll(const StrList& other);
    // Frees that string and moves the later entries down one place; out of range: nothing.
    void RemoveAt(std::uint32_t index);
    // Index of the first string at or after start that equals s (CompareNoCase when exact == 0, else
    // operator==), or kNotFound.
    std::uint32_t Find(const char* s, std::uint32_t start = 0, int exact = 1) const;
    // Removes the strings from the last to the first; the array stays.
    void Clear();
    // Room for n entries: capacity rounded up to a multiple of 256. False when n exceeds kMaxCapacity or
    // memory is short.
    bool Reserve(std::uint64_t n);
    // Appends n allocated empty strings.
    bool Grow(std::uint32_t n);

    // The string at index (index < count).
    Str& At(std::uint32_t index) { return m_items[index]; }
    const Str& At(std::uint32_t index) const { return m_items[index]; }
    Str& operator[](std::uint32_t index) { return m_items[index]; }
    const Str& operator[](std::uint32_t index) const { return m_items[index]; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    std::uint32_t Capacity() const { return m_capacity; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<Str> m_items;  // the vector's own capacity is kept at least m_capacity
    std::uint32_t m_capacity = 0;
};
