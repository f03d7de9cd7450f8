/*
 * Builds JPEG byte streams for tests with libjpeg alone: EncodeWithLibjpeg compresses rows of
 * samples into a whole file held in memory, JpegMarker frames a payload as one marker segment, and
 * WithSegmentsAfterStart splices such segments in directly after the two-byte start-of-image
 * marker. The helpers share no state; a caller encodes a file first and then inserts hand-made
 * segments into it.
 */
#include "tests/imagefiles/codecs/jpeg_test_file.h"

#include <cstdlib>

#include "imagefiles/codecs/jpeg_library.h"

namespace codec_test {

std::vector<std::uint8_t> JpegMarker(std::uint8_t code, const std::vector<std::uint8_t>& data) {
    // The length field counts its own two bytes and the data but not the 0xFF and the code: 10
    // data bytes give length 12, written 0x00 0x0C.
    const std::size_t length = data.size() + 2;
    std::vector<std::uint8_t> segment{0xFF, code, static_cast<std::uint8_t>(length >> 8),
                                      static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), data.begin(), data.end());
    return segment;
}

std::vector<std::uint8_t> WithSegmentsAfterStart(const std::vector<std::uint8_t>& file,
                                                 const std::vector<std::uint8_t>& segments) {
    // Keeps the first two bytes (the start-of-image marker) in front, so the inserted segments
    // come before every segment libjpeg wrote, its JFIF APP0 included; the file needs at least two
    // bytes.
    std::vector<std::uint8_t> out(file.begin(), file.begin() + 2);
    out.insert(out.end(), segments.begin(), segments.end());
    out.insert(out.end(), file.begin() + 2, file.end());
    return out;
}

std::vector<std::uint8_t> EncodeWithLibjpeg(std::uint32_t width, std::uint32_t height, int components, bool progressive,
                                            const std::vector<std::uint8_t>& samples) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // in_color_space must be set before jpeg_set_defaults, which picks the stored colour space and
    // component settings from it.
    info.in_color_space = components == 1   ? JCS_GRAYSCALE
                          : components == 3 ? JCS_RGB
                          : components == 4 ? JCS_CMYK
                                            : JCS_UNKNOWN;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = std::size_t{width} * static_cast<unsigned>(components);
    while (info.next_scanline < height) {
        // libjpeg takes a non-const row pointer but only reads input rows during compression.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated the buffer with malloc, so it is copied out and released with free.
    std::vector<std::uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}
}  // namespace codec_test
