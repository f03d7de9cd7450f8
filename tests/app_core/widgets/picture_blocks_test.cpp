// The built-in pictures: every block holds exactly one PNG file of the picture's size, tool pictures and
// the emblem with transparency, palette pictures and cursors on magenta without alpha.
#include "app/core/widgets/picture_blocks.h"

#include <gtest/gtest.h>

#include "app/core/widgets/picture_image.h"

namespace {

// A picture either has an alpha channel or has no alpha and marks its clear pixels with the
// magenta mask colour.
enum class Kind { kAlpha, kOnMagenta };

// side is both the width and the height: every picture is square.
struct Picture {
    const char* name;
    const PictureBlock& block;
    int side;
    Kind kind;
};

const Picture kPictures[] = {
    {"tool open", kToolOpenPicture, 24, Kind::kAlpha},
    {"tool resize", kToolResizePicture, 24, Kind::kAlpha},
    {"tool new batch", kToolNewBatchPicture, 24, Kind::kAlpha},
    {"tool preview", kToolPreviewPicture, 24, Kind::kAlpha},
    {"tool help", kToolHelpPicture, 24, Kind::kAlpha},
    {"tool about", kToolAboutPicture, 24, Kind::kAlpha},
    {"navigation tool", kPaletteNavigationPicture, 16, Kind::kOnMagenta},
    {"selection tool", kPaletteSelectionPicture, 16, Kind::kOnMagenta},
    {"crop", kPaletteCropPicture, 16, Kind::kOnMagenta},
    {"flip horizontal", kPaletteFlipHorizontalPicture, 16, Kind::kOnMagenta},
    {"flip vertical", kPaletteFlipVerticalPicture, 16, Kind::kOnMagenta},
    {"turn left", kPaletteTurnLeftPicture, 16, Kind::kOnMagenta},
    {"turn right", kPaletteTurnRightPicture, 16, Kind::kOnMagenta},
    {"hand cursor", kHandCursorPicture, 16, Kind::kOnMagenta},
    {"closed hand cursor", kClosedHandCursorPicture, 16, Kind::kOnMagenta},
    {"about logo", kAboutLogoPicture, 128, Kind::kAlpha},
};

struct PixelCounts {
    int transparent = 0;  // fully transparent, or magenta in a picture without alpha
    int opaque = 0;
};

// With alpha, a pixel counts as clear only at alpha 0 and as opaque only at 255, so partly
// transparent edge pixels add to neither count; without alpha, each pixel is either the mask
// colour or opaque.
PixelCounts CountPixels(const wxImage& image) {
    PixelCounts counts;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const bool clear = image.HasAlpha() ? image.GetAlpha(x, y) == 0
                                                : image.GetRed(x, y) == kPictureMaskRed &&
                                                      image.GetGreen(x, y) == kPictureMaskGreen &&
                                                      image.GetBlue(x, y) == kPictureMaskBlue;
            const bool solid = image.HasAlpha() ? image.GetAlpha(x, y) == 255 : !clear;
            counts.transparent += clear;
            counts.opaque += solid;
        }
    }
    return counts;
}

TEST(PictureBlocks, EachDecodesAtItsSizeWithItsKindOfTransparency) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_GE(picture.block.size, 4u);
        // The first four bytes, least significant first, give the length of the PNG that follows,
        // and it must fill the rest of the block exactly: a block of 1004 bytes must say 1000.
        const std::uint32_t length = picture.block.bytes[0] | picture.block.bytes[1] << 8 |
                                     picture.block.bytes[2] << 16 | picture.block.bytes[3] << 24;
        EXPECT_EQ(length, picture.block.size - 4);

        const wxImage image = ImageFromMemory(picture.block);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), picture.side);
        EXPECT_EQ(image.GetHeight(), picture.side);
        // An alpha picture that decodes without its channel, or a magenta one that gains alpha,
        // fails here.
        EXPECT_EQ(image.HasAlpha(), picture.kind == Kind::kAlpha);
        // Something is drawn and something is left clear around it, the top-left corner included.
        const PixelCounts counts = CountPixels(image);
        // More than a tenth of the pixels each way: for a 16-pixel side, 256 / 10 is 25, so at
        // least 26 opaque and 26 clear pixels.
        EXPECT_GT(counts.opaque, picture.side * picture.side / 10);
        EXPECT_GT(counts.transparent, picture.side * picture.side / 10);
        // The top-left pixel must be clear: alpha 0, or red, green and blue packed as 0xFF00FF.
        if (picture.kind == Kind::kAlpha)
            EXPECT_EQ(image.GetAlpha(0, 0), 0);
        else
            EXPECT_EQ(image.GetRed(0, 0) << 16 | image.GetGreen(0, 0) << 8 | image.GetBlue(0, 0), 0xFF00FF);
    }
}

}  // namespace
