#include "tests/imagefiles/codecs/damaged_files.h"

#include <zlib.h>

#include <string>

namespace damaged_files {

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendBig32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk as stored: length, type, data and CRC.
void AppendChunk(Bytes& file, const std::string& type, const Bytes& data) {
    AppendBig32(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    AppendBig32(file, static_cast<std::uint32_t>(crc32(0, &file[typeAt], static_cast<uInt>(file.size() - typeAt))));
}

Bytes Signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// The header of a 1 x 1 image of 8-bit samples.
Bytes OnePixelHeader(std::uint8_t colourType) { return {0, 0, 0, 1, 0, 0, 0, 1, 8, colourType, 0, 0, 0}; }

Bytes Deflated(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    return packed;
}

constexpr std::uint8_t kGrey = 0;
constexpr std::uint8_t kPalette = 3;

}  // namespace

Bytes PngWithRowFilter(std::uint8_t filter) {
    Bytes file = Signature();
    AppendChunk(file, "IHDR", OnePixelHeader(kGrey));
    AppendChunk(file, "IDAT", Deflated({filter, 10}));
    AppendChunk(file, "IEND", {});
    return file;
}

Bytes PngWithTwoPalettes() {
    Bytes file = Signature();
    AppendChunk(file, "IHDR", OnePixelHeader(kPalette));
    AppendChunk(file, "PLTE", {10, 20, 30});
    AppendChunk(file, "PLTE", {10, 20, 30});
    AppendChunk(file, "IDAT", Deflated({0, 0}));
    AppendChunk(file, "IEND", {});
    return file;
}

Bytes JpegScanWithoutFrame() {
    // Start of image, then a start of scan of one component (length 8, component 1, tables 0, spectral
    // selection 0-63, no approximation).
    return {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
}

Bytes GifWithoutImage() {
    // "GIF89a", a 1 x 1 screen without a colour table, the trailer.
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
}

}  // namespace damaged_files
