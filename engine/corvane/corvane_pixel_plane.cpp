/*
 * Owns one zero-filled plane of four-lane pixels and moves rows up within it.
 */
#include "engine/corvane/corvane_pixel_plane.h"

#include <cstring>
#include <new>

#include "foundation/base/memory.h"

CorvanePixelPlane::CorvanePixelPlane(std::int32_t width, std::int32_t height)
    : m_width(width), m_height(height), m_stride(std::ptrdiff_t{width} * kCorvaneLanes) {
    // A size that CheckedMultiply cannot give is reported as std::bad_alloc.
    const auto size = CheckedMultiply(width, height, kCorvaneLanes);
    if (!size)
        throw std::bad_alloc();
    m_bytes.assign(*size, 0);
}

void CorvanePixelPlane::ScrollUp(std::int32_t rows) {
    if (rows <= 0 || rows >= m_height)
        return;
    // memmove, because the source and destination rows overlap.
    std::memmove(Row(0), Row(rows), static_cast<std::size_t>(m_height - rows) * static_cast<std::size_t>(m_stride));
}
