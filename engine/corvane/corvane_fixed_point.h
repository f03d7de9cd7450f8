// The engine's integer arithmetic: 8-bit samples, four bytes per pixel, weights in Q14.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// Weights are scaled by 2^14: a 6 x 6 sum of 8-bit samples times Q14 weights stays far inside 32 bits,
// and a product of two weights (2^28) still fits.
inline constexpr int kQ14Shift = 14;
inline constexpr std::int32_t kQ14One = std::int32_t{1} << kQ14Shift;
inline constexpr std::int32_t kQ14Half = kQ14One / 2;
// The largest sample value as a Q14 sum.
inline constexpr std::int32_t kQ14MaxSample = 255 * kQ14One;

// One engine pixel: channel c in byte c; bytes from the run's channel count on carry no meaning.
using CorvanePixel = std::array<std::uint8_t, 4>;
inline constexpr int kCorvaneLanes = 4;

// Half away from zero, as the engine rounds everywhere: add 0.5 (or -0.5 below 0), then truncate.
inline double RoundHalfAwayFromZero(double value) { return std::trunc(value >= 0.0 ? value + 0.5 : value - 0.5); }

inline std::int32_t RoundToQ14(double value) {
    return static_cast<std::int32_t>(RoundHalfAwayFromZero(value * kQ14One));
}

// Multiplies by 2^bits; unlike a left shift, defined for negative values.
constexpr std::int64_t ScaleUp(std::int64_t value, int bits) { return value * (std::int64_t{1} << bits); }
