// What a run's rows take: a method holds a number of rows at once, of the source's or the target's width, and
// a run whose rows cannot fit in memory is refused before it starts (on Linux a too-large allocation succeeds
// and the process is killed later, when the memory is touched).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

// Bytes of `rows` rows of `width` pixels of `pixelBytes` bytes each; nullopt past 64 bits.
std::optional<std::uint64_t> RowsBytes(std::uint64_t rows, std::uint64_t width, std::uint64_t pixelBytes);
// The sum of the parts; nullopt when a part is nullopt or the sum passes 64 bits.
std::optional<std::uint64_t> SumBytes(std::initializer_list<std::optional<std::uint64_t>> parts);
// Pixels of a source span of `width` pixels (fractions round up), plus `margin` on either side; saturates.
std::uint64_t SpanPixels(float width, std::uint64_t margin);
