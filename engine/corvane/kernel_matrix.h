// A small integer matrix laid over a plane of engine pixels: a staircase pattern or a smoothing filter of the
// anti-aliasing pass. Its origin is the matrix cell that lies on the pixel it is evaluated at.
#pragma once

#include <cstdint>
#include <vector>

class CorvanePixelPlane;

class KernelMatrix {
public:
    // All values 0, origin (0, 0).
    KernelMatrix(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    std::int32_t OriginX() const { return m_originX; }
    std::int32_t OriginY() const { return m_originY; }
    std::int32_t Value(std::int32_t x, std::int32_t y) const { return m_data[Index(x, y)]; }
    // The values row after row.
    const std::vector<std::int32_t>& Values() const { return m_data; }

    void Set(std::int32_t x, std::int32_t y, std::int32_t value) { m_data[Index(x, y)] = value; }
    void SetOrigin(std::int32_t x, std::int32_t y);

    // Left and right swapped.
    KernelMatrix Mirror() const;
    // A quarter turn: value (x, y) goes to (y, width - 1 - x) of a matrix with width and height swapped.
    KernelMatrix Rotate() const;

    // Whether the matrix lies wholly inside a plane of planeWidth x planeHeight with its origin on (x, y).
    bool Fits(std::int32_t x, std::int32_t y, std::int32_t planeWidth, std::int32_t planeHeight) const {
        return x >= m_originX && y >= m_originY && planeWidth - x >= m_width - m_originX &&
               planeHeight - y >= m_height - m_originY;
    }
    // The sum of every value times the channel's byte of the pixel under it, with the origin on (x, y); -1
    // when the matrix does not fit.
    std::int32_t Correlate(int channel, std::int32_t x, std::int32_t y, const CorvanePixelPlane& plane) const;
    // The sum of the values times values[i], in the same order.
    std::int32_t Dot(const std::int32_t* values) const;

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_originX = 0;
    std::int32_t m_originY = 0;
    std::vector<std::int32_t> m_data;
};
