#include "documents/image_rect.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

// x' = (W' - 1) a + x c + y e and y' = (H' - 1) b + x d + y f, where W' x H' is the result image.
struct Orientation {
    int a, b, c, d, e, f;
};

// Rows 0-3 turn counter-clockwise by the row's number of quarter turns; rows 4-7 do the same and then mirror
// left to right.
constexpr std::array<Orientation, 8> kOrientations{{
    {0, 0, 1, 0, 0, 1},
    {0, 1, 0, -1, 1, 0},
    {1, 1, -1, 0, 0, -1},
    {1, 0, 0, 1, -1, 0},
    {1, 0, -1, 0, 0, 1},
    {1, 1, 0, -1, -1, 0},
    {0, 1, 1, 0, 0, -1},
    {0, 0, 0, 1, 1, 0},
}};

struct Corner {
    std::int64_t x, y;
};

// 64 bits: saturated corners of absurd rectangles must not overflow on the way.
Corner Map(const Orientation& o, Corner p, std::int64_t lastX, std::int64_t lastY) {
    return {lastX * o.a + p.x * o.c + p.y * o.e, lastY * o.b + p.x * o.d + p.y * o.f};
}

Corner TruncatedCorner(float x, float y) {
    const IntPoint p(FloatPoint(x, y));
    return {p.x, p.y};
}

}  // namespace

FloatRect ImageRect::MapToOrientation(const ImageRect& rect, int imageWidth, int imageHeight, int turns, bool flip) {
    FloatRect r = rect.Values();
    if (rect.IsRelative()) {
        r.x *= static_cast<float>(imageWidth);
        r.width *= static_cast<float>(imageWidth);
        r.y *= static_cast<float>(imageHeight);
        r.height *= static_cast<float>(imageHeight);
    }

    // The table turns counter-clockwise, so a clockwise turn count n is row 4 - n.
    const int row = ((4 - turns) % 4 + 4) % 4;
    const bool odd = row % 2 != 0;
    const std::int64_t resultWidth = odd ? imageHeight : imageWidth;
    const std::int64_t resultHeight = odd ? imageWidth : imageHeight;
    const Orientation& o = kOrientations[static_cast<std::size_t>(flip ? row + 4 : row)];

    Corner first = Map(o, TruncatedCorner(r.x, r.y), resultWidth - 1, resultHeight - 1);
    Corner last = Map(o, TruncatedCorner(r.x + r.width - 1, r.y + r.height - 1), resultWidth - 1, resultHeight - 1);
    if (first.x > last.x)
        std::swap(first.x, last.x);
    if (first.y > last.y)
        std::swap(first.y, last.y);

    FloatRect result(static_cast<double>(first.x), static_cast<double>(first.y),
                     static_cast<double>(last.x - first.x + 1), static_cast<double>(last.y - first.y + 1));
    if (rect.IsRelative()) {
        result.x /= static_cast<float>(resultWidth);
        result.width /= static_cast<float>(resultWidth);
        result.y /= static_cast<float>(resultHeight);
        result.height /= static_cast<float>(resultHeight);
    }
    return result;
}
