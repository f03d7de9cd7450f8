#include "engine/corvane/kernel_matrix.h"

#include "engine/corvane/corvane_pixel_plane.h"

KernelMatrix::KernelMatrix(std::int32_t width, std::int32_t height)
    : width_(width), height_(height), data_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

void KernelMatrix::SetOrigin(std::int32_t x, std::int32_t y) {
    originX_ = x;
    originY_ = y;
}

KernelMatrix KernelMatrix::Mirror() const {
    KernelMatrix mirrored(width_, height_);
    for (std::int32_t y = 0; y < height_; ++y)
        for (std::int32_t x = 0; x < width_; ++x)
            mirrored.Set(x, y, Value(width_ - 1 - x, y));
    mirrored.SetOrigin(width_ - 1 - originX_, originY_);
    return mirrored;
}

KernelMatrix KernelMatrix::Rotate() const {
    KernelMatrix rotated(height_, width_);
    for (std::int32_t y = 0; y < height_; ++y)
        for (std::int32_t x = 0; x < width_; ++x)
            rotated.Set(y, width_ - 1 - x, Value(x, y));
    rotated.SetOrigin(originY_, width_ - 1 - originX_);
    return rotated;
}

std::int32_t KernelMatrix::Correlate(int channel, std::int32_t x, std::int32_t y,
                                     const CorvanePixelPlane& plane) const {
    if (!Fits(x, y, plane.Width(), plane.Height()))
        return -1;
    std::int32_t sum = 0;
    const std::int32_t* value = data_.data();
    for (std::int32_t row = 0; row < height_; ++row) {
        const std::uint8_t* pixel = plane.Pixel(x - originX_, y - originY_ + row) + channel;
        for (std::int32_t column = 0; column < width_; ++column, pixel += kCorvaneLanes)
            sum += *value++ * *pixel;
    }
    return sum;
}

std::int32_t KernelMatrix::Dot(const std::int32_t* values) const {
    std::int32_t sum = 0;
    for (const std::int32_t value : data_)
        sum += value * *values++;
    return sum;
}
