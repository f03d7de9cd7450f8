/*
 * Builds TIFF files that strain a reader. TiffWithDirectoryOf writes a whole file byte by byte.
 * JpegTiffOfAnotherSize has libtiff write a real file through tiff_test::MakeTiff and then patches
 * the first directory. The remaining builders use tiff_test::HandMadeTiff, whose BytesAtPixels
 * entries point their values at the pixel data. The local byte helpers index with at(), so an
 * offset outside the file throws instead of reading past it.
 */
#include "tests/imagefiles/codecs/hostile_tiff_files.h"

#include <algorithm>
#include <stdexcept>

#include "tests/imagefiles/codecs/tiff_test_file.h"

namespace hostile_files {

namespace {

using Bytes = std::vector<std::uint8_t>;

// TIFF type 3 is SHORT. Each directory entry has tag (2 bytes), type (2), count (4) and value or
// offset (4).
constexpr std::uint16_t kShort = 3;
constexpr std::size_t kEntryBytes = 12;

void PutLittleEndian(Bytes& file, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        file.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLittleEndian(const Bytes& file, std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= std::uint32_t{file.at(at + i)} << (8 * i);
    return value;
}

// Sets the value of a SHORT or LONG tag of a classic little-endian TIFF's first directory.
void SetFirstDirectoryValue(Bytes& file, std::uint16_t tag, std::uint32_t value) {
    // Bytes 4 to 7 of the header hold the offset of the first directory, whose first 2 bytes are
    // its entry count.
    const std::size_t directory = GetLittleEndian(file, 4, 4);
    const std::size_t count = GetLittleEndian(file, directory, 2);
    for (std::size_t entry = directory + 2; entry < directory + 2 + count * kEntryBytes; entry += kEntryBytes) {
        if (GetLittleEndian(file, entry, 2) == tag) {
            // The value sits left-aligned in the entry's last 4 bytes: 2 bytes for a SHORT, 4
            // otherwise.
            PutLittleEndian(file, entry + 8, value, GetLittleEndian(file, entry + 2, 2) == kShort ? 2 : 4);
            return;
        }
    }
    // Reached only when the first directory lacks the tag.
    throw std::invalid_argument("no such tag");
}

}  // namespace

std::vector<std::uint8_t> TiffWithDirectoryOf(std::uint16_t count) {
    constexpr std::uint32_t kFirstDirectory = 8;
    constexpr std::uint16_t kUnknownTag = 65000;
    // Header (8 bytes), entry count (2), entries and a zero next-directory offset (4), so this is
    // the only directory. For count 1000 the file is 12014 bytes.
    Bytes file(kFirstDirectory + 2 + std::size_t{count} * kEntryBytes + 4, 0);
    file[0] = 'I';
    file[1] = 'I';
    // 42 after "II" marks a classic little-endian TIFF.
    PutLittleEndian(file, 2, 42, 2);
    PutLittleEndian(file, 4, kFirstDirectory, 4);
    PutLittleEndian(file, kFirstDirectory, count, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kFirstDirectory + 2 + i * kEntryBytes;
        PutLittleEndian(file, entry, kUnknownTag, 2);
        PutLittleEndian(file, entry + 2, kShort, 2);
        // Each entry holds one SHORT whose value, left at 0, is stored inline.
        PutLittleEndian(file, entry + 4, 1, 4);
    }
    return file;
}

std::vector<std::uint8_t> JpegTiffOfAnotherSize(std::uint32_t side) {
    const std::uint32_t stored = 2 * side;
    const tiff_test::TiffRecipe recipe{
        .width = stored,
        .height = stored,
        .samplesPerPixel = 3,
        .photometric = PHOTOMETRIC_YCBCR,
        .compression = COMPRESSION_JPEG,
        .rowsPerStrip = stored,
        .tags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); }};
    Bytes file = tiff_test::MakeTiff(recipe, Bytes(std::size_t{stored} * stored * 3, 120));
    // Only the directory entries change; the strip's JPEG still encodes stored x stored pixels.
    SetFirstDirectoryValue(file, TIFFTAG_IMAGEWIDTH, side);
    SetFirstDirectoryValue(file, TIFFTAG_IMAGELENGTH, side);
    return file;
}

std::vector<std::uint8_t> TiffWithPrivateTags(std::uint32_t side, std::uint32_t tags, std::uint32_t count) {
    constexpr std::uint16_t kFirstPrivateTag = 60000;
    // A single strip holds every row.
    const std::uint32_t stripBytes = 3 * side * side;
    tiff_test::HandMadeTiff file;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, side).Long(TIFFTAG_IMAGELENGTH, side).Short(TIFFTAG_BITSPERSAMPLE, 8);
    file.Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB).StripOffset().Short(TIFFTAG_SAMPLESPERPIXEL, 3);
    file.Long(TIFFTAG_ROWSPERSTRIP, side).Long(TIFFTAG_STRIPBYTECOUNTS, stripBytes);
    for (std::uint32_t i = 0; i < tags; ++i)
        file.BytesAtPixels(static_cast<std::uint16_t>(kFirstPrivateTag + i), count);
    // The pixels are made at least count bytes long so that each private tag's value lies inside
    // them.
    return file.Build(Bytes(std::max(stripBytes, count), 7));
}

std::vector<std::uint8_t> TiffOfOneRowStrips(std::uint32_t rows) {
    tiff_test::HandMadeTiff file;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, 8).Long(TIFFTAG_IMAGELENGTH, rows).Short(TIFFTAG_BITSPERSAMPLE, 1);
    // Both strip tables hold `rows` LONGs, 4 bytes each, at the 64 pixel bytes. For rows 1000 that
    // is 4000 bytes of table, most of it past the end of the file.
    file.Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK).BytesAtPixels(TIFFTAG_STRIPOFFSETS, rows, TIFF_LONG);
    // One row per strip makes `rows` strips.
    file.Short(TIFFTAG_SAMPLESPERPIXEL, 1).Long(TIFFTAG_ROWSPERSTRIP, 1);
    file.BytesAtPixels(TIFFTAG_STRIPBYTECOUNTS, rows, TIFF_LONG);
    return file.Build(Bytes(64, 1));
}

std::vector<std::uint8_t> TiffOfOneRowRepeated(std::uint32_t side) {
    // Every table entry reads the bytes 8, 0, 0, 0 at the pixels: the offset of the pixels themselves.
    Bytes pixels(std::size_t{4} * side, 0);
    // Every fourth byte holds the offset and the rest stay 0, so each little-endian LONG reads as
    // that offset.
    for (std::size_t at = 0; at < pixels.size(); at += 4)
        pixels[at] = tiff_test::HandMadeTiff::kPixelOffset;
    tiff_test::HandMadeTiff file;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, side).Long(TIFFTAG_IMAGELENGTH, side).Short(TIFFTAG_BITSPERSAMPLE, 8);
    // The offsets and the byte counts read the same pixel bytes, so every strip's byte count
    // equals its offset.
    file.Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB).BytesAtPixels(TIFFTAG_STRIPOFFSETS, side, TIFF_LONG);
    file.Short(TIFFTAG_SAMPLESPERPIXEL, 3).Long(TIFFTAG_ROWSPERSTRIP, 1);
    file.BytesAtPixels(TIFFTAG_STRIPBYTECOUNTS, side, TIFF_LONG);
    return file.Build(pixels);
}

}  // namespace hostile_files
