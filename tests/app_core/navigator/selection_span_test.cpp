/*
 * Checks the selection helpers: spanning a selection between two source pixels and clipping it to
 * the image, when a mouse release clears it, mapping window positions to source pixels, and the
 * status text. SelectionEditTest then checks, on real documents, that a selection follows every
 * rotation and flip, so that cropping to it keeps exactly the selected pixels. Colours from
 * PositionColour identify each pixel of these small images.
 */
#include "app/core/navigator/selection_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "documents/image_doc.h"
#include "tests/app_core/navigator/navigator_test_support.h"

namespace {

IntRect Pixels(const PixelRect& rect) { return SelectionPixels(rect); }

TEST(SelectionSpan, SpansBothEndsInclusiveAndNeverLeavesTheImage) {
    struct Case {
        IntPoint anchor, pixel;
        IntRect expected;
    };
    const NavigatorSize image{50, 40};
    // Both ends count, so (10, 10) to (20, 15) is 11 x 6; clipped to 50 x 40, x 45 to 49 gives 5
    // and y 0 to 5 gives 6.
    const Case cases[] = {
        {{10, 10}, {10, 10}, IntRect(10, 10, 1, 1)},  {{10, 10}, {20, 15}, IntRect(10, 10, 11, 6)},
        {{20, 15}, {10, 10}, IntRect(10, 10, 11, 6)},  // spanned backwards
        {{45, 5}, {80, -30}, IntRect(45, 0, 5, 6)},  // beyond the image: clipped
        {{60, 50}, {70, 55}, IntRect(0, 0, 0, 0)},  // wholly outside: nothing left
    };
    for (const Case& c : cases) {
        const PixelRect span = SpanSelection(c.anchor, c.pixel, image);
        // Every span is valid, even the one outside the image that covers no pixels.
        EXPECT_TRUE(span.IsValid());
        EXPECT_EQ(Pixels(span), c.expected) << c.pixel.x << "," << c.pixel.y;
    }
    // A default rectangle stays invalid through clipping.
    EXPECT_FALSE(ClipSelection(PixelRect(), image).IsValid());
}

TEST(SelectionSpan, AReleaseNearThePressOrAnEmptySpanClears) {
    const PixelRect some(FloatRect(1, 1, 5, 5));
    const PixelRect flat(FloatRect(1, 1, 5, 0));
    // Offsets of 3 on both axes clear, and a move of 4 on one axis alone keeps the selection.
    EXPECT_TRUE(ReleaseClearsSelection({100, 100}, {103, 97}, some));  // under 4 pixels on both axes
    EXPECT_FALSE(ReleaseClearsSelection({100, 100}, {104, 100}, some));
    EXPECT_FALSE(ReleaseClearsSelection({100, 100}, {100, 96}, some));
    // A selection of zero height clears however far the release is.
    EXPECT_TRUE(ReleaseClearsSelection({100, 100}, {140, 140}, flat));
}

TEST(SelectionSpan, ThePointerIsKeptOnTheCanvasBeforeItNamesAPixel) {
    TestNavigator navigator;
    navigator.SetWindowSize(100, 50);
    navigator.SetSource(PositionImage(400, 200), 800, 400, true, true);  // 2x: two window pixels a source pixel
    navigator.SetZoom(1.0);
    // The window shows output (350, 175) to (450, 225): source (175, 87.5) to (225, 112.5).
    EXPECT_EQ(SourcePixelAt(navigator, 0, 0, 100, 50), IntPoint(175, 87));
    // Output (361, 182) halves to (180.5, 91).
    EXPECT_EQ(SourcePixelAt(navigator, 11, 7, 100, 50), IntPoint(180, 91));
    // A pointer outside the window is clamped to its nearest pixel, (0, 49).
    EXPECT_EQ(SourcePixelAt(navigator, -40, 500, 100, 50), SourcePixelAt(navigator, 0, 49, 100, 50));
    EXPECT_EQ(SelectionStatusText(PixelRect(FloatRect(12, 34, 56, 78))), "X:12, Y:34  (56x78)");
}

// The colours of an image's pixels inside a rectangle, sorted.
std::vector<std::uint32_t> ColoursIn(const ImageHandle& image, const IntRect& rect) {
    // Sorting makes the comparison ignore where turns and flips moved each pixel.
    std::vector<std::uint32_t> colours;
    for (int y = rect.y; y < rect.Bottom(); ++y)
        for (int x = rect.x; x < rect.Right(); ++x)
            colours.push_back(image.GetRaster()->GetPixel32(x, y) & 0xFFFFFFu);
    std::sort(colours.begin(), colours.end());
    return colours;
}

class SelectionEditTest : public NavigatorDocumentTest {};

TEST_F(SelectionEditTest, TheSelectionFollowsEveryTurnAndFlipAndCropKeepsItsPixels) {
    for (int turns = 0; turns < 4; ++turns) {
        for (const bool flip : {false, true}) {
            SCOPED_TRACE(testing::Message() << turns << " turns, flip " << flip);
            auto doc = MakeDocument(12, 8, 0, 12);
            const IntRect selected(2, 1, 5, 3);
            // The colours are taken before any edit.
            const std::vector<std::uint32_t> wanted = ColoursIn(doc->GetTransformedImage(), selected);
            doc->SetSelection(PixelRect(FloatRect(selected.x, selected.y, selected.width, selected.height)));
            for (int turn = 0; turn < turns; ++turn)
                doc->SubmitRotateRight(nullptr);
            if (flip)
                doc->SubmitFlipVertical(nullptr);
            const ImageHandle shown = doc->GetTransformedImage();
            ASSERT_TRUE(doc->GetSelection().IsValid());
            // The moved selection must cover the same colours in the turned or flipped image.
            EXPECT_EQ(ColoursIn(shown, Pixels(doc->GetSelection())), wanted);

            CropToSelection(*doc);
            const ImageHandle cropped = doc->GetTransformedImage();
            ASSERT_TRUE(cropped.IsOk());
            // After the crop, the whole image is the selected pixels.
            EXPECT_EQ(ColoursIn(cropped, IntRect(0, 0, cropped.GetWidth(), cropped.GetHeight())), wanted);
        }
    }
}

}  // namespace
