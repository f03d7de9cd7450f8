// A zlib stream deflated in pieces on several threads: one valid stream of the input, the same bytes whatever
// the number of threads, hardly larger than one stream, and stopped cleanly part-way.
#include "imagefiles/codecs/piece_deflater.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kPieceBytes = 40000;

// Text-like input that compresses well, with runs that reach back across pieces.
std::vector<unsigned char> Compressible(std::size_t size) {
    std::vector<unsigned char> input(size);
    std::mt19937 random(11);
    for (std::size_t i = 0; i < size; ++i)
        input[i] =
            i >= 5000 && random() % 4 != 0 ? input[i - 5000 + random() % 3] : static_cast<unsigned char>(random() % 16);
    return input;
}

// The whole stream, the input added in uneven steps.
std::vector<unsigned char> DeflatedInPieces(const std::vector<unsigned char>& input, unsigned threads) {
    PieceDeflater deflater({1, Z_FILTERED, kPieceBytes, threads});
    EXPECT_TRUE(deflater.Start());
    std::vector<unsigned char> stream;
    std::size_t at = 0;
    for (std::size_t step = 1; at < input.size(); step = step * 3 + 7) {
        const std::size_t length = std::min(step, input.size() - at);
        EXPECT_TRUE(deflater.Add(input.data() + at, length, stream));
        at += length;
        deflater.TakeOutput(stream);
    }
    EXPECT_TRUE(deflater.Finish(stream));
    return stream;
}

// The input inflated from a whole stream, its Adler-32 checked; empty with a failure when it is not one.
std::vector<unsigned char> Inflated(const std::vector<unsigned char>& stream, std::size_t size) {
    std::vector<unsigned char> output(size + 1);
    uLongf length = output.size();
    EXPECT_EQ(uncompress(output.data(), &length, stream.data(), stream.size()), Z_OK);
    output.resize(length);
    return output;
}

std::size_t OneStreamSize(const std::vector<unsigned char>& input) {
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_FILTERED);
    std::vector<unsigned char> output(deflateBound(&stream, input.size()));
    stream.next_in = const_cast<unsigned char*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflateEnd(&stream);
    return stream.total_out;
}

TEST(PieceDeflater, WritesOneStreamOfTheInputWhateverTheThreads) {
    // No input, less than a piece, whole pieces (the stream then ends with an empty one), and a piece and a
    // bit more than the window.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, 3 * kPieceBytes, 7 * kPieceBytes + 33000}) {
        SCOPED_TRACE(size);
        const std::vector<unsigned char> input = Compressible(size);
        const std::vector<unsigned char> stream = DeflatedInPieces(input, 1);
        EXPECT_EQ(Inflated(stream, size), input);
        EXPECT_EQ(DeflatedInPieces(input, 3), stream) << "the pieces do not depend on the threads";
        if (size > kPieceBytes) {
            EXPECT_LE(static_cast<double>(stream.size()), 1.01 * static_cast<double>(OneStreamSize(input)));
        }
    }
}

TEST(PieceDeflater, StopsWithPiecesUnderway) {
    const std::vector<unsigned char> input = Compressible(20 * kPieceBytes);
    PieceDeflater deflater({1, Z_FILTERED, kPieceBytes, 3});
    ASSERT_TRUE(deflater.Start());
    std::vector<unsigned char> output;
    EXPECT_TRUE(deflater.Add(input.data(), input.size(), output));
}

}  // namespace
