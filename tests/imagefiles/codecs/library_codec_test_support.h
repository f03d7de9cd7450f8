// Helpers of the PNG and JPEG codec tests: small ICC profiles, the chunks and markers of a written file read
// back by hand, a JPEG with markers added, and reference pixels of PNG files from Pillow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/jpeg_test_file.h"

namespace codec_test {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// The header of a file as a header-only read gives it, or as the reader's opening (which decodes the
// pixels) gives it; nothing when the file is refused.
std::optional<ImageHeader> HeaderOnly(const ImageFormat& format, std::vector<std::uint8_t> file);
std::optional<ImageHeader> OpenedHeader(const ImageFormat& format, std::vector<std::uint8_t> file);

// A profile of size bytes (at least 132, a multiple of 4) with a well-formed 128-byte header declaring the
// colour space ("RGB ", "GRAY" or "CMYK"), no tags, and varied bytes after the tag count.
std::vector<std::uint8_t> MakeIccProfile(const char* colourSpace, std::size_t size);

struct PngChunkToWrite {
    std::string type;
    std::vector<std::uint8_t> data;
};
// A PNG file: the signature, IHDR, the chunks, one IDAT of the rows (given without filter bytes and stored
// unfiltered), IEND. Every CRC is right unless badCrcType names a chunk whose CRC is to be wrong.
std::vector<std::uint8_t> MakePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                  const std::vector<std::vector<std::uint8_t>>& rows,
                                  const std::vector<PngChunkToWrite>& chunks = {}, const std::string& badCrcType = {});
// The image data of a PNG file: its IDAT chunks joined and inflated (rows with their filter bytes).
std::vector<std::uint8_t> PngImageData(const std::vector<std::uint8_t>& file);
// The data of every PNG chunk of the given type, in file order.
std::vector<std::vector<std::uint8_t>> PngChunks(const std::vector<std::uint8_t>& file, const char (&type)[5]);

// The data (after the length field) of every JPEG marker with the code (0xE0 for APP0 ...) before the first
// scan, in file order.
std::vector<std::vector<std::uint8_t>> JpegMarkers(const std::vector<std::uint8_t>& file, std::uint8_t code);

// An EXIF block: "Exif", two 0 bytes and a little-endian TIFF structure whose IFD 0 holds the resolution
// tags that are given (XResolution and YResolution as numerator/denominator, ResolutionUnit as a short).
struct ExifResolution {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> x;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> y;
    std::optional<std::uint16_t> unit;
};
std::vector<std::uint8_t> MakeExifBlock(const ExifResolution& resolution);

// Pillow's view of an image file: its mode ("L", "RGB", "CMYK" ...), size, resolution (0 when it gives none),
// ICC profile and raw pixels in its mode.
struct PillowImage {
    std::string mode;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double xDpi = 0;
    double yDpi = 0;
    std::vector<std::uint8_t> icc;
    std::vector<std::uint8_t> pixels;
};
// One entry per file; nothing for a file Pillow cannot read.
std::vector<std::optional<PillowImage>> OpenWithPillow(const std::vector<std::filesystem::path>& files);
std::optional<PillowImage> OpenWithPillow(const std::vector<std::uint8_t>& file);

// Pillow's reading of a PNG file at the precision the program keeps: 16-bit grey as native 16-bit values,
// everything else as RGBA bytes (16-bit colour samples cut to their high byte).
struct PngReference {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool grey16 = false;
    std::vector<std::uint8_t> samples;
};
// One entry per file; nothing for a file Pillow cannot read.
std::vector<std::optional<PngReference>> DecodePngsWithPillow(const std::vector<std::filesystem::path>& files);
std::vector<std::optional<PngReference>> DecodePngsWithPillow(const std::vector<std::vector<std::uint8_t>>& files);
// Empty when a decoded image (in the PNG reader's own pixel format) shows what Pillow shows, else where it
// first differs. Alpha is compared only for formats that keep it.
std::string FirstDifferenceFromPillow(const DecodedImage& image, const PngReference& reference);

}  // namespace codec_test
