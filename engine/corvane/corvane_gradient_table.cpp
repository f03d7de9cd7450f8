#include "engine/corvane/corvane_gradient_table.h"

#include <cmath>
#include <cstdlib>

#include "engine/corvane/corvane_fixed_point.h"

namespace {

// A draw r gives the coordinate (r mod 10000) / 5000 - 1.
constexpr int kDrawModulus = 10000;
constexpr double kDrawHalf = 5000.0;

float DrawCoordinate(const CorvaneRandomSource& random) {
    return static_cast<float>((random() % kDrawModulus) / kDrawHalf - 1.0);
}

CorvaneGradient DrawGradient(const CorvaneRandomSource& random) {
    for (;;) {
        const float a = DrawCoordinate(random);
        const float b = DrawCoordinate(random);
        const float lengthSquared = a * a + b * b;
        // The centre itself has no direction; it is drawn again like a point outside the circle.
        if (lengthSquared > 1.0f || lengthSquared == 0.0f)
            continue;
        const float length = std::sqrt(lengthSquared);
        return {RoundToQ14(a / length), RoundToQ14(b / length)};
    }
}

}  // namespace

CorvaneRandomSource CorvaneLibraryRandom() {
    return [] { return std::rand(); };
}

std::vector<CorvaneGradient> MakeCorvaneGradientTable(const CorvaneRandomSource& random) {
    std::vector<CorvaneGradient> table;
    table.reserve(kCorvaneGradientCount);
    for (std::int32_t i = 0; i < kCorvaneGradientCount; ++i)
        table.push_back(DrawGradient(random));
    return table;
}
