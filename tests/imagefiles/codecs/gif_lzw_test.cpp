#include "imagefiles/codecs/gif_lzw.h"

#include <gtest/gtest.h>

#include <numeric>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/gif_block_walker.h"
#include "tests/imagefiles/codecs/gif_test_file.h"

using gif_test::Bytes;

namespace {

// The indexes decoded from sub-blocked LZW data into a width x height buffer (pre-filled with 0xEE so that
// untouched pixels show), and whether the buffer was filled.
struct Decoded {
    bool accepted = false;
    bool full = false;
    Bytes pixels;
};

Decoded Decode(Bytes data, unsigned minCodeSize, std::uint32_t width, std::uint32_t height, bool interlaced = false) {
    const StreamPtr stream(NewMemoryStreamOn(data.data(), data.size()));
    GifBlockWalker bytes(*stream);
    GifCodeReader codes(bytes);
    Decoded result;
    result.pixels.assign(std::size_t{width} * height, 0xEE);
    GifIndexSink sink(result.pixels.data(), width, height, interlaced);
    result.accepted = DecodeGifLzw(codes, minCodeSize, sink);
    result.full = sink.IsFull();
    return result;
}

// Sub-blocked codes, each given with its width.
Bytes Codes(std::initializer_list<std::pair<unsigned, unsigned>> codes) {
    gif_test::CodePacker packer;
    for (const auto& [code, bits] : codes)
        packer.Put(code, bits);
    return gif_test::SubBlocks(packer.Finish());
}

Bytes Ramp(std::size_t count, unsigned modulo) {
    Bytes indexes(count);
    for (std::size_t i = 0; i < count; ++i)
        indexes[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % modulo);
    return indexes;
}

}  // namespace

TEST(GifCodeReader, ReadsCodesLowBitsFirstAcrossSubBlocks) {
    // 0x0F (4 bits), 0x1A5 (9 bits), 0x3 (2 bits) split into blocks of one byte.
    gif_test::CodePacker packer;
    packer.Put(0x0F, 4);
    packer.Put(0x1A5, 9);
    packer.Put(0x3, 2);
    Bytes data = gif_test::SubBlocks(packer.Finish(), 1);
    const StreamPtr stream(NewMemoryStreamOn(data.data(), data.size()));
    GifBlockWalker bytes(*stream);
    GifCodeReader codes(bytes);
    EXPECT_EQ(codes.Next(4), 0x0Fu);
    EXPECT_EQ(codes.Next(9), 0x1A5u);
    EXPECT_EQ(codes.Next(2), 0x3u);
    EXPECT_EQ(codes.Next(8), std::nullopt);  // the 0-length block ends the run
}

TEST(GifCodeReader, SkipRestStopsAfterTheTerminator) {
    Bytes data = {2, 0xAA, 0xBB, 1, 0xCC, 0, 0x3B};
    const StreamPtr stream(NewMemoryStreamOn(data.data(), data.size()));
    {
        GifBlockWalker bytes(*stream);
        GifCodeReader codes(bytes);
        EXPECT_EQ(codes.Next(4), 0xAu);
        codes.SkipRest();
    }
    EXPECT_EQ(stream->ReadByte(), 0x3B) << "the walk gives back the bytes it read ahead";
}

TEST(GifCodeReader, ABlockCutShortStillGivesWhatArrived) {
    Bytes cut = {3, 0xAA, 0xBB};
    const StreamPtr stream(NewMemoryStreamOn(cut.data(), cut.size()));
    GifBlockWalker bytes(*stream);
    GifCodeReader codes(bytes);
    EXPECT_EQ(codes.Next(16), 0xBBAAu);
    EXPECT_EQ(codes.Next(8), std::nullopt);
}

TEST(GifIndexSink, FillsAnInterlacedImageInPassOrder) {
    // One index per row: the row order of a 10-row interlaced image is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    Bytes pixels(10, 0xEE);
    GifIndexSink sink(pixels.data(), 1, 10, true);
    for (std::uint8_t i = 0; i < 10; ++i)
        sink.Put(&i, 1);
    EXPECT_TRUE(sink.IsFull());
    EXPECT_EQ(pixels, (Bytes{0, 5, 3, 6, 2, 7, 4, 8, 1, 9}));
}

TEST(GifIndexSink, StopsWritingAtTheLastPixel) {
    for (const bool interlaced : {false, true}) {
        for (const std::uint32_t height : {1u, 2u, 3u, 5u, 9u}) {
            Bytes pixels(3 * height + 8, 0xEE);
            GifIndexSink sink(pixels.data(), 3, height, interlaced);
            const Bytes input(3 * height + 8, 1);
            sink.Put(input.data(), input.size());
            EXPECT_TRUE(sink.IsFull());
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1), 3 * height) << height;
            EXPECT_EQ(pixels[3 * height], 0xEE);
        }
    }
}

TEST(GifLzw, DecodesWhatTheEncoderWrote) {
    struct Case {
        unsigned minCodeSize;
        unsigned colours;
        std::size_t pixels;
    };
    // Flat, small and large alphabets, images long enough to fill the table and clear it.
    for (const Case& c : {Case{2, 1, 500}, Case{2, 4, 3000}, Case{4, 16, 20000}, Case{8, 256, 70000}, Case{8, 3, 50000},
                          Case{11, 256, 9000}}) {
        const Bytes indexes = Ramp(c.pixels, c.colours);
        const Decoded decoded = Decode(gif_test::SubBlocks(gif_test::LzwEncode(indexes, c.minCodeSize)), c.minCodeSize,
                                       static_cast<std::uint32_t>(c.pixels), 1);
        EXPECT_TRUE(decoded.full) << c.minCodeSize << " " << c.colours;
        EXPECT_EQ(decoded.pixels, indexes) << c.minCodeSize << " " << c.colours;
    }
}

TEST(GifLzw, AFullTableWithoutClearGoesOnWithTwelveBitCodesAndNoNewEntries) {
    const Bytes indexes = Ramp(200000, 251);
    const Decoded decoded = Decode(gif_test::SubBlocks(gif_test::LzwEncode(indexes, 8, false)), 8, 1000, 200);
    EXPECT_TRUE(decoded.full);
    EXPECT_EQ(decoded.pixels, indexes);
}

TEST(GifLzw, RefusesMinimumCodeSizesOutsideTwoToEleven) {
    for (const unsigned size : {0u, 1u, 12u, 13u, 255u}) {
        const Decoded decoded = Decode(Codes({{0, 4}}), size, 4, 1);
        EXPECT_FALSE(decoded.accepted) << size;
        EXPECT_EQ(decoded.pixels, Bytes(4, 0xEE)) << size;
    }
}

TEST(GifLzw, RootCodesOfWideCodeSizesKeepTheirLowByte) {
    // Code size 9: clear 512, end 513; the root code 0x1FF stands for index 0xFF.
    const Decoded decoded = Decode(Codes({{512, 10}, {0x1FF, 10}, {7, 10}, {513, 10}}), 9, 2, 1);
    EXPECT_EQ(decoded.pixels, (Bytes{0xFF, 7}));
}

TEST(GifLzw, ACodeBeyondTheNextFreeOneEndsTheData) {
    // Code size 2: clear 4, end 5, first free code 6; codes widen to 4 bits once code 7 is defined.
    const Decoded sound = Decode(Codes({{4, 3}, {1, 3}, {2, 3}, {0, 3}, {1, 4}, {2, 4}, {5, 4}}), 2, 6, 1);
    EXPECT_EQ(sound.pixels, (Bytes{1, 2, 0, 1, 2, 0xEE}));
    // After "1" alone the next free code is 6: 7 names nothing, and nothing after it is used.
    const Decoded damaged = Decode(Codes({{4, 3}, {1, 3}, {7, 3}, {1, 3}, {2, 3}}), 2, 6, 1);
    EXPECT_EQ(damaged.pixels, (Bytes{1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_FALSE(damaged.full);
    // The next free code right after a clear has no previous string to build on.
    const Decoded afterClear = Decode(Codes({{4, 3}, {6, 3}, {1, 3}}), 2, 3, 1);
    EXPECT_EQ(afterClear.pixels, (Bytes{0xEE, 0xEE, 0xEE}));
}

TEST(GifLzw, TheNextFreeCodeRepeatsThePreviousStringAndItsFirstIndex) {
    // 1, then 6 (= "1" + "1"), then 7 (= "11" + "1").
    const Decoded decoded = Decode(Codes({{4, 3}, {1, 3}, {6, 3}, {7, 3}, {5, 4}}), 2, 6, 1);
    EXPECT_EQ(decoded.pixels, (Bytes{1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(decoded.full);
}

TEST(GifLzw, StringsCrossingTheImageEndAreCut) {
    // Long runs of one index: the last string is longer than the room left.
    const Bytes indexes(5000, 3);
    const Decoded decoded = Decode(gif_test::SubBlocks(gif_test::LzwEncode(indexes, 2)), 2, 7, 13);
    EXPECT_TRUE(decoded.full);
    EXPECT_EQ(decoded.pixels, Bytes(7 * 13, 3));
}
