#pragma once

#include <cstdint>

// The product's name as shown in window titles and passed to the settings store.
inline constexpr char kProductName[] = "Orvale Professional";
// This program's id in the maker's product table.
inline constexpr std::uint32_t kProductId = 2;
