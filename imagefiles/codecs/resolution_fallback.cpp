/*
 * Completes a resolution read from a file: a missing axis takes the other's value, and when both
 * are missing, both take the default.
 */
#include "imagefiles/codecs/resolution_fallback.h"

#include <cmath>

#include "imagefiles/image_header.h"

namespace {

bool IsGiven(double dotsPerInch) { return std::isfinite(dotsPerInch) && dotsPerInch >= 1; }

}  // namespace

std::pair<double, double> CompleteResolution(double x, double y) {
    const bool hasX = IsGiven(x);
    const bool hasY = IsGiven(y);
    if (!hasX && !hasY)
        return {ImageHeader::kDefaultResolution, ImageHeader::kDefaultResolution};
    // For example, x 300 and y 0 give 300 by 300.
    return {hasX ? x : y, hasY ? y : x};
}
