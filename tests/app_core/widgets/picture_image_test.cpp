/*
 * Checks three steps: BlendOverBackground flattens an image with alpha onto a colour and leaves
 * nearly clear pixels magenta, PictureImage turns that magenta into the image's mask, and
 * ImageFromMemory decodes a block made of a four-byte length and a PNG, but only when the block
 * holds all of it.
 */
#include "app/core/widgets/picture_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Lets gtest print a failing Rgb as its three numbers.
void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

Rgb PixelOf(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

constexpr Rgb kMagenta{255, 0, 255};

std::vector<std::uint8_t> BlockBytes(const PictureBlock& block) {
    return std::vector<std::uint8_t>(block.bytes, block.bytes + block.size);
}

// Writes length into the first four bytes, least significant first; the block must already hold at
// least four bytes.
void WriteLength(std::vector<std::uint8_t>& block, std::uint32_t length) {
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
}

// The block only points into the vector, which must outlive the call.
wxImage Decode(const std::vector<std::uint8_t>& block) {
    return ImageFromMemory(PictureBlock{block.data(), block.size()});
}

TEST(BlendOverBackground, MasksMixesOrKeepsEachPixelByItsAlpha) {
    // Colour (249, 0, 100) over the background (0, 249, 200): the sums come out at whole steps of 249 or
    // just below them, so a wrong weight or rounding shows.
    struct Case {
        unsigned char alpha;
        Rgb expected;
    };
    // The rows fit weights of alpha − 1 for the colour and 250 − alpha for the background, divided
    // by 249 and rounded down: blue at alpha 128 is (127 × 100 + 122 × 200) / 249 = 37100 / 249 =
    // 148.99, which gives 148. Alpha 0 and 1 give magenta, and 250 and above give the colour
    // itself.
    const Case cases[] = {
        {0, kMagenta},          {1, kMagenta},        {2, {1, 248, 199}},  // (c + 248 b) / 249
        {128, {127, 122, 148}},  // (127 c + 122 b) / 249
        {249, {248, 1, 100}},  // (248 c + b) / 249
        {250, {249, 0, 100}},   {255, {249, 0, 100}},
    };
    // One pixel per case along a single row, all of the same colour, each with its own alpha.
    wxImage image(static_cast<int>(std::size(cases)), 1);
    image.SetAlpha();
    for (int x = 0; x < image.GetWidth(); ++x) {
        image.SetRGB(x, 0, 249, 0, 100);
        image.SetAlpha(x, 0, cases[x].alpha);
    }
    const wxImage blended = BlendOverBackground(image, wxColour(0, 249, 200));
    ASSERT_TRUE(blended.IsOk());
    EXPECT_FALSE(blended.HasAlpha());
    ASSERT_EQ(blended.GetSize(), image.GetSize());
    for (int x = 0; x < image.GetWidth(); ++x)
        EXPECT_EQ(PixelOf(blended, x, 0), cases[x].expected) << "alpha " << int{cases[x].alpha};
}

TEST(PictureImage, ImageWithAlphaIsBlendedAndMaskedByMagenta) {
    wxImage image(2, 1);
    image.SetAlpha();
    image.SetRGB(0, 0, 10, 20, 30);
    image.SetAlpha(0, 0, 0);
    image.SetRGB(1, 0, 10, 20, 30);
    image.SetAlpha(1, 0, 255);
    // The grey background affects only partly clear pixels; here one pixel is fully clear and
    // becomes the magenta mask colour, and the other is opaque and keeps its colour.
    const wxImage picture = PictureImage(image, wxColour(200, 200, 200));
    EXPECT_FALSE(picture.HasAlpha());
    ASSERT_TRUE(picture.HasMask());
    EXPECT_EQ((Rgb{picture.GetMaskRed(), picture.GetMaskGreen(), picture.GetMaskBlue()}), kMagenta);
    EXPECT_EQ(PixelOf(picture, 0, 0), kMagenta);
    EXPECT_EQ(PixelOf(picture, 1, 0), (Rgb{10, 20, 30}));
}

// Without alpha nothing is masked, not even a pixel that is already magenta.
TEST(PictureImage, ImageWithoutAlphaStaysAsItIs) {
    wxImage image(1, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    const wxImage picture = PictureImage(image, wxColour(0, 0, 0));
    EXPECT_FALSE(picture.HasMask());
    EXPECT_EQ(PixelOf(picture, 0, 0), kMagenta);
}

TEST(ImageFromMemory, ReadsOnlyWholeBlocksThatDecode) {
    const std::vector<std::uint8_t> whole = BlockBytes(kToolOpenPicture);
    ASSERT_TRUE(Decode(whole).IsOk());

    // The length field says more than the block holds: nothing past its end is read.
    std::vector<std::uint8_t> lengthBeyond = whole;
    // whole.size() − 3 is one more than the PNG holds (whole.size() − 4), so a reader that trusted
    // it would read a byte past the block.
    WriteLength(lengthBeyond, static_cast<std::uint32_t>(whole.size() - 3));
    EXPECT_FALSE(Decode(lengthBeyond).IsOk());
    std::vector<std::uint8_t> hugeLength = whole;
    // The largest 32-bit length, far beyond any block.
    WriteLength(hugeLength, 0xFFFFFFFFu);
    EXPECT_FALSE(Decode(hugeLength).IsOk());

    // A block cut short, with and without its length field made to match.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    EXPECT_FALSE(Decode(cut).IsOk());
    std::vector<std::uint8_t> cutAndMatching = cut;
    // The length now agrees with the half that is left, so only the PNG decoder can find that the
    // data is cut.
    WriteLength(cutAndMatching, static_cast<std::uint32_t>(cut.size() - 4));
    EXPECT_FALSE(Decode(cutAndMatching).IsOk());

    // Too short for a length field, and bytes that are no PNG.
    EXPECT_FALSE(Decode({0x10, 0x00}).IsOk());
    EXPECT_FALSE(ImageFromMemory(PictureBlock{nullptr, 0}).IsOk());
    // A length of 4 that matches the four bytes after it, which are no PNG.
    EXPECT_FALSE(Decode({4, 0, 0, 0, 'G', 'I', 'F', '8'}).IsOk());
}

}  // namespace
