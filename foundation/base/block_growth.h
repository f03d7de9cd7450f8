// How the program's lists hold their arrays: a vector whose room grows in whole blocks of 256 entries, so
// capacities are predictable and a failed growth is a false return, never an exception.
#pragma once

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

inline constexpr std::uint32_t kListGrowStep = 256;
// The largest multiple of the block size in 32 bits.
inline constexpr std::uint32_t kListMaxCapacity = 0xFFFFFF00u;

// Makes room for n entries, capacity rounded up to a whole block. False (nothing changed) when n exceeds
// kListMaxCapacity or the memory cannot be had.
template <typename T>
bool ReserveInBlocks(std::vector<T>& items, std::uint32_t& capacity, std::uint64_t n) {
    if (n <= capacity)
        return true;
    if (n > kListMaxCapacity)
        return false;
    const auto rounded = static_cast<std::uint32_t>((n + (kListGrowStep - 1)) & ~std::uint64_t{kListGrowStep - 1});
    try {
        items.reserve(rounded);
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity = rounded;
    return true;
}

// Moves another list's array into this one; the other is left empty, without an array.
template <typename T>
void TakeBlocks(std::vector<T>& items, std::uint32_t& capacity, std::vector<T>& otherItems,
                std::uint32_t& otherCapacity) noexcept {
    items = std::move(otherItems);
    capacity = std::exchange(otherCapacity, 0);
    otherItems = {};
}
