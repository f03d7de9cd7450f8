/*
 * Builds hostile JPEG and GIF files from small valid ones made at test time. JPEGs come from
 * libjpeg through the codec_test helpers; markers are then found by a plain byte scan and spliced
 * in, copied or patched. GIFs are laid out with the gif_test builder and LZW encoder. The
 * functions keep no state of their own and can be called in any order.
 */
#include "tests/imagefiles/codecs/hostile_files.h"

#include <algorithm>
#include <stdexcept>

#include "tests/imagefiles/codecs/gif_test_file.h"
#include "tests/imagefiles/codecs/jpeg_test_file.h"

namespace hostile_files {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Marker codes, each of which follows an 0xFF byte in the file.
constexpr std::uint8_t kApp2 = 0xE2;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kBaselineFrame = 0xC0;
// The end-of-image marker takes the last two bytes of the encoder's output.
constexpr std::size_t kEndOfImageBytes = 2;

Bytes GreyJpeg(bool progressive, std::uint32_t side = 8) {
    // A flat image with one grey component, every sample 90.
    return codec_test::EncodeWithLibjpeg(side, side, 1, progressive, Bytes(std::size_t{side} * side, 90));
}

// Offsets of every marker with the code. Entropy-coded data stuffs each 0xFF with a 0, so a code other than
// 0 after 0xFF is always a marker.
std::vector<std::size_t> MarkerOffsets(const Bytes& file, std::uint8_t code) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code)
            offsets.push_back(i);
    }
    return offsets;
}

}  // namespace

std::vector<std::uint8_t> JpegWithIccMarkers(std::size_t count) {
    // The count byte cannot hold more than 255. For count 300 every marker states 255 and the
    // numbers run 1 to 255 and then 1 to 45.
    const auto stated = static_cast<std::uint8_t>(std::min<std::size_t>(count, 255));
    Bytes segments;
    for (std::size_t i = 0; i < count; ++i) {
        // The marker's one-byte piece has the same value as its sequence number.
        const auto number = static_cast<std::uint8_t>(i % 255 + 1);
        const Bytes marker = codec_test::JpegMarker(
            kApp2, {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, number, stated, number});
        segments.insert(segments.end(), marker.begin(), marker.end());
    }
    // The APP2 segments go straight after the start-of-image marker.
    return codec_test::WithSegmentsAfterStart(GreyJpeg(false), segments);
}

std::vector<std::uint8_t> JpegWithScans(std::size_t count) { return SquareJpegWithScans(8, count); }

std::vector<std::uint8_t> SquareJpegWithScans(std::uint32_t side, std::size_t count) {
    const Bytes file = GreyJpeg(true, side);
    const std::vector<std::size_t> scans = MarkerOffsets(file, kStartOfScan);
    // Throws unless libjpeg wrote at least 2 scans and count is at least that many.
    if (scans.size() < 2 || count < scans.size())
        throw std::invalid_argument("too few scans");
    // The last scan with the Huffman tables written just before it.
    std::size_t start = scans.back();
    for (const std::size_t tables : MarkerOffsets(file, kHuffmanTables)) {
        // A Huffman table segment between the second-last and the last scan moves the start back,
        // so that every copy carries its own tables.
        if (tables > scans[scans.size() - 2] && tables < start)
            start = tables;
    }
    const Bytes lastScan(file.begin() + static_cast<std::ptrdiff_t>(start),
                         file.end() - static_cast<std::ptrdiff_t>(kEndOfImageBytes));
    // Everything but the end-of-image marker, then the copies, then that marker again.
    Bytes out(file.begin(), file.end() - static_cast<std::ptrdiff_t>(kEndOfImageBytes));
    // Starting at the number of scans already present makes count scans in all. For example, 6
    // scans and count 10 add 4 copies.
    for (std::size_t i = scans.size(); i < count; ++i)
        out.insert(out.end(), lastScan.begin(), lastScan.end());
    out.insert(out.end(), file.end() - static_cast<std::ptrdiff_t>(kEndOfImageBytes), file.end());
    return out;
}

std::vector<std::uint8_t> TruncatedJpegOfRows(std::size_t rows) {
    constexpr std::uint32_t kSide = 16;
    Bytes samples(std::size_t{kSide} * kSide * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(i * 37 % 251);
    Bytes file = codec_test::EncodeWithLibjpeg(kSide, kSide, 3, false, samples);
    const std::size_t frame = MarkerOffsets(file, kBaselineFrame).at(0);
    // The frame header holds the marker (2 bytes), the length (2) and the precision (1), then the
    // height, big-endian, at +5 and +6. Only the low 16 bits of rows fit.
    file.at(frame + 5) = static_cast<std::uint8_t>(rows >> 8);
    file.at(frame + 6) = static_cast<std::uint8_t>(rows);
    // Cutting the end-of-image marker leaves the file ending straight after the data for 16 rows.
    file.resize(file.size() - kEndOfImageBytes);
    return file;
}

std::vector<std::uint8_t> GifWithImages(std::size_t count) {
    // One pixel of index 1 at code size 2, encoded once and shared by every image, which uses the
    // two-entry global table.
    const Bytes data = gif_test::SubBlocks(gif_test::LzwEncode({1}, 2));
    gif_test::GifBuilder gif;
    gif.Screen(1, 1, gif_test::ColourTable(2));
    for (std::size_t i = 0; i < count; ++i)
        gif.ImageBlock(1, 1, false, {}, 2, data);
    return gif.Trailer().Get();
}

std::vector<std::uint8_t> GifInSubBlocks(std::size_t side, std::size_t blockSize) {
    Bytes indexes(side * side);
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % 256);
    // Each sub-block's length is one byte, so blockSize is stored modulo 256 by the cast.
    const Bytes data = gif_test::SubBlocks(gif_test::LzwEncode(indexes, 8), blockSize);
    gif_test::GifBuilder gif;
    gif.Screen(static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side), gif_test::ColourTable(256));
    gif.ImageBlock(static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side), false, {}, 8, data);
    return gif.Trailer().Get();
}

}  // namespace hostile_files
