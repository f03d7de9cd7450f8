// A plane of the engine: width x height pixels of four bytes, row after row, zeroed when allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/corvane/corvane_fixed_point.h"

class CorvanePixelPlane {
public:
    CorvanePixelPlane() = default;
    // Throws std::bad_alloc when the plane does not fit in memory.
    CorvanePixelPlane(std::int32_t width, std::int32_t height);

    bool IsAllocated() const { return !m_bytes.empty(); }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    // Bytes from one row to the next.
    std::ptrdiff_t Stride() const { return m_stride; }

    std::uint8_t* Row(std::int32_t y) { return m_bytes.data() + y * m_stride; }
    const std::uint8_t* Row(std::int32_t y) const { return m_bytes.data() + y * m_stride; }
    std::uint8_t* Pixel(std::int32_t x, std::int32_t y) { return Row(y) + std::ptrdiff_t{x} * kCorvaneLanes; }
    const std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
        return Row(y) + std::ptrdiff_t{x} * kCorvaneLanes;
    }

    // Row r takes the content of row r + rows, for every r that has such a row; the last `rows` rows keep
    // what they held.
    void ScrollUp(std::int32_t rows);

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::ptrdiff_t m_stride = 0;
    std::vector<std::uint8_t> m_bytes;
};
