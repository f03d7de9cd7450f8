#include "engine/resample_geometry.h"

#include <cmath>
#include <limits>

namespace {

// Source coordinates beyond 2^31 pixels are refused: positions then stay far inside 64 bits.
constexpr double kMaxSourceCoordinate = 2147483648.0;

bool IsAddressable(double origin, double size) {
    return std::isfinite(origin) && std::isfinite(size) && size >= 0.0 && std::fabs(origin) <= kMaxSourceCoordinate &&
           size <= kMaxSourceCoordinate;
}

SampleAxis MakeAxis(double origin, double size, std::int32_t count, std::int32_t tapsBefore) {
    const double one = static_cast<double>(kPositionOne);
    const double first = std::floor(origin * one);
    const auto step = static_cast<std::int64_t>(size * one / count);
    const auto centre = static_cast<std::int64_t>((static_cast<double>(step) - one) * 0.5 + first);
    return {centre, step, tapsBefore};
}

bool FitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::optional<ResampleGeometry> MakeResampleGeometry(const FloatRect& source, const IntRect& target,
                                                     std::int32_t taps) {
    if (target.width <= 0 || target.height <= 0 || taps <= 0 || taps > kMaxTaps ||
        !IsAddressable(source.x, source.width) || !IsAddressable(source.y, source.height))
        return std::nullopt;
    const std::int32_t before = (taps - 1) / 2;
    ResampleGeometry g{MakeAxis(source.x, source.width, target.width, before),
                       MakeAxis(source.y, source.height, target.height, before),
                       taps,
                       target.width,
                       target.height,
                       0,
                       0};
    // The band is as wide as the source span plus the taps; it is widened when the last sample's taps
    // would reach past that (the rows read are the same columns either way).
    const std::int64_t first = g.columns.FirstTap(0);
    const float sourceRight = source.x + source.width;  // added in single precision, as the band always was
    const auto spanWidth = static_cast<std::int64_t>(taps + std::floor(static_cast<double>(sourceRight)) -
                                                     std::floor(static_cast<double>(source.x)));
    const std::int64_t neededWidth = g.columns.FirstTap(target.width - 1) - first + taps;
    const std::int64_t width = std::max(spanWidth, neededWidth);
    if (!FitsInt32(first) || !FitsInt32(first + width - 1))
        return std::nullopt;
    g.bandFirstColumn = static_cast<std::int32_t>(first);
    g.bandWidth = static_cast<std::uint32_t>(width);
    return g;
}
