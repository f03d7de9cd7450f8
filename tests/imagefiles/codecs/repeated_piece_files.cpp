/*
 * Builds test files in memory in which one small piece is repeated as often as the caller asks, so
 * that only the count decides their size. The TIFF and JPEG builders write their EXIF IFDs through
 * FileBytes, giving every entry the same value offset, so the value bytes appear once in the file.
 * The PNG builder assembles chunks itself, with big-endian lengths and zlib's crc32 and compress.
 * The TGA builder writes each pixel in a run packet of its own.
 */
#include "tests/imagefiles/codecs/repeated_piece_files.h"

#include <zlib.h>

#include <array>
#include <string>

#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/jpeg_test_file.h"

namespace repeated_piece_files {

namespace {

using Bytes = std::vector<std::uint8_t>;
using codec_test::FileBytes;

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kUndefined = 7;
constexpr std::uint16_t kFirstPrivateTag = 0xC000;
// One IFD entry is tag 2, type 2, count 4 and value or offset 4 bytes, as Entry writes them.
constexpr std::size_t kIfdEntryBytes = 12;

void Entry(FileBytes& file, std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    file.U16(tag).U16(type).U32(count).U32(value);
}

// Entries of private tags, each of valueBytes bytes at valueOffset.
void SharedValueEntries(FileBytes& file, std::size_t entries, std::uint32_t valueBytes, std::uint32_t valueOffset) {
    // Each entry gets its own tag counted up from kFirstPrivateTag but the same count and offset,
    // so entries × valueBytes bytes of values rest on valueBytes bytes in the file.
    for (std::size_t i = 0; i < entries; ++i)
        Entry(file, static_cast<std::uint16_t>(kFirstPrivateTag + i), kUndefined, valueBytes, valueOffset);
}

// Most significant byte first: 13 becomes 00 00 00 0D.
void BigEndian32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts only the data; the CRC covers the type and the data but not the length, as PNG
// requires.
void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    BigEndian32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), typed.begin(), typed.end());
    BigEndian32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::vector<std::uint8_t> TiffWithSharedExifValues(std::size_t entries, std::uint32_t valueBytes) {
    constexpr std::uint32_t kFirstIfdEntries = 11;
    // 8 header bytes, the 2-byte entry count, 11 entries of 12 bytes and the 4-byte next-IFD
    // offset: 146. The one pixel byte goes there, and a pad byte puts the EXIF IFD at 148.
    constexpr std::uint32_t kPixelOffset = 8 + 2 + kFirstIfdEntries * kIfdEntryBytes + 4;
    constexpr std::uint32_t kExifOffset = kPixelOffset + 2;
    // After the EXIF IFD's count come the interoperability entry and the shared entries, then a
    // next offset. For one entry: 148 + 2 + 24 + 4 = 178.
    const auto valueOffset = static_cast<std::uint32_t>(kExifOffset + 2 + (entries + 1) * kIfdEntryBytes + 4);
    FileBytes file;
    file.Raw({'I', 'I'}).U16(42).U32(8).U16(kFirstIfdEntries);
    // ImageWidth 1, ImageLength 1, BitsPerSample 8, Compression 1 (none) and
    // PhotometricInterpretation 1, in ascending tag order.
    for (const auto [tag, value] : {std::array<std::uint16_t, 2>{256, 1}, {257, 1}, {258, 8}, {259, 1}, {262, 1}})
        Entry(file, tag, kShort, 1, value);
    Entry(file, 273, kLong, 1, kPixelOffset);
    Entry(file, 277, kShort, 1, 1);
    Entry(file, 278, kShort, 1, 1);
    Entry(file, 279, kLong, 1, 1);
    // EXIF, GPS and interoperability pointers all lead to the one IFD at kExifOffset.
    Entry(file, 34665, kLong, 1, kExifOffset);  // EXIF
    Entry(file, 34853, kLong, 1, kExifOffset);  // GPS
    // Next-IFD offset 0, then the pixel value 128 and the pad byte.
    file.U32(0).U8(128).U8(0);
    file.U16(static_cast<std::uint32_t>(entries + 1));
    Entry(file, 40965, kLong, 1, kExifOffset);  // interoperability
    SharedValueEntries(file, entries, valueBytes, valueOffset);
    file.U32(0).Raw(Bytes(valueBytes, 'x'));
    return file.Get();
}

std::vector<std::uint8_t> JpegWithSharedExifValues(std::size_t entries, std::uint32_t valueBytes) {
    // EXIF offsets count from the "II" after the six-byte "Exif" prefix, so the values start at 8
    // + 2 + entries × 12 + 4: 50 for three entries.
    const auto valueOffset = static_cast<std::uint32_t>(8 + 2 + entries * kIfdEntryBytes + 4);
    FileBytes block;
    block.Raw({'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}).U16(42).U32(8).U16(static_cast<std::uint32_t>(entries));
    SharedValueEntries(block, entries, valueBytes, valueOffset);
    block.U32(0).Raw(Bytes(valueBytes, 'x'));
    constexpr std::uint8_t kApp1 = 0xE1;
    const Bytes grey = codec_test::EncodeWithLibjpeg(8, 8, 1, false, Bytes(64, 90));
    return codec_test::WithSegmentsAfterStart(grey, codec_test::JpegMarker(kApp1, block.Get()));
}

std::vector<std::uint8_t> PngWithEmptyChunks(std::size_t count) {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width 1, height 1, bit depth 8, colour type 0 (greyscale), then compression, filter and
    // interlace all 0.
    PngChunk(file, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    for (std::size_t i = 0; i < count; ++i)
        PngChunk(file, "prVt", {});
    const Bytes row{0, 128};  // filter type none, one grey pixel
    // compressBound gives room for the worst case; the buffer is cut to the size compress reports.
    Bytes compressed(compressBound(row.size()));
    uLongf compressedSize = compressed.size();
    compress(compressed.data(), &compressedSize, row.data(), row.size());
    compressed.resize(compressedSize);
    PngChunk(file, "IDAT", compressed);
    PngChunk(file, "IEND", {});
    return file;
}

std::vector<std::uint8_t> TgaOfOnePixelRuns(std::uint16_t side) {
    constexpr std::uint8_t kRunLengthTrueColour = 10;
    // A packet header with the top bit set is a run, and its low seven bits hold the count minus
    // one, so 0x80 covers exactly one pixel.
    constexpr std::uint8_t kRunOfOne = 0x80;
    FileBytes file;
    // ID length 0, no map, type 10, five zero map-specification bytes, origin 0, 0, then side,
    // side, 24 bits, and descriptor 0x20 so the top row is stored first.
    file.U8(0).U8(0).U8(kRunLengthTrueColour).Zeros(5).U16(0).U16(0).U16(side).U16(side).U8(24).U8(0x20);
    // Widened before multiplying: with side 65535, side × side exceeds an int's range.
    const std::size_t pixels = std::size_t{side} * side;
    for (std::size_t i = 0; i < pixels; ++i)
        file.U8(kRunOfOne).U8(static_cast<std::uint8_t>(i)).U8(0).U8(0);
    return file.Get();
}

}  // namespace repeated_piece_files
