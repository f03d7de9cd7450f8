/*
 * Fills rasters with the grey transparency checkerboard and copies a region of a source raster
 * into a destination rectangle. FillCheckerAround fills the four bands outside a rectangle through
 * FillChecker. DrawSourceRegion uses a plain blit when the region has the rectangle's size at
 * whole-pixel places, and a stretched blit otherwise.
 */
#include "app/core/navigator/navigator_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint8_t kCheckerDark = 0xB8;
constexpr std::uint8_t kCheckerLight = 0xF0;
// How many levels the checkerboard darkens from top to bottom (exclusive).
constexpr std::int64_t kCheckerShading = 48;
// How close a region must come to whole pixels and the rectangle's size to be copied instead of scaled.
constexpr double kWholePixelTolerance = 1e-6;

// The comparison is done in double against the rounded value, so float noise within the tolerance
// still counts as a whole pixel.
bool IsNearWhole(float value) { return std::fabs(double{value} - RoundToInt(value)) < kWholePixelTolerance; }

}  // namespace

void FillChecker(Raster& raster, const IntRect& rect) {
    const std::uint32_t bytes = raster.BytesPerPixel();
    if (bytes != 3 && bytes != 4)
        return;
    // Clipping to the raster first keeps the row and pixel pointers inside it for any rectangle.
    const IntRect area = Intersection(rect, IntRect(0, 0, raster.Width(), raster.Height()));
    for (int y = area.y; y < area.Bottom(); ++y) {
        // The shade is y * 48 / height in 64-bit arithmetic, from 0 on the top row to at most 47
        // on the last; at y 50 of 100 rows it is 24. 3-byte rasters are not shaded.
        const auto shade = bytes == 4 ? static_cast<std::uint8_t>(y * kCheckerShading / raster.Height()) : 0;
        std::uint8_t* pixel = raster.Row(y) + static_cast<std::ptrdiff_t>(area.x) * bytes;
        for (int x = area.x; x < area.Right(); ++x, pixel += bytes) {
            // (x >> 3) & 1 flips every 8 pixels on each axis; where the two parities agree the
            // square is dark.
            const std::uint8_t grey =
                static_cast<std::uint8_t>((((x >> 3) & 1) == ((y >> 3) & 1) ? kCheckerDark : kCheckerLight) - shade);
            pixel[0] = pixel[1] = pixel[2] = grey;
            if (bytes == 4)
                pixel[3] = 0;
        }
    }
}

void FillCheckerAround(Raster& raster, const IntRect& rect) {
    const int width = raster.Width(), height = raster.Height();
    // The bands are: the full width above, the parts left and right of the rectangle at its
    // height, and the full width below.
    FillChecker(raster, IntRect(0, 0, width, rect.y));
    FillChecker(raster, IntRect(0, rect.y, rect.x, rect.height));
    FillChecker(raster, IntRect(rect.Right(), rect.y, width - rect.Right(), rect.height));
    FillChecker(raster, IntRect(0, rect.Bottom(), width, height - rect.Bottom()));
}

void DrawSourceRegion(const Raster& source, const FloatRect& region, Raster& destination, const IntRect& rect,
                      bool blend) {
    // Blending is used only when it is asked for and the source has alpha; otherwise pixels are
    // copied over.
    const DrawMode mode = blend && PixelFormatHasAlpha(source.Format()) ? DrawMode{kDrawAlpha} : DrawMode{kDrawCopy};
    const bool sameSize = std::fabs(double{region.width} - rect.width) < kWholePixelTolerance &&
                          std::fabs(double{region.height} - rect.height) < kWholePixelTolerance;
    // For example, region (10.0000001, 4, 200, 100) into a 200x100 rectangle is blitted from (10,
    // 4), while a region 199.5 wide would be stretched.
    if (sameSize && IsNearWhole(region.x) && IsNearWhole(region.y)) {
        source.BlitRect(IntRect(RoundToInt(region.x), RoundToInt(region.y), rect.width, rect.height), destination,
                        rect.x, rect.y, mode);
        return;
    }
    source.StretchBlit(region, destination, rect.x, rect.y, rect.width, rect.height, mode);
}
