/*
 * Tests how a Raster becomes a wxBitmap and how DrawRaster paints part of one into a device
 * context. RasterToBitmap is checked per drawable format against the colours the raster itself
 * reads back, for dropping alpha, and for refusing rasters it cannot show. DrawRaster is checked
 * by clearing a 100-pixel square bitmap to blue, drawing a one-colour raster of that size into an
 * area, and counting pixels of the raster's colour.
 */
#include "app/ui/widgets/raster_bitmap.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

constexpr std::uint32_t kBackground = 0x000000FFu;  // blue, as ARGB without alpha
// Fills the whole drawing raster; only its low 24 bits are compared, since Rgb carries no alpha.
constexpr std::uint32_t kRasterColour = 0xFF20C040u;

// The pixel of an image as 0x00RRGGBB.
std::uint32_t Rgb(const wxImage& image, int x, int y) {
    return static_cast<std::uint32_t>(image.GetRed(x, y)) << 16 |
           static_cast<std::uint32_t>(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y);
}

TEST(RasterToBitmap, CopiesTheColoursOfEachDrawableFormat) {
    // Each pixel gets the multiple of 0x302010 by its index 1 to 6; at (2,1) the product 0x120C060
    // carries into bit 24, which 0xFF000000 already sets, leaving colour 0x20C060.
    for (const PixelFormat format : {kPixelFormatBGR24, kPixelFormatRGB32, kPixelFormatARGB32, kPixelFormatGrey8}) {
        Raster raster(3, 2, format);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                raster.SetPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(0x302010 * (x + 3 * y + 1)));
        const auto bitmap = RasterToBitmap(raster);
        ASSERT_NE(bitmap, nullptr) << int{format};
        ASSERT_EQ(bitmap->GetWidth(), 3);
        ASSERT_EQ(bitmap->GetHeight(), 2);
        const wxImage image = bitmap->ConvertToImage();
        // Compared with what the raster reads back, not with the written value, so the check holds
        // whatever a format keeps of the colour.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(Rgb(image, x, y), raster.GetPixel32(x, y) & 0x00FFFFFFu)
                    << int{format} << " " << x << "," << y;
    }
}

TEST(RasterToBitmap, AlphaIsDroppedAndTheColourKept) {
    Raster raster(1, 1, kPixelFormatARGB32);
    raster.SetPixel(0, 0, 0x80FF8040u);
    const auto bitmap = RasterToBitmap(raster);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Rgb(bitmap->ConvertToImage(), 0, 0), 0x00FF8040u);
}

TEST(RasterToBitmap, RefusesRastersItCannotShow) {
    EXPECT_EQ(RasterToBitmap(Raster(4, 4, kPixelFormatPaletted8)), nullptr);  // no palette to show it with
    // A raster given only a format and no size also yields null.
    EXPECT_EQ(RasterToBitmap(Raster(kPixelFormatRGB32)), nullptr);
}

// A raster of one colour drawn into a window-sized bitmap of another.
class DrawRasterTest : public testing::Test {
protected:
    wxImage Draw(const IntRect& area) {
        wxBitmap target(kSide, kSide, 24);
        wxMemoryDC dc(target);
        dc.SetBackground(wxBrush(wxColour(0, 0, 255)));
        dc.Clear();
        DrawRaster(m_raster, dc, area);
        dc.SelectObject(wxNullBitmap);
        return target.ConvertToImage();
    }
    // How many pixels of the image have the raster's colour.
    static int CountDrawn(const wxImage& image) {
        int drawn = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                drawn += Rgb(image, x, y) == (kRasterColour & 0x00FFFFFFu);
        return drawn;
    }

    static constexpr int kSide = 100;

private:
    Raster m_raster = MakeRaster();
    static Raster MakeRaster() {
        Raster raster(kSide, kSide, kPixelFormatRGB32);
        raster.DrawRect(0, 0, kSide, kSide, kRasterColour, kDrawFill);
        return raster;
    }
};

TEST_F(DrawRasterTest, SmallAreaDrawsOnlyThatAreaAtItsPlace) {
    const wxImage image = Draw(IntRect(30, 40, 10, 10));
    EXPECT_EQ(CountDrawn(image), 100);
    EXPECT_EQ(Rgb(image, 30, 40), kRasterColour & 0x00FFFFFFu);
    EXPECT_EQ(Rgb(image, 39, 49), kRasterColour & 0x00FFFFFFu);
    EXPECT_EQ(Rgb(image, 29, 40), kBackground);
    EXPECT_EQ(Rgb(image, 40, 49), kBackground);
}

// The raster is one colour throughout, so a count of 10000 rather than 3600 shows pixels outside
// the area were drawn too.
TEST_F(DrawRasterTest, AreaOfAtLeastAThirdDrawsTheWholeRaster) {
    // 10000 / 3600 is 2 in integer division: the whole raster is converted.
    EXPECT_EQ(CountDrawn(Draw(IntRect(0, 0, 60, 60))), kSide * kSide);
}

// Each area misses the raster: one starts at its right edge, one ends at its top-left corner, one
// has zero width.
TEST_F(DrawRasterTest, AreaOutsideTheRasterDrawsNothing) {
    EXPECT_EQ(CountDrawn(Draw(IntRect(100, 0, 50, 50))), 0);
    EXPECT_EQ(CountDrawn(Draw(IntRect(-20, -20, 20, 20))), 0);
    EXPECT_EQ(CountDrawn(Draw(IntRect(10, 10, 0, 5))), 0);
}

}  // namespace
