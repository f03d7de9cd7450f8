/*
 * Intersects integer and float rectangles in place, converts float points to integers through
 * TruncateToInt, which saturates and maps NaN to 0, and does the small float-point arithmetic.
 */
#include "foundation/base/geometry.h"

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero into the 32-bit range; NaN gives 0 (a plain cast would be undefined there).
std::int32_t TruncateToInt(double v) {
    if (std::isnan(v))
        return 0;
    // Values at or beyond the limits clamp, so 3e9 gives 2147483647 and -3e9 gives -2147483648;
    // only in-range values reach the cast.
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

void IntRect::Intersect(const IntRect& other) {
    // Edges in 64 bits so that fields near the 32-bit limits compare correctly.
    const std::int64_t right = std::int64_t{x} + width;
    const std::int64_t bottom = std::int64_t{y} + height;
    const std::int64_t otherRight = std::int64_t{other.x} + other.width;
    const std::int64_t otherBottom = std::int64_t{other.y} + other.height;
    // The comparisons are strict, so rectangles that only touch are disjoint: {0,0,10,10} with
    // {10,0,5,5} has right 10, which is not above 10, so all fields become 0.
    if (x < otherRight && right > other.x && y < otherBottom && bottom > other.y) {
        x = x > other.x ? x : other.x;
        y = y > other.y ? y : other.y;
        // right and otherRight were taken before x moved, so {0,0,10,10} with {5,5,10,10} gives x
        // 5 and width min(10,15) - 5 = 5.
        width = static_cast<std::int32_t>((right < otherRight ? right : otherRight) - x);
        height = static_cast<std::int32_t>((bottom < otherBottom ? bottom : otherBottom) - y);
    } else {
        x = y = width = height = 0;
    }
}

IntRect Intersection(const IntRect& a, const IntRect& b) {
    IntRect r = a;
    r.Intersect(b);
    return r;
}

void FloatRect::Intersect(const FloatRect& other) {
    if (x < other.Right() && Right() > other.x && y < other.Bottom() && Bottom() > other.y) {
        // These are taken before x and y change, since Right() and Bottom() read them.
        const float right = Right() < other.Right() ? Right() : other.Right();
        const float bottom = Bottom() < other.Bottom() ? Bottom() : other.Bottom();
        x = x > other.x ? x : other.x;
        y = y > other.y ? y : other.y;
        width = right - x;
        height = bottom - y;
    } else {
        x = y = width = height = 0.0f;
    }
}

IntPoint::IntPoint(const FloatPoint& p) : x(TruncateToInt(p.x)), y(TruncateToInt(p.y)) {}

FloatPoint operator-(const FloatPoint& a, const FloatPoint& b) {
    FloatPoint r;
    r.x = a.x - b.x;
    r.y = a.y - b.y;
    return r;
}

FloatPoint operator*(const FloatPoint& p, double factor) {
    const float f = static_cast<float>(factor);
    FloatPoint r;
    r.x = p.x * f;
    r.y = p.y * f;
    return r;
}

std::int32_t RoundToInt(double v) { return TruncateToInt(v + 0.5); }
