/*
 * Tests the rectangle types PixelRect and RelativeRect: how they are built, whether they are valid
 * and whether they are relative. Also tests ImageRect::MapToOrientation, which carries a rectangle
 * in an image of the given width and height through quarter turns and an optional mirror. Worked
 * cases fix single results. Round trips show that each mapping has an inverse. A 7 x 5 raster with
 * a distinct value in every pixel checks each pixel of all eight orientations against
 * Raster::Transform.
 */
#include "documents/image_rect.h"

#include <gtest/gtest.h>

#include "foundation/base/raster.h"

namespace {

// One mapping case: the rectangle, the quarter turns and mirror applied to it, and the expected
// result in the orientation it lands in.
struct MapCase {
    ImageRect rect;
    int turns;
    bool flip;
    FloatRect expected;
};

void ExpectValues(const FloatRect& actual, const FloatRect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// 7 x 5 pixels, each its own value.
Raster NumberedRaster() {
    // Each pixel holds y * 7 + x, at most 34, so every pixel value is distinct and still fits in 8
    // bits.
    Raster raster(7, 5, kPixelFormatGrey8);
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x)
            raster.SetPixel(x, y, static_cast<std::uint32_t>(y * 7 + x));
    return raster;
}

}  // namespace

TEST(ImageRect, NewRectanglesAndTheirKinds) {
    // A default PixelRect is invalid and holds zero values.
    const PixelRect pixels;
    EXPECT_FALSE(pixels.IsValid());
    EXPECT_FALSE(pixels.IsRelative());
    EXPECT_EQ(pixels.width, 0.0f);

    const RelativeRect relative(FloatRect(0.1, 0.2, 0.3, 0.4));
    EXPECT_TRUE(relative.IsValid());
    EXPECT_TRUE(relative.IsRelative());

    // A pixel rectangle made from a relative one takes only its values.
    const PixelRect converted(relative);
    EXPECT_TRUE(converted.IsValid());
    EXPECT_FALSE(converted.IsRelative());
    EXPECT_FLOAT_EQ(converted.x, 0.1f);

    ImageRect copy = relative;
    // Invalidating clears only validity and keeps the values; Set then makes the rectangle valid
    // again and keeps its relative kind.
    copy.Invalidate();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FLOAT_EQ(copy.height, 0.4f);
    copy.Set(FloatRect(1, 2, 3, 4));
    EXPECT_TRUE(copy.IsValid());
    EXPECT_TRUE(copy.IsRelative());
}

TEST(ImageRect, WorkedExamplesOnA400By300Image) {
    // On a 400 x 300 image, four turns equal none. One turn puts a rectangle at (0, 0) of size 10
    // x 20 at x = 300 - 20 = 280 with swapped sides. A mirror moves it to x = 400 - 10 = 390.
    const MapCase cases[] = {
        {PixelRect(FloatRect(5, 6, 10, 20)), 0, false, FloatRect(5, 6, 10, 20)},
        {PixelRect(FloatRect(5, 6, 10, 20)), 4, false, FloatRect(5, 6, 10, 20)},
        {PixelRect(FloatRect(0, 0, 10, 20)), 1, false, FloatRect(280, 0, 20, 10)},
        {PixelRect(FloatRect(0, 0, 10, 20)), 0, true, FloatRect(390, 0, 10, 20)},
        {RelativeRect(FloatRect(0, 0, 0.5, 1)), 1, false, FloatRect(0, 0, 1, 0.5)},
        // Width 0: corners x and x - 1, exchanged.
        {PixelRect(FloatRect(10, 0, 0, 1)), 0, false, FloatRect(9, 0, 2, 1)},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "turns " << c.turns << " flip " << c.flip);
        ExpectValues(ImageRect::MapToOrientation(c.rect, 400, 300, c.turns, c.flip), c.expected);
    }
}

TEST(ImageRect, MappingsGoBackAndForth) {
    const PixelRect start(FloatRect(12, 34, 56, 78));
    const PixelRect turned(ImageRect::MapToOrientation(start, 400, 300, 1, false));
    // The turned image measures 300 x 400, and three more turns bring the rectangle back to its
    // start.
    ExpectValues(ImageRect::MapToOrientation(turned, 300, 400, 3, false), start);
    for (int turns = 0; turns < 4; ++turns) {
        const bool odd = turns % 2 != 0;
        const PixelRect mirrored(ImageRect::MapToOrientation(start, 400, 300, turns, true));
        // Mirroring again with the same turns inside the mirrored image's size, with sides swapped
        // for odd turns, returns the start.
        ExpectValues(ImageRect::MapToOrientation(mirrored, odd ? 300 : 400, odd ? 400 : 300, turns, true), start);
    }
}

// For every orientation of the document (q quarter turns after an optional mirror, as Raster::Transform makes
// it), every pixel of the transformed image maps back to the input pixel it came from with 4 - q turns and the
// mirror, and every input pixel maps forward to its place.
TEST(ImageRect, AllEightOrientationsAgreeWithTheRasterTransform) {
    const Raster input = NumberedRaster();
    for (int q = 0; q < 4; ++q) {
        for (bool flip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "q " << q << " flip " << flip);
            Raster shown(input, true);
            shown.Transform(q, flip);
            // Without a mirror, q turns lead from the input to the shown image; with a mirror, 4 -
            // q turns do.
            const int forwardTurns = flip ? 4 - q : q;
            for (int y = 0; y < shown.Height(); ++y) {
                for (int x = 0; x < shown.Width(); ++x) {
                    const FloatRect back = ImageRect::MapToOrientation(PixelRect(FloatRect(x, y, 1, 1)), shown.Width(),
                                                                       shown.Height(), 4 - q, flip);
                    // A single pixel must still map to a single pixel, so that its corner can be
                    // read as a coordinate.
                    ASSERT_EQ(back.width, 1.0f);
                    ASSERT_EQ(input.GetPixel(static_cast<int>(back.x), static_cast<int>(back.y)), shown.GetPixel(x, y));
                    const FloatRect forward =
                        ImageRect::MapToOrientation(PixelRect(back), input.Width(), input.Height(), forwardTurns, flip);
                    ASSERT_EQ(forward.x, static_cast<float>(x));
                    ASSERT_EQ(forward.y, static_cast<float>(y));
                }
            }
        }
    }
}
