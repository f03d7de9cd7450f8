/*
 * Checks what the navigator draws: the checkerboard fill, the centred thumbnail and its framed
 * visible-area box, the zoomed window buffer copied or scaled from the source, the raster
 * painter's dashed and exclusive-or lines, and the canvas picture composed from the navigator.
 * Fixture tests go through NavigatorPicturesTest::Show, which sets a 149 x 100 navigation area and
 * a 100 x 50 window before the source and zoom. A PositionColour image lets every expected pixel
 * be written as the source pixel it must come from.
 */
#include "app/core/navigator/navigator_preview.h"

#include <gtest/gtest.h>

#include "app/core/navigator/canvas_picture.h"
#include "app/core/navigator/navigator_drawing.h"
#include "app/core/navigator/raster_painter.h"
#include "tests/app_core/navigator/navigator_test_support.h"

namespace {

// Masks off the top byte, so comparisons ignore alpha and the unused fourth byte alike.
std::uint32_t Rgb(const Raster& raster, int x, int y) { return raster.GetPixel32(x, y) & 0x00FFFFFFu; }

bool IsCheckerGrey(std::uint32_t rgb) {
    const std::uint32_t grey = rgb & 0xFF;
    // True only when all three channels are equal and the grey lies within 48 below either checker
    // shade, 0xB8 or 0xF0, which is as far as the downward darkening reaches.
    return rgb == grey * 0x010101u && ((grey <= 0xB8 && grey > 0xB8 - 48) || (grey <= 0xF0 && grey > 0xF0 - 48));
}

TEST(FillChecker, PaintsEightPixelSquaresDarkeningDownwards) {
    Raster raster(32, 32, kPixelFormatRGB32);
    // The rectangle reaches past the 32 x 32 raster on every side, yet only raster pixels are read
    // back.
    FillChecker(raster, IntRect(-5, -5, 100, 100));
    EXPECT_EQ(raster.GetPixel(0, 0), 0x00B8B8B8u);  // the fourth byte 0
    EXPECT_EQ(raster.GetPixel(8, 0), 0x00F0F0F0u);
    // (8, 8) is the dark shade again, because the squares alternate every 8 pixels on both axes; 8
    // * 48 / 32 = 12, and 0xB8 - 12 = 0xAC.
    EXPECT_EQ(raster.GetPixel(8, 8), 0x00ACACACu);  // 0xB8 less 8 * 48 / 32
    // 31 * 48 / 32 = 46.5 truncates to 46, and 0xF0 - 46 = 0xC2; row 31 is in square row 3, which
    // puts column 0 on the light shade.
    EXPECT_EQ(raster.GetPixel(0, 31), 0x00C2C2C2u);  // 0xF0 less 31 * 48 / 32
    Raster threeBytes(16, 16, kPixelFormatBGR24);
    FillChecker(threeBytes, IntRect(0, 0, 16, 16));
    // (15, 15) falls in square (1, 1), the dark shade.
    EXPECT_EQ(Rgb(threeBytes, 15, 15), 0xB8B8B8u);  // unshaded
    Raster grey(4, 4, kPixelFormatGrey8);
    grey.SetPixel(1, 1, 7);
    FillChecker(grey, IntRect(0, 0, 4, 4));
    // The fill leaves a Grey8 raster's pixels as they were.
    EXPECT_EQ(grey.GetPixel(1, 1), 7u);
}

class NavigatorPicturesTest : public testing::Test {
protected:
    void Show(ImageHandle image, double zoom) {
        m_navigator.SetNavigationAreaSize(149, 100);
        m_navigator.SetWindowSize(100, 50);
        m_navigator.SetSource(image, -1, -1, true, true);
        m_navigator.SetZoom(zoom);
    }

    TestNavigator m_navigator;
};

TEST_F(NavigatorPicturesTest, AFittingThumbnailIsCopiedCentred) {
    Show(PositionImage(40, 20), 1.0);
    const IntRect thumbnail = m_navigator.GetThumbnailRect();
    // A 40 x 20 image fits the 149 x 100 area at 1:1, so it is centred: x = 109 / 2 = 54 by
    // integer halving, and y = 80 / 2 = 40.
    EXPECT_EQ(thumbnail, IntRect(54, 40, 40, 20));
    const Raster& picture = m_navigator.GetNavigationPicture();
    // Source pixel (3, 17) lands at the same offset from the thumbnail's corner, which shows an
    // unscaled copy.
    EXPECT_EQ(Rgb(picture, 54 + 3, 40 + 17), PositionColour(3, 17));
    // (2, 2) is in the margin outside the thumbnail.
    EXPECT_TRUE(IsCheckerGrey(Rgb(picture, 2, 2)));
}

TEST_F(NavigatorPicturesTest, TheBoxIsAtLeastFivePixelsWithABlackAndAWhiteFrame) {
    // 298 x 200 shrinks by half into the area, and 100 x 50 window pixels at zoom 100 show 1 x 0.5
    // source pixels, so the box would be 0.5 x 0.25 area pixels.
    Show(PositionImage(298, 200), 100.0);  // the visible part is far below one area pixel
    const Raster& picture = m_navigator.GetNavigationPicture();
    // The checks below read the 5 x 5 box from its rounded corner: white at columns 0 and 4 and at
    // (4, 4), and black one pixel outside to the left, right and below.
    const IntRect box = RoundRect(m_navigator.GetVisibleRect(kSpaceArea));
    for (const int dx : {0, 4})
        EXPECT_EQ(Rgb(picture, box.x + dx, box.y), 0xFFFFFFu) << dx;
    EXPECT_EQ(Rgb(picture, box.x + 4, box.y + 4), 0xFFFFFFu);
    EXPECT_EQ(Rgb(picture, box.x - 1, box.y + 2), 0x000000u);
    EXPECT_EQ(Rgb(picture, box.x + 5, box.y + 2), 0x000000u);
    EXPECT_EQ(Rgb(picture, box.x + 2, box.y + 5), 0x000000u);
    // navigationShows counts ShowBuffer calls.
    EXPECT_NE(m_navigator.navigationShows, 0);
}

TEST_F(NavigatorPicturesTest, OnlyAnImageWithAlphaShowsTheCheckerboardBehindIt) {
    for (const bool alpha : {false, true}) {
        // The pixels are the same in both formats; the zero top byte only counts as transparency
        // in ARGB32.
        auto raster = std::make_unique<Raster>(40, 20, alpha ? kPixelFormatARGB32 : kPixelFormatRGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                raster->SetPixel32(x, y, 0x00204060u);  // transparent where alpha counts
        Show(ImageHandle(std::move(raster)), 1.0);  // 40 x 20 centred in 100 x 50
        const Raster& zoomed = m_navigator.GetZoomedBuffer();
        // The 40 x 20 image occupies window x 30 to 69 and y 15 to 34, so (5, 5) is margin and
        // (50, 25) is image.
        EXPECT_TRUE(IsCheckerGrey(Rgb(zoomed, 5, 5)));  // the margin
        if (alpha)
            EXPECT_TRUE(IsCheckerGrey(Rgb(zoomed, 50, 25)));
        else
            EXPECT_EQ(Rgb(zoomed, 50, 25), 0x204060u);
    }
}

TEST_F(NavigatorPicturesTest, AWholePixelRegionIsCopiedAndOtherRegionsScaled) {
    Show(PositionImage(400, 200), 1.0);
    const Raster& zoomed = m_navigator.GetZoomedBuffer();
    // Centred at (200, 100): window pixel (0, 0) shows source pixel (150, 75).
    EXPECT_EQ(Rgb(zoomed, 0, 0), PositionColour(150, 75));
    // 150 + 99 = 249 and 75 + 49 = 124.
    EXPECT_EQ(Rgb(zoomed, 99, 49), PositionColour(249, 124));
    // The reference taken above is read again after the zoom change.
    m_navigator.SetZoom(2.0);
    // From (175, 87.5), half a source pixel a window pixel.
    EXPECT_EQ(Rgb(zoomed, 0, 0), PositionColour(175, 87));
    EXPECT_EQ(Rgb(zoomed, 1, 1), PositionColour(175, 88));
    // x = 175 + 2 / 2 = 176 and y = 87.5 + 3 / 2 = 89.
    EXPECT_EQ(Rgb(zoomed, 2, 3), PositionColour(176, 89));
}

TEST(RasterPainter, DashesRunFourOnFourOffFromThePhase) {
    struct Case {
        std::int32_t phase;
        const char* pattern;  // 12 pixels of a 12-pixel line: '#' a dash
    };
    // The phase counts pixels into an 8-pixel cycle from x = 0, so 13 behaves as 5: three gap
    // pixels, then a dash.
    const Case cases[] = {{0, "####....####"}, {2, "##....####.."}, {13, "...####....#"}};
    for (const Case& c : cases) {
        Raster raster(14, 1, kPixelFormatRGB32);
        raster.DrawRect(0, 0, 14, 1, 0xFF000000u, kDrawFill);
        RasterPainter painter(raster);
        painter.SetHighlight(true);
        painter.DashedLine(12, 0, 0, 0, c.phase);  // ends in either order
        std::string drawn;
        for (int x = 0; x < 12; ++x)
            drawn += Rgb(raster, x, 0) == 0 ? '#' : '.';
        EXPECT_EQ(drawn, c.pattern) << c.phase;
        EXPECT_EQ(Rgb(raster, 12, 0), 0u) << "the end pixel is not drawn";
    }
}

TEST(RasterPainter, PlainDashesAddGreyAndAPlainLineExclusiveOrsIt) {
    Raster raster(8, 2, kPixelFormatRGB32);
    raster.DrawRect(0, 0, 8, 2, 0xFF901010u, kDrawFill);
    RasterPainter painter(raster);
    painter.DashedLine(0, 0, 8, 0, 0);
    // Per channel, 0x90 + 0x80 wraps to 0x10 and 0x10 + 0x80 gives 0x90.
    EXPECT_EQ(Rgb(raster, 0, 0), 0x109090u);  // wrapping add of 0x808080
    // x = 4 starts the first gap, so the pixel is untouched.
    EXPECT_EQ(Rgb(raster, 4, 0), 0x901010u);
    painter.Line(0, 1, 8, 1);
    painter.Line(0, 1, 8, 1);
    EXPECT_EQ(Rgb(raster, 3, 1), 0x901010u) << "twice exclusive-ored is gone";
}

TEST(DrawDashedRect, FramesTheRectangleWithHighlightedDashes) {
    Raster raster(12, 10, kPixelFormatRGB32);
    raster.DrawRect(0, 0, 12, 10, 0xFF336699u, kDrawFill);
    DrawDashedRect(raster, IntRect(1, 1, 10, 8), 0, true);
    int framePixels = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const std::uint32_t rgb = Rgb(raster, x, y);
            // The frame is the border of the 10 x 8 rectangle at (1, 1): columns 1 and 10, rows 1
            // and 8.
            const bool onFrame = (x == 1 || x == 10 || y == 1 || y == 8) && x >= 1 && x <= 10 && y >= 1 && y <= 8;
            EXPECT_EQ(rgb != 0x336699u, onFrame) << x << "," << y;
            framePixels += onFrame && (rgb == 0 || rgb == 0xFFFFFFu);
        }
    }
    // The top and bottom rows give 10 pixels each, and the side columns give 6 each without the
    // corners, all of which must be black or white.
    EXPECT_EQ(framePixels, 2 * 10 + 2 * 6);
}

TEST_F(NavigatorPicturesTest, TheCanvasPictureIsDrawnOverACopy) {
    Show(PositionImage(400, 200), 1.0);
    m_navigator.StartPreviewNow();
    ASSERT_TRUE(m_navigator.IsPreviewRunning());
    m_navigator.ShowPreviewRows(20);
    const Raster before(m_navigator.GetZoomedBuffer(), true);
    EXPECT_EQ(ProgressLineRow(m_navigator), 18);
    CanvasMarks marks;
    // At 1:1 the window shows source x 150 to 249 and y 75 to 124, so this selection's corner
    // lands at window (10, 5).
    marks.selection = PixelRect(FloatRect(160, 80, 20, 10));
    Raster first, second;
    ComposeCanvasPicture(m_navigator, marks, first);
    // Composing twice must give equal pictures and leave the zoomed buffer as it was, both checked
    // below.
    ComposeCanvasPicture(m_navigator, marks, second);
    ASSERT_EQ(first.Width(), 100);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(first.GetPixel(x, y), second.GetPixel(x, y)) << x << "," << y;
            ASSERT_EQ(m_navigator.GetZoomedBuffer().GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(Rgb(first, 50, 18), Rgb(before, 50, 18) ^ 0x808080u) << "the progress line";
    EXPECT_EQ(Rgb(first, 10, 5), 0x000000u) << "the frame's first dash";
    // The dash covers x 10 to 13, so x 14 is the first gap pixel.
    EXPECT_EQ(Rgb(first, 14, 5), 0xFFFFFFu) << "the frame's first gap";
    m_navigator.SteppedPreview()->Step();
    // Stepping runs the worker's body to its end.
    EXPECT_EQ(ProgressLineRow(m_navigator), -1) << "no line once the preview is done";
}

}  // namespace
