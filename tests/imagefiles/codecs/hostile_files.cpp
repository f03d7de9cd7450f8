#include "tests/imagefiles/codecs/hostile_files.h"

#include <algorithm>
#include <stdexcept>

#include "tests/imagefiles/codecs/gif_test_file.h"
#include "tests/imagefiles/codecs/jpeg_test_file.h"

namespace hostile_files {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kApp2 = 0xE2;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::size_t kEndOfImageBytes = 2;

Bytes GreyJpeg(bool progressive) { return codec_test::EncodeWithLibjpeg(8, 8, 1, progressive, Bytes(64, 90)); }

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
    const auto stated = static_cast<std::uint8_t>(std::min<std::size_t>(count, 255));
    Bytes segments;
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = static_cast<std::uint8_t>(i % 255 + 1);
        const Bytes marker = codec_test::JpegMarker(
            kApp2, {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, number, stated, number});
        segments.insert(segments.end(), marker.begin(), marker.end());
    }
    return codec_test::WithSegmentsAfterStart(GreyJpeg(false), segments);
}

std::vector<std::uint8_t> JpegWithScans(std::size_t count) {
    const Bytes file = GreyJpeg(true);
    const std::vector<std::size_t> scans = MarkerOffsets(file, kStartOfScan);
    if (scans.size() < 2 || count < scans.size())
        throw std::invalid_argument("too few scans");
    // The last scan with the Huffman tables written just before it.
    std::size_t start = scans.back();
    for (const std::size_t tables : MarkerOffsets(file, kHuffmanTables)) {
        if (tables > scans[scans.size() - 2] && tables < start)
            start = tables;
    }
    const Bytes lastScan(file.begin() + static_cast<std::ptrdiff_t>(start),
                         file.end() - static_cast<std::ptrdiff_t>(kEndOfImageBytes));
    Bytes out(file.begin(), file.end() - static_cast<std::ptrdiff_t>(kEndOfImageBytes));
    for (std::size_t i = scans.size(); i < count; ++i)
        out.insert(out.end(), lastScan.begin(), lastScan.end());
    out.insert(out.end(), file.end() - static_cast<std::ptrdiff_t>(kEndOfImageBytes), file.end());
    return out;
}

std::vector<std::uint8_t> GifWithImages(std::size_t count) {
    const Bytes data = gif_test::SubBlocks(gif_test::LzwEncode({1}, 2));
    gif_test::GifBuilder gif;
    gif.Screen(1, 1, gif_test::ColourTable(2));
    for (std::size_t i = 0; i < count; ++i)
        gif.ImageBlock(1, 1, false, {}, 2, data);
    return gif.Trailer().Get();
}

}  // namespace hostile_files
