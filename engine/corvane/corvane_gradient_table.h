// The gradient table of the artificial detail's noise: unit vectors in Q14 in random directions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr std::int32_t kCorvaneGradientCount = 4051;

struct CorvaneGradient {
    std::int32_t gx;
    std::int32_t gy;
};

// Draws non-negative integers, as the C library's rand does.
using CorvaneRandomSource = std::function<int()>;

// The C library's rand, never seeded: the table differs from run to run within one process and repeats from
// one start of the program to the next.
CorvaneRandomSource CorvaneLibraryRandom();

// kCorvaneGradientCount directions, each from points drawn in the square [-1, 1]^2 until one falls inside the
// unit circle, scaled to length 16384. Throws std::bad_alloc when memory runs out.
std::vector<CorvaneGradient> MakeCorvaneGradientTable(const CorvaneRandomSource& random);
