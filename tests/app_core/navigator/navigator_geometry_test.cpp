/*
 * Exercises the navigator's geometry through a test navigator. It fits a thumbnail into the
 * navigation area and maps points and rectangles among five coordinate spaces: fraction, source,
 * output, area and window. Zoom and centre are shared state; each drag, scroll or set call changes
 * them, and the later visible-rect, centre and scroll-bar queries read them back. The navigator
 * answers only once it has a source, an area size and a window size.
 */
#include "app/core/navigator/navigator_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/core/navigator/navigator_figures.h"
#include "tests/app_core/navigator/navigator_test_support.h"

namespace {

// Compares both coordinates within the tolerance, which is 1e-3 unless given.
void ExpectNear(const FloatPoint& actual, double x, double y, double tolerance = 1e-3) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

// A navigator over a 200 x 100 source whose output is 400 x 200, shown in a 100 x 50 window with the
// navigation area of the main window.
class NavigatorGeometryTest : public testing::Test {
protected:
    // The source is 200 x 100 and fitted by width into 149 x 100, so the thumbnail is 149 x 74 at
    // y 13, which is (100 - 74) / 2. At zoom 1 the window shows a 100 x 50 part of the 400 x 200
    // output.
    void SetUp() override {
        m_navigator.SetNavigationAreaSize(149, 100);
        m_navigator.SetWindowSize(100, 50);
        m_navigator.SetSource(PositionImage(200, 100), 400, 200, true, true);
    }

    TestNavigator m_navigator;
};

// Case 100 x 50: it fits, so x is (149 - 100) / 2 = 24.5, truncated to 24, and y is 25. Case 20000
// x 10: the scaled height of about 0.07 is raised to 1. An empty source or an empty area gives an
// empty rect.
TEST(FitThumbnail, FitsTheSourceIntoTheArea) {
    struct Case {
        NavigatorSize source;
        IntRect expected;
    };
    const Case cases[] = {
        {{100, 50}, IntRect(24, 25, 100, 50)},  // fits: 1:1, centred
        {{298, 100}, IntRect(0, 25, 149, 50)},  // wider: fitted by width
        {{100, 400}, IntRect(62, 0, 25, 100)},  // taller: fitted by height
        {{20000, 10}, IntRect(0, 49, 149, 1)},  // extreme: never a side of 0
        {{10, 20000}, IntRect(74, 0, 1, 100)}, {{0, 100}, IntRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitThumbnail(c.source, {149, 100}), c.expected) << c.source.width << "x" << c.source.height;
    EXPECT_EQ(FitThumbnail({100, 50}, {0, 100}), IntRect(0, 0, 0, 0));
}

// Trace of the fraction (0.25, 0.75). In source it is (50, 75), at 200 x 100. In output it is
// (100, 150), at 400 x 200. In area it is 0.25 * 149 = 37.25 and 13 + 0.75 * 74 = 68.5. In window
// the output centre (200, 100) sits at (50, 25), giving 100 - 200 + 50 = -50 and 75.
TEST_F(NavigatorGeometryTest, MapsBetweenTheFiveSpacesBothWays) {
    ASSERT_EQ(m_navigator.GetThumbnailRect(), IntRect(0, 13, 149, 74));
    struct Case {
        int space;
        double x, y;
    };
    // The fraction (0.25, 0.75) in each space, at zoom 1 with the centre at (0.5, 0.5).
    const Case cases[] = {
        {kSpaceFraction, 0.25, 0.75}, {kSpaceSource, 50, 75},  {kSpaceOutput, 100, 150},
        {kSpaceArea, 37.25, 68.5},    {kSpaceWindow, -50, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        ExpectNear(m_navigator.MapPoint(FloatPoint(0.25, 0.75), kSpaceFraction, c.space), c.x, c.y);
        ExpectNear(m_navigator.MapPoint(FloatPoint(c.x, c.y), c.space, kSpaceFraction), 0.25, 0.75);
    }
    // Source to output doubles every coordinate, so x 50 becomes 100 and width 100 becomes 200.
    const FloatRect rect = m_navigator.MapRect(FloatRect(50, 25, 100, 50), kSpaceSource, kSpaceOutput);
    EXPECT_FLOAT_EQ(rect.x, 100);
    EXPECT_FLOAT_EQ(rect.width, 200);
}

// With no window size the navigator is not ready. Each mapping between different spaces gives (-1,
// -1), mapping within one space returns the point unchanged, and the visible rect is empty.
TEST(NavigatorNotReady, MapsToMinusOneAndShowsNothing) {
    TestNavigator navigator;
    navigator.SetNavigationAreaSize(149, 100);
    navigator.SetSource(PositionImage(20, 10), -1, -1, true, true);  // no window size yet
    ASSERT_FALSE(navigator.IsReady());
    for (int from = kSpaceFraction; from <= kSpaceWindow; ++from) {
        for (int to = kSpaceFraction; to <= kSpaceWindow; ++to) {
            const FloatPoint mapped = navigator.MapPoint(FloatPoint(3, 4), from, to);
            if (from == to)
                ExpectNear(mapped, 3, 4);
            else
                ExpectNear(mapped, -1, -1);
        }
    }
    const FloatRect visible = navigator.GetVisibleRect(kSpaceSource);
    EXPECT_EQ(visible.width, 0.0f);
    EXPECT_EQ(visible.height, 0.0f);
}

// Centres both inside and outside 0..1 are tried at every zoom. The visible part, in fractions,
// stays within the image with a small float slack and never has zero width.
TEST_F(NavigatorGeometryTest, TheVisibleRectangleNeverLeavesTheImage) {
    for (const double zoom : {0.1, 0.25, 0.5, 1.0, 2.0, 8.0}) {
        m_navigator.SetZoom(zoom);
        for (const double centre : {-3.0, 0.0, 0.1, 0.5, 0.93, 1.0, 5.0}) {
            m_navigator.SetCentre(centre, 1.0 - centre);
            const FloatRect visible = m_navigator.GetVisibleRect(kSpaceFraction);
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " centre " << centre);
            EXPECT_GE(visible.x, 0.0f);
            EXPECT_GE(visible.y, 0.0f);
            EXPECT_LE(visible.Right(), 1.0f + 1e-6f);
            EXPECT_LE(visible.Bottom(), 1.0f + 1e-6f);
            EXPECT_GT(visible.width, 0.0f);
        }
    }
}

// At zoom 0.2 the output is 80 x 40, smaller than the 100 x 50 window. The centre is held at (0.5,
// 0.5) and the drag moves nothing. The image sits at ((100 - 80) / 2, (50 - 40) / 2) = (10, 5).
TEST_F(NavigatorGeometryTest, ASmallImageIsCentredAndCannotBeDragged) {
    m_navigator.SetZoom(0.2);  // 80 x 40 in a 100 x 50 window
    m_navigator.SetCentre(0.1, 0.9);
    ExpectNear(m_navigator.GetCentre(kSpaceFraction), 0.5, 0.5);
    m_navigator.BeginDrag(50, 25, true);
    m_navigator.DragTo(90, 45);
    m_navigator.EndDrag();
    ExpectNear(m_navigator.GetCentre(kSpaceFraction), 0.5, 0.5);
    const IntRect image = RoundRect(m_navigator.GetVisibleRect(kSpaceWindow));
    EXPECT_EQ(image, IntRect(10, 5, 80, 40));
}

// With true, the drag is in the zoom window. The pointer moves by (-20, -10), and at zoom 1 the
// output centre moves the other way, from (200, 100) to (220, 110).
TEST_F(NavigatorGeometryTest, DraggingInTheZoomWindowMovesTheImageWithThePointer) {
    m_navigator.BeginDrag(50, 25, true);
    m_navigator.DragTo(30, 15);  // the image follows: the view moves 20 output pixels right, 10 down
    ExpectNear(m_navigator.GetCentre(kSpaceOutput), 220, 110);
}

// With false, the drag is in the navigation area. Pressing inside the box keeps the centre. Moving
// 15 area pixels shifts it by 15 of the thumbnail's 149-pixel width in fraction terms. Pressing
// outside the box moves the centre to the click itself.
TEST_F(NavigatorGeometryTest, AClickOutsideTheBoxJumpsAndOneInsideDrags) {
    const IntRect box = RoundRect(m_navigator.GetVisibleRect(kSpaceArea));
    // Inside: the box follows the pointer's movement.
    m_navigator.BeginDrag(box.x + 2, box.y + 2, false);
    ExpectNear(m_navigator.GetCentre(kSpaceFraction), 0.5, 0.5);
    m_navigator.DragTo(box.x + 2 + 15, box.y + 2);
    m_navigator.EndDrag();
    ExpectNear(m_navigator.GetCentre(kSpaceFraction), 0.5 + 15.0 / 149, 0.5);
    // Outside: the box's centre jumps to the click at once.
    m_navigator.BeginDrag(20, 30, false);
    m_navigator.EndDrag();
    ExpectNear(m_navigator.GetCentre(kSpaceArea), 20, 30, 0.01);
}

// The window spans x 0..100 and y 0..50. The point x 150 lies 50 past the right edge, so the view
// scrolls 50 and the centre goes 200 -> 250. y -30 scrolls up 30, so the centre y goes 100 -> 70.
// x 5000 is capped where the centre reaches 400 - 50 = 350, which is 100 from 250.
TEST_F(NavigatorGeometryTest, ScrollToShowMovesTheViewJustEnough) {
    EXPECT_EQ(m_navigator.ScrollToShow(FloatPoint(60, 40), kSpaceWindow), IntPoint(0, 0));  // inside
    EXPECT_EQ(m_navigator.ScrollToShow(FloatPoint(150, 25), kSpaceWindow), IntPoint(50, 0));
    ExpectNear(m_navigator.GetCentre(kSpaceOutput), 250, 100);
    EXPECT_EQ(m_navigator.ScrollToShow(FloatPoint(0, -30), kSpaceWindow), IntPoint(0, -30));
    // Beyond the image the view stops at its edge.
    EXPECT_EQ(m_navigator.ScrollToShow(FloatPoint(5000, 25), kSpaceWindow), IntPoint(100, 0));
    ExpectNear(m_navigator.GetCentre(kSpaceOutput), 350, 70);
}

// A NaN zoom leaves the previous clamped zoom in place. A non-finite centre leaves the centre at
// (0.5, 0.5).
TEST_F(NavigatorGeometryTest, ZoomIsClampedAndNonFiniteValuesAreRefused) {
    m_navigator.SetZoom(1e-9);
    EXPECT_EQ(m_navigator.GetZoom(), NavigatorGeometry::kMinZoom);
    m_navigator.SetZoom(1e9);
    EXPECT_EQ(m_navigator.GetZoom(), NavigatorGeometry::kMaxZoom);
    m_navigator.SetZoom(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(m_navigator.GetZoom(), NavigatorGeometry::kMaxZoom);
    m_navigator.SetZoom(2.0);
    m_navigator.SetCentre(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
    ExpectNear(m_navigator.GetCentre(kSpaceFraction), 0.5, 0.5);
}

// At zoom 2 the output is 800 x 400. The horizontal bar's position is 400 - 50 = 350, with thumb
// 100, range 800 and page 100; the vertical one is 200 - 25 = 175. Passing -1 for y leaves the
// vertical position at 175. A range of 0 gives -1.
TEST_F(NavigatorGeometryTest, ScrollBarsFollowTheViewAndLeadBackToIt) {
    m_navigator.SetZoom(2.0);  // 800 x 400 zoomed
    EXPECT_EQ(HorizontalScrollBar(m_navigator), (ScrollBarFigures{350, 100, 800, 100}));
    EXPECT_EQ(VerticalScrollBar(m_navigator), (ScrollBarFigures{175, 50, 400, 50}));
    m_navigator.SetCentre(CentreOfScrollPosition(0, 100, 800), -1);
    EXPECT_EQ(HorizontalScrollBar(m_navigator).position, 0);
    EXPECT_EQ(VerticalScrollBar(m_navigator).position, 175);
    EXPECT_EQ(CentreOfScrollPosition(10, 100, 0), -1.0);
}

// The texts are concatenated with trailing spaces, so all five levels are checked in order. The
// initial choice must point at the 1.0 level.
TEST(ZoomChoice, OffersFiveLevelsStartingAtOneHundredPercent) {
    wxString texts;
    for (const double level : kZoomLevels)
        texts += ZoomLevelText(level) + " ";
    EXPECT_EQ(texts, "50% 100% 200% 300% 400% ");
    EXPECT_EQ(kZoomLevels[kInitialZoomChoice], 1.0);
}

}  // namespace
