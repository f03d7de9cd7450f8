/*
 * Opens a GIF held in memory through GifFormat's reader and gathers all of its rows as RGB bytes.
 * ExpectedRgb builds the same layout straight from indexes and a colour table, so tests can
 * compare the two byte for byte.
 */
#include "tests/imagefiles/codecs/gif_test_decode.h"

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/image_line.h"

namespace gif_test {

namespace {

// Rows in format 20 hold blue, green, red.
void AppendRgbFromBgrMemory(const ImageLine& line, Bytes& out) {
    // The bytes of each pixel are reversed, so a row comes out as red, green, blue.
    const std::uint8_t* p = line.GetData();
    for (std::uint32_t x = 0; x < line.GetWidth(); ++x, p += 3) {
        out.push_back(p[2]);
        out.push_back(p[1]);
        out.push_back(p[0]);
    }
}

std::optional<DecodedImage> ReadAllRows(ImageReader& reader) {
    // A failed Begin or any failed row gives nothing at all, never a partial image.
    if (!reader.Begin())
        return std::nullopt;
    DecodedImage image{reader.GetHeader()->GetWidth(), reader.GetHeader()->GetHeight(), {}};
    ImageLine line(image.width, kPixelFormatRGB24);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        if (!reader.ReadRow(line))
            return std::nullopt;
        AppendRgbFromBgrMemory(line, image.rgb);
    }
    return image;
}

}  // namespace

std::optional<DecodedImage> OpenGif(const Bytes& file) {
    // The memory stream points into this copy, which outlives both the stream and the reader.
    Bytes copy = file;
    const StreamPtr stream(NewMemoryStreamOn(copy.data(), copy.size()));
    std::unique_ptr<ImageReader> reader = GifFormat().CreateReaderFor(stream.get());
    std::optional<DecodedImage> image = ReadAllRows(*reader);
    DeleteImageReader(reader);
    return image;
}

Bytes ExpectedRgb(const Bytes& indexes, const Bytes& table) {
    Bytes rgb;
    for (const std::uint8_t index : indexes) {
        for (std::size_t c = 0; c < 3; ++c)
            rgb.push_back(std::size_t{index} * 3 + c < table.size() ? table[std::size_t{index} * 3 + c] : 0);
    }
    return rgb;
}

}  // namespace gif_test
