// A rectangle over an image that may be turned by quarter turns and mirrored: the crop and the selection of
// a document. It knows whether its coordinates are fractions of the image size or pixels, and whether it
// has been set at all.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"

struct ImageRect : FloatRect {
    enum Kind : std::uint32_t {
        kRelative = 0,  // fractions of the image's width and height
        kPixels = 1,
    };

    // Four zeros, not set.
    explicit ImageRect(Kind kind = kRelative) : FloatRect(0, 0, 0, 0), kind(kind) {}
    // The values, set.
    ImageRect(double x, double y, double width, double height, Kind kind = kRelative)
        : FloatRect(x, y, width, height), kind(kind), valid(true) {}

    // Takes the four values and marks the rectangle set; the kind stays.
    void Set(const FloatRect& values) {
        FloatRect::operator=(values);
        valid = true;
    }
    // Marks the rectangle not set; the values stay.
    void Invalidate() { valid = false; }
    bool IsRelative() const { return kind == kRelative; }
    bool IsValid() const { return valid; }
    const FloatRect& Values() const { return *this; }

    // Carries the rectangle from the coordinates of an image of imageWidth x imageHeight into those of the
    // same image turned clockwise by the quarter turns and then, with flip, mirrored left to right. A
    // relative rectangle comes back relative to the result image, a pixel one in its pixels. Only the four
    // values are returned.
    static FloatRect MapToOrientation(const ImageRect& rect, int imageWidth, int imageHeight, int turns, bool flip);

    Kind kind;
    bool valid = false;
};

struct PixelRect : ImageRect {
    PixelRect() : ImageRect(kPixels) {}
    // The other rectangle's four values as pixels, set; its kind is not looked at.
    explicit PixelRect(const FloatRect& values) : ImageRect(kPixels) { Set(values); }
};

struct RelativeRect : ImageRect {
    RelativeRect() : ImageRect(kRelative) {}
    // The other rectangle's four values as fractions, set.
    explicit RelativeRect(const FloatRect& values) : ImageRect(kRelative) { Set(values); }
};
