// Integer and float rectangles and points, and the small scalar helpers used with them.
#pragma once

#include <cstdint>

struct FloatPoint;

// A rectangle {x, y, width, height}; the right edge x + width and the bottom edge y + height are exclusive.
// An empty intersection is stored as all four fields 0.
struct IntRect {
    std::int32_t x, y, width, height;

    IntRect() = default;  // fields left unset
    constexpr IntRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : x(x), y(y), width(width), height(height) {}
    IntRect(const IntRect&) = default;
    IntRect& operator=(const IntRect&) = default;
    void CopyFrom(const IntRect& other) { *this = other; }
    bool operator==(const IntRect&) const = default;

    // Edges are computed in 64 bits and wrap to 32 bits, so huge fields never overflow.
    constexpr std::int32_t Right() const { return static_cast<std::int32_t>(std::int64_t{x} + width); }
    constexpr std::int32_t Bottom() const { return static_cast<std::int32_t>(std::int64_t{y} + height); }
    void SetRight(std::int32_t r) { width = static_cast<std::int32_t>(std::int64_t{r} - x); }
    void SetBottom(std::int32_t b) { height = static_cast<std::int32_t>(std::int64_t{b} - y); }
    constexpr std::int32_t Width() const { return width; }
    constexpr std::int32_t Height() const { return height; }

    // Intersects in place: on a strict overlap keeps the common area, otherwise all fields become 0.
    void Intersect(const IntRect& other);
};

// A copy of a intersected with b.
IntRect Intersection(const IntRect& a, const IntRect& b);

// The float form of IntRect; the constructor takes doubles and stores floats.
struct FloatRect {
    float x, y, width, height;

    FloatRect() = default;  // fields left unset
    constexpr FloatRect(double x, double y, double width, double height)
        : x(static_cast<float>(x)),
          y(static_cast<float>(y)),
          width(static_cast<float>(width)),
          height(static_cast<float>(height)) {}
    FloatRect(const FloatRect&) = default;
    FloatRect& operator=(const FloatRect&) = default;
    void CopyFrom(const FloatRect& other) { *this = other; }

    constexpr float Right() const { return x + width; }
    constexpr float Bottom() const { return y + height; }
    void SetRight(float r) { width = r - x; }
    void SetBottom(float b) { height = b - y; }
    constexpr float Width() const { return width; }
    constexpr float Height() const { return height; }

    void Intersect(const FloatRect& other);
};

struct FloatPoint {
    float x, y;

    FloatPoint() = default;  // fields left unset
    constexpr FloatPoint(double x, double y) : x(static_cast<float>(x)), y(static_cast<float>(y)) {}
    FloatPoint(const FloatPoint&) = default;
    FloatPoint& operator=(const FloatPoint&) = default;
    void Set(double newX, double newY) {
        x = static_cast<float>(newX);
        y = static_cast<float>(newY);
    }
};

struct IntPoint {
    std::int32_t x, y;

    IntPoint() = default;  // fields left unset
    constexpr IntPoint(std::int32_t x, std::int32_t y) : x(x), y(y) {}
    // Truncates each coordinate toward zero (saturating at the 32-bit range; NaN gives 0).
    explicit IntPoint(const FloatPoint& p);
    bool operator==(const IntPoint&) const = default;
};

// Component-wise difference.
FloatPoint operator-(const FloatPoint& a, const FloatPoint& b);
// Scales both coordinates by the factor taken as a float.
FloatPoint operator*(const FloatPoint& p, double factor);

// v + 0.5 truncated toward zero (so -2.6 gives -2); saturates at the 32-bit range, NaN gives 0.
std::int32_t RoundToInt(double v);

// The smaller or larger of two; on equality the second.
constexpr std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
constexpr float MinFloat(float a, float b) { return a < b ? a : b; }
constexpr double MinDouble(double a, double b) { return a < b ? a : b; }
constexpr double MaxDouble(double a, double b) { return a > b ? a : b; }
// low when v < low, high when v > high, else v.
constexpr double ClampDouble(double v, double low, double high) { return v < low ? low : (v > high ? high : v); }
// Exchanges two 32-bit values.
inline void SwapInt(std::int32_t& a, std::int32_t& b) {
    std::int32_t t = a;
    a = b;
    b = t;
}
