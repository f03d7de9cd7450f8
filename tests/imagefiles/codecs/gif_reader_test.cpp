/*
 * Tests the GIF reader, mostly through OpenGif, which reads every row as RGB, and directly through
 * GifFormat's reader for probing and the header. SmallGif supplies a fixed 6 x 4 start with three
 * extensions; each test appends images, stray bytes or a trailer to it, or cuts the result short.
 * RefusalOf clears the last image message before opening, so the text it returns belongs to that
 * file. The cases pin down that only the first image is read, that bytes before it may be skipped
 * but not after it, and that a file opens only when its trailer follows.
 */
#include "imagefiles/codecs/gif_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/gif_test_decode.h"
#include "tests/imagefiles/codecs/gif_test_file.h"

using gif_test::Bytes;
using gif_test::ColourTable;
using gif_test::ExpectedRgb;
using gif_test::GifBuilder;
using gif_test::OpenGif;

namespace {

// Indexes (i * 5 + i / 7 + seed) % colours; with colours 16 and seed 0, i = 1 gives 5 and i = 7
// gives 36 % 16 = 4, so neighbouring pixels differ.
Bytes Pattern(std::size_t count, unsigned colours, unsigned seed = 0) {
    Bytes indexes(count);
    for (std::size_t i = 0; i < count; ++i)
        indexes[i] = static_cast<std::uint8_t>((i * 5 + i / 7 + seed) % colours);
    return indexes;
}

// A 6 x 4 image over a 16-colour global table, with the usual extensions before it.
struct SmallGif {
    // 24 indexes, one for each pixel of the 6 x 4 image.
    Bytes indexes = Pattern(24, 16);
    Bytes table = ColourTable(16);
    GifBuilder Start() const {
        GifBuilder gif;
        // An application extension (label 0xFF), a graphic control extension (0xF9) and a comment
        // (0xFE) come before the image, so every test also walks past extensions.
        gif.Screen(6, 4, table)
            .Extension(0xFF, {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'})
            .Extension(0xF9, {0x05, 0x0A, 0x00, 0x03})
            .Extension(0xFE, {'h', 'i'});
        return gif;
    }
    // Code size 4 is the smallest that covers 16 colours.
    Bytes File() const { return Start().Image(6, 4, indexes, 4).Trailer().Get(); }
};

// These strings must match the reader's messages exactly, since RefusalOf results are compared
// with them.
constexpr char kTruncated[] = "File truncated";
constexpr char kDamaged[] = "The GIF data is damaged";

// The reason the reader gives for refusing the file; "(opened)" when it opens.
std::string RefusalOf(const Bytes& file) {
    // Clears the last message, so a file that is refused without reporting anything cannot show an
    // earlier test's text.
    ReportImageMessage(kImageReportNote, "");
    return OpenGif(file).has_value() ? "(opened)" : GetLastImageMessage().c_str();
}

void ExpectOpensAs(const Bytes& file, std::uint32_t width, std::uint32_t height, const Bytes& rgb) {
    const auto image = OpenGif(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_EQ(image->rgb, rgb);
}

}  // namespace

// Probe checks only "GIF": any version bytes pass, while lower case, two bytes or none fail. The
// stream must be left at offset 0 either way.
TEST(GifReader, ProbesTheSignatureOnly) {
    GifFormat format;
    for (const auto& [bytes, accepted] :
         {std::pair{Bytes{'G', 'I', 'F'}, true}, std::pair{Bytes{'G', 'I', 'F', '9', '9', 'z'}, true},
          std::pair{Bytes{'G', 'I'}, false}, std::pair{Bytes{'g', 'i', 'f', '8', '9', 'a'}, false},
          std::pair{Bytes{}, false}}) {
        Bytes copy = bytes;
        const StreamPtr stream(NewMemoryStreamOn(copy.data(), copy.size()));
        auto reader = format.CreateReaderFor(stream.get());
        EXPECT_EQ(reader->Probe(), accepted) << copy.size();
        EXPECT_EQ(stream->Tell(), 0u);
        DeleteImageReader(reader);
    }
}

TEST(GifReader, TheHeaderDescribesTheFirstImageAsTwentyFourBitRgb) {
    const SmallGif gif;
    // Two images. Byte 6 is the low byte of the logical screen width, so the screen becomes 40 x
    // 4, yet the header must still give the first image's 6 x 4.
    Bytes file = gif.Start().Image(6, 4, gif.indexes, 4).Image(9, 9, Pattern(81, 16), 4).Trailer().Get();
    file[6] = 40;  // a logical screen of 40 x 4
    const StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    auto reader = GifFormat().CreateReaderFor(stream.get());
    ImageHeader header;
    ASSERT_TRUE(reader->ReadHeaderOnly(header));
    EXPECT_EQ(header.GetWidth(), 6u);
    EXPECT_EQ(header.GetHeight(), 4u);
    EXPECT_EQ(header.GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(header.GetXResolution(), 96.0);
    // Reading the header only must rewind the stream.
    EXPECT_EQ(stream->Tell(), 0u);
    DeleteImageReader(reader);
}

TEST(GifReader, ExpandsTheFirstImageThroughItsColourTable) {
    const SmallGif gif;
    ExpectOpensAs(gif.File(), 6, 4, ExpectedRgb(gif.indexes, gif.table));

    // A local table wins over the global one.
    Bytes local = ColourTable(32);
    // Reversing the 96 bytes of a 32-entry table gives colours that differ from the global ones;
    // code size 5 covers 32 entries.
    std::reverse(local.begin(), local.end());
    const Bytes localFile = gif.Start().Image(6, 4, gif.indexes, 5, false, local).Trailer().Get();
    ExpectOpensAs(localFile, 6, 4, ExpectedRgb(gif.indexes, local));

    // Without any table every index is black.
    const Bytes bare = GifBuilder().Screen(6, 4).Image(6, 4, gif.indexes, 4).Trailer().Get();
    // 72 = 6 x 4 pixels x 3 bytes, all zero.
    ExpectOpensAs(bare, 6, 4, Bytes(72, 0));
}

// The screen is 20 x 20 and the second frame has its own table, but only the 5 x 3 first frame,
// through the global table, comes out.
TEST(GifReader, AnAnimationOpensAsItsFirstImageAtThatImagesSize) {
    const Bytes table = ColourTable(4);
    const Bytes first = Pattern(15, 4, 1);
    const Bytes file = GifBuilder()
                           .Screen(20, 20, table)
                           .Extension(0xF9, {0x04, 0x10, 0x00, 0x00})
                           .Image(5, 3, first, 2)
                           .Extension(0xF9, {0x04, 0x10, 0x00, 0x00})
                           .Image(20, 20, Pattern(400, 4, 2), 2, false, ColourTable(8))
                           .Trailer()
                           .Get();
    ExpectOpensAs(file, 5, 3, ExpectedRgb(first, table));
}

TEST(GifReader, DecodesInterlacedImagesIntoTheirRows) {
    const Bytes table = ColourTable(64);
    // The heights include images too short to reach every interlace pass, as well as ones that
    // span several.
    for (const std::uint16_t height : {1, 2, 5, 10, 17}) {
        const Bytes indexes = Pattern(std::size_t{7} * height, 64, height);
        const Bytes file = GifBuilder().Screen(7, height, table).Image(7, height, indexes, 6, true).Trailer().Get();
        ExpectOpensAs(file, 7, height, ExpectedRgb(indexes, table));
    }
}

TEST(GifReader, SkipsStrayBytesBetweenBlocksBeforeTheImage) {
    const SmallGif gif;
    // These bytes lie between the extensions and the image descriptor, where the reader must step
    // over them.
    const Bytes file = gif.Start().Raw({0x00, 0x42, 0x00}).Image(6, 4, gif.indexes, 4).Trailer().Get();
    ExpectOpensAs(file, 6, 4, ExpectedRgb(gif.indexes, gif.table));
}

// A refused file says why: it ends early, or it is damaged.
TEST(GifReader, RefusesFilesWithoutAUsableFirstImage) {
    // The data is valid LZW for 24 indexes; each case breaks only one field or cuts the file. A
    // bad size or a missing image is damaged, while an early end is truncated. Flags 0x81 in the
    // screen ask for a 4-entry (12-byte) global table and 0x82 in the descriptor for an 8-entry
    // (24-byte) local one, yet only 3 bytes follow each.
    const SmallGif gif;
    const Bytes data = gif_test::SubBlocks(gif_test::LzwEncode(gif.indexes, 4));
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"zero width", gif.Start().ImageBlock(0, 4, false, {}, 4, data).Trailer().Get(), kDamaged},
        {"zero height", gif.Start().ImageBlock(6, 0, false, {}, 4, data).Trailer().Get(), kDamaged},
        {"code size 0", gif.Start().ImageBlock(6, 4, false, {}, 0, data).Trailer().Get(), kDamaged},
        {"code size 1", gif.Start().ImageBlock(6, 4, false, {}, 1, data).Trailer().Get(), kDamaged},
        {"code size 12", gif.Start().ImageBlock(6, 4, false, {}, 12, data).Trailer().Get(), kDamaged},
        {"code size 255", gif.Start().ImageBlock(6, 4, false, {}, 255, data).Trailer().Get(), kDamaged},
        {"no image", gif.Start().Trailer().Get(), kDamaged},
        {"screen only", GifBuilder().Screen(6, 4).Get(), kTruncated},
        {"short screen", Bytes{'G', 'I', 'F', '8', '9', 'a', 6, 0, 4}, kTruncated},
        {"short global table", Bytes{'G', 'I', 'F', '8', '7', 'a', 6, 0, 4, 0, 0x81, 0, 0, 1, 2, 3}, kTruncated},
        {"short descriptor", gif.Start().Raw({0x2C, 0, 0, 0, 0, 6}).Get(), kTruncated},
        {"short local table", gif.Start().Raw({0x2C, 0, 0, 0, 0, 6, 0, 4, 0, 0x82, 1, 2, 3}).Get(), kTruncated},
        {"cut extension", gif.Start().Raw({0x21, 0xFE, 10, 'a'}).Get(), kTruncated},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(c.file), c.reason) << c.name;
}

// Only the trailer vouches for the file: without it even a whole first image does not open.
TEST(GifReader, AFileWithoutItsTrailerIsRefused) {
    const SmallGif gif;
    // A 4 x 4 red image, as an image tool writes it, with its last byte (the trailer) cut off.
    const Bytes red = GifBuilder().Screen(4, 4, {255, 0, 0, 0, 0, 0}).Image(4, 4, Bytes(16, 0), 2).Trailer().Get();
    ExpectOpensAs(red, 4, 4, ExpectedRgb(Bytes(16, 0), {255, 0, 0, 0, 0, 0}));
    const Bytes whole = gif.Start().Image(6, 4, gif.indexes, 4).Get();
    const Bytes animation = gif.Start().Image(6, 4, gif.indexes, 4).Image(8, 8, Pattern(64, 16), 4).Get();
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"red without its trailer", Bytes(red.begin(), red.end() - 1)},
        {"whole image, no trailer", whole},
        {"the data's 0-length block missing too", Bytes(whole.begin(), whole.end() - 1)},
        {"a truncated second image", Bytes(animation.begin(), animation.end() - 20)},
        {"padding, no trailer", gif.Start().Image(6, 4, gif.indexes, 4).Raw({0x00, 0x00}).Get()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(c.file), kTruncated) << c.name;
    // The same two padding bytes are accepted once a trailer follows them.
    ExpectOpensAs(gif.Start().Image(6, 4, gif.indexes, 4).Raw({0x00, 0x00}).Trailer().Get(), 6, 4,
                  ExpectedRgb(gif.indexes, gif.table));
}

TEST(GifReader, AnImageCutShortNeedsItsTrailer) {
    const SmallGif gif;
    // Only the first 10 indexes are coded: the rest use entry 0 (zero-filled) when the trailer vouches for
    // the file, and the file is refused without it.
    const Bytes head(gif.indexes.begin(), gif.indexes.begin() + 10);
    const Bytes shortData = gif_test::SubBlocks(gif_test::LzwEncode(head, 4));
    Bytes rgb = ExpectedRgb(head, gif.table);
    const Bytes rest = ExpectedRgb(Bytes(14, 0), gif.table);
    rgb.insert(rgb.end(), rest.begin(), rest.end());
    ExpectOpensAs(gif.Start().ImageBlock(6, 4, false, {}, 4, shortData).Trailer().Get(), 6, 4, rgb);
    EXPECT_FALSE(OpenGif(gif.Start().ImageBlock(6, 4, false, {}, 4, shortData).Get()));

    // The same when the data is damaged: a code beyond the next free one.
    gif_test::CodePacker packer;
    // With code size 4, clear is 16, end is 17 and the first free code is 18, with 5-bit codes.
    // After the clear and index 3, code 30 lies beyond 18 and ends the data. The codes 1 and 2
    // after it are never used.
    for (const unsigned code : {16u, 3u, 30u, 1u, 2u})
        packer.Put(code, 5);
    const Bytes damaged = gif_test::SubBlocks(packer.Finish());
    const auto opened = OpenGif(gif.Start().ImageBlock(6, 4, false, {}, 4, damaged).Trailer().Get());
    ASSERT_TRUE(opened.has_value());
    // Pixel 0 has colour 3 (table bytes 9 to 11) and pixel 1 has colour 0, left from the zero
    // fill.
    EXPECT_EQ(Bytes(opened->rgb.begin(), opened->rgb.begin() + 6),
              (Bytes{gif.table[9], gif.table[10], gif.table[11], gif.table[0], gif.table[1], gif.table[2]}));
    EXPECT_FALSE(OpenGif(gif.Start().ImageBlock(6, 4, false, {}, 4, damaged).Get()));
}

TEST(GifReader, RefusesAnyOtherByteAfterTheFirstImage) {
    const SmallGif gif;
    // A stray byte after the first image is refused as damaged, unlike stray bytes before it.
    EXPECT_EQ(RefusalOf(gif.Start().Image(6, 4, gif.indexes, 4).Raw({0x42}).Trailer().Get()), kDamaged);
    Bytes trailerReplaced = gif.File();
    trailerReplaced.back() = 0x42;
    EXPECT_EQ(RefusalOf(trailerReplaced), kDamaged);
}

TEST(GifReader, NeverCrashesOnATruncatedFile) {
    const SmallGif gif;
    const Bytes file = gif.Start()
                           .Image(6, 4, gif.indexes, 4, true, ColourTable(16))
                           .Extension(0xF9, {0x04, 0x10, 0x00, 0x00})
                           .Image(8, 8, Pattern(64, 16), 4, false, ColourTable(16))
                           .Trailer()
                           .Get();
    // Every length from 0 up is tried; only the whole file may open.
    for (std::size_t length = 0; length <= file.size(); ++length) {
        const bool opened =
            OpenGif(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length))).has_value();
        EXPECT_EQ(opened, length == file.size()) << length;
    }
}

TEST(GifReader, RefusesAnImageBeyondTheMemoryLimitBeforeAllocatingIt) {
    // 65535 x 65535 pixels of 3 bytes are beyond the default limit: refused before anything is allocated.
    const Bytes huge =
        GifBuilder().Screen(1, 1).ImageBlock(65535, 65535, false, {}, 2, {2, 0x4C, 0x01, 0}).Trailer().Get();
    EXPECT_FALSE(OpenGif(huge));
    const std::string message = GetLastImageMessage().c_str();
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
    EXPECT_EQ(message.rfind("Out of memory (allocating ", 0), 0u) << message;
    EXPECT_NE(message.find(", 65535 x 65535 pixels)"), std::string::npos) << message;
}
