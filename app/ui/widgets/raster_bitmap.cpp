#include "app/ui/widgets/raster_bitmap.h"

#include <limits>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include "foundation/base/memory.h"
#include "foundation/base/pixel_convert.h"

namespace {

// Above this ratio of the raster's area to the visible area, only the visible part is converted.
constexpr std::int64_t kWholeRasterRatio = 2;

std::int64_t Area(std::int64_t width, std::int64_t height) { return width * height; }

// A wxImage's pixels: red, green and blue bytes, which is the layout of 24-bit BGR (red in the lowest
// byte). True when the image could be filled.
bool FillImage(const Raster& raster, wxImage& image) {
    const auto bytes = CheckedMultiply(raster.Width(), raster.Height(), 3);
    if (!bytes || *bytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    if (!image.Create(raster.Width(), raster.Height(), false))
        return false;
    const PixelRowConverter converter(raster.Format(), kPixelFormatBGR24);
    std::uint8_t* row = image.GetData();
    const auto width = static_cast<std::size_t>(raster.Width());
    for (int y = 0; y < raster.Height(); ++y, row += width * 3)
        converter.Convert(raster.Row(y), raster.FirstPixelOffset(), row, 0, width);
    return true;
}

}  // namespace

std::unique_ptr<wxBitmap> RasterToBitmap(const Raster& raster) {
    const PixelFormat format = raster.Format();
    if (raster.IsEmpty() || !PixelFormatIsValid(format) || PixelFormatModel(format) == kColourModelPaletted)
        return nullptr;
    wxImage image;
    if (!FillImage(raster, image))
        return nullptr;
    auto bitmap = std::make_unique<wxBitmap>(image);
    if (!bitmap->IsOk())
        return nullptr;
    return bitmap;
}

void DrawRaster(const Raster& raster, wxDC& dc, const IntRect& area) {
    if (raster.IsEmpty())
        return;
    const IntRect visible = Intersection(area, IntRect(0, 0, raster.Width(), raster.Height()));
    const std::int64_t visibleArea = Area(visible.width, visible.height);
    if (visibleArea == 0)
        return;
    Raster part;
    const Raster* drawn = &raster;
    wxPoint destination(0, 0);
    if (Area(raster.Width(), raster.Height()) / visibleArea > kWholeRasterRatio) {
        if (!part.AttachSubRect(raster, visible))
            return;
        drawn = &part;
        destination = wxPoint(visible.x, visible.y);
    }
    const auto bitmap = RasterToBitmap(*drawn);
    if (bitmap)
        dc.DrawBitmap(*bitmap, destination, false);
}
