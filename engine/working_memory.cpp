/*
 * Sizes of held rows in bytes, computed in 64 bits: products and sums that overflow give nullopt
 * instead of wrapping, and span widths saturate.
 */
#include "engine/working_memory.h"

#include <cmath>
#include <limits>

std::optional<std::uint64_t> RowsBytes(std::uint64_t rows, std::uint64_t width, std::uint64_t pixelBytes) {
    std::uint64_t pixels = 0;
    std::uint64_t bytes = 0;
    // Either product may overflow; for example, 2^32 rows of 2^32 pixels already pass 64 bits.
    if (__builtin_mul_overflow(rows, width, &pixels) || __builtin_mul_overflow(pixels, pixelBytes, &bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> SumBytes(std::initializer_list<std::optional<std::uint64_t>> parts) {
    std::uint64_t sum = 0;
    for (const auto& part : parts)
        if (!part || __builtin_add_overflow(sum, *part, &sum))
            return std::nullopt;
    return sum;
}

std::uint64_t SpanPixels(float width, std::uint64_t margin) {
    constexpr double kLargest = static_cast<double>(std::numeric_limits<std::uint64_t>::max() / 4);
    const double pixels = std::ceil(std::fabs(static_cast<double>(width)));
    const double span = pixels + 2.0 * static_cast<double>(margin);
    // A NaN width fails the comparison and saturates too. For example, width 3.2 with margin 2
    // gives 4 + 4 = 8.
    return !(span < kLargest) ? static_cast<std::uint64_t>(kLargest) : static_cast<std::uint64_t>(span);
}
