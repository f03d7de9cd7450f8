#pragma once

// The product's name as shown in window titles and passed to the settings store.
inline constexpr char kProductName[] = "Orvale Professional";
