#include "engine/corvane/corvane_pixel_plane.h"

#include <cstring>
#include <new>

#include "foundation/base/memory.h"

CorvanePixelPlane::CorvanePixelPlane(std::int32_t width, std::int32_t height)
    : width_(width), height_(height), stride_(std::ptrdiff_t{width} * kCorvaneLanes) {
    const auto size = CheckedMultiply(width, height, kCorvaneLanes);
    if (!size)
        throw std::bad_alloc();
    bytes_.assign(*size, 0);
}

void CorvanePixelPlane::ScrollUp(std::int32_t rows) {
    if (rows <= 0 || rows >= height_)
        return;
    std::memmove(Row(0), Row(rows), static_cast<std::size_t>(height_ - rows) * static_cast<std::size_t>(stride_));
}
