/*
 * Stores the matrix row by row in m_data, together with an origin cell. Mirror and Rotate build
 * transformed copies that carry the origin along with its cell. Correlate sums each value times
 * one channel byte of the plane pixel under it, and Dot does the same against a plain array.
 */
#include "engine/corvane/kernel_matrix.h"

#include "engine/corvane/corvane_pixel_plane.h"

KernelMatrix::KernelMatrix(std::int32_t width, std::int32_t height)
    : m_width(width), m_height(height), m_data(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

void KernelMatrix::SetOrigin(std::int32_t x, std::int32_t y) {
    m_originX = x;
    m_originY = y;
}

KernelMatrix KernelMatrix::Mirror() const {
    KernelMatrix mirrored(m_width, m_height);
    for (std::int32_t y = 0; y < m_height; ++y)
        for (std::int32_t x = 0; x < m_width; ++x)
            mirrored.Set(x, y, Value(m_width - 1 - x, y));
    // The origin moves with its cell: in a matrix 3 wide, origin x 0 becomes 2.
    mirrored.SetOrigin(m_width - 1 - m_originX, m_originY);
    return mirrored;
}

KernelMatrix KernelMatrix::Rotate() const {
    KernelMatrix rotated(m_height, m_width);
    for (std::int32_t y = 0; y < m_height; ++y)
        for (std::int32_t x = 0; x < m_width; ++x)
            rotated.Set(y, m_width - 1 - x, Value(x, y));
    // The origin follows the mapping of the values: origin (0, 0) of a matrix 3 wide goes to (0,
    // 2).
    rotated.SetOrigin(m_originY, m_width - 1 - m_originX);
    return rotated;
}

std::int32_t KernelMatrix::Correlate(int channel, std::int32_t x, std::int32_t y,
                                     const CorvanePixelPlane& plane) const {
    // The fit is checked first, so every read below lies inside the plane.
    if (!Fits(x, y, plane.Width(), plane.Height()))
        return -1;
    std::int32_t sum = 0;
    const std::int32_t* value = m_data.data();
    for (std::int32_t row = 0; row < m_height; ++row) {
        // Reading starts at the plane pixel under the matrix's top-left cell, offset to the
        // channel's byte; pixels are kCorvaneLanes bytes apart.
        const std::uint8_t* pixel = plane.Pixel(x - m_originX, y - m_originY + row) + channel;
        for (std::int32_t column = 0; column < m_width; ++column, pixel += kCorvaneLanes)
            sum += *value++ * *pixel;
    }
    return sum;
}

std::int32_t KernelMatrix::Dot(const std::int32_t* values) const {
    std::int32_t sum = 0;
    // values must hold at least Width() x Height() entries, taken in the row order of m_data.
    for (const std::int32_t value : m_data)
        sum += value * *values++;
    return sum;
}
