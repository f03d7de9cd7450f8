#include "imagefiles/codecs/png_image_data_writer.h"

#include <png.h>

#include <algorithm>
#include <bit>

#include "imagefiles/codecs/png_library.h"
#include "imagefiles/codecs/png_row_filter.h"

namespace {

// zlib's settings for image data with filtered rows, as libpng sets them by default.
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
// libpng narrows the window for image data up to this size, and then also rewrites the stream's header.
constexpr std::uint64_t kNarrowedWindowData = 16384;

// The image data's size as libpng reckons it when it sets up zlib: rows with their filter bytes, or "large"
// where a row or the height passes 15 bits.
std::uint64_t LibpngImageDataSize(std::size_t rowBytes, std::uint32_t height) {
    if (rowBytes < 32768 && height < 32768)
        return (std::uint64_t{rowBytes} + 1) * height;
    return 0xffffffffu;
}

// The file's order of a pixel's bytes as indices into its bytes in memory: 16-bit samples turned big-endian
// and the colour order the writer sets (SetPngSampleOrder).
std::array<std::uint8_t, 8> FileOrderOf(PixelFormat format, std::size_t pixelBytes) {
    static_assert(std::endian::native == std::endian::little,
                  "the sample order is worked out for little-endian memory");
    std::array<std::uint8_t, 8> order{};
    for (std::size_t i = 0; i < pixelBytes; ++i)
        order[i] = static_cast<std::uint8_t>(i);
    const std::size_t sampleBytes = PixelFormatBitsPerChannel(format) / 8;
    const bool colourReversed = format == kPixelFormatRGB24 || format == kPixelFormatRGB48 ||
                                format == kPixelFormatARGB32 || format == kPixelFormatARGB64;
    if (colourReversed)
        for (std::size_t b = 0; b < sampleBytes; ++b)
            std::swap(order[b], order[2 * sampleBytes + b]);
    if (sampleBytes == 2)
        for (std::size_t i = 0; i < pixelBytes; i += 2)
            std::swap(order[i], order[i + 1]);
    return order;
}

int FilterTypeOf(int filter) {
    switch (filter) {
        case PNG_FILTER_SUB: return PNG_FILTER_VALUE_SUB;
        case PNG_FILTER_UP: return PNG_FILTER_VALUE_UP;
        case PNG_FILTER_AVG: return PNG_FILTER_VALUE_AVG;
        case PNG_FILTER_PAETH: return PNG_FILTER_VALUE_PAETH;
        default: return PNG_FILTER_VALUE_NONE;
    }
}

}  // namespace

bool PngImageDataWriter::Serves(PixelFormat format, std::uint32_t width, std::uint32_t height) {
    const auto layout = PngWriteLayoutOf(format);
    if (!layout || layout->bitDepth < 8 || width < 2 || height < 2)
        return false;
    const std::size_t rowBytes = std::size_t{width} * (PixelFormatBits(format) / 8);
    return LibpngImageDataSize(rowBytes, height) > kNarrowedWindowData;
}

PngImageDataWriter::PngImageDataWriter(PixelFormat format, std::uint32_t width, int compressionLevel)
    : m_rowBytes(std::size_t{width} * (PixelFormatBits(format) / 8)),
      m_pixelBytes(PixelFormatBits(format) / 8),
      m_fileOrder(FileOrderOf(format, m_pixelBytes)),
      m_row(m_rowBytes),
      m_previous(m_rowBytes, 0),
      m_filtered(m_rowBytes + 1) {
    for (std::size_t i = 0; i < m_pixelBytes; ++i)
        m_reordered = m_reordered || m_fileOrder[i] != i;
    m_open = deflateInit2(&m_stream, compressionLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_FILTERED) == Z_OK;
    m_stream.next_out = m_buffer.data();
    m_stream.avail_out = static_cast<uInt>(m_buffer.size());
}

PngImageDataWriter::~PngImageDataWriter() {
    if (m_open)
        deflateEnd(&m_stream);
}

bool PngImageDataWriter::AddRow(const unsigned char* row, bool last) {
    if (m_reordered) {
        for (std::size_t at = 0; at < m_rowBytes; at += m_pixelBytes)
            for (std::size_t i = 0; i < m_pixelBytes; ++i)
                m_row[at + i] = row[at + m_fileOrder[i]];
    } else {
        std::copy_n(row, m_rowBytes, m_row.begin());
    }
    const int filter = ChoosePngRowFilter(m_row.data(), m_previous.data(), m_rowBytes, m_pixelBytes);
    m_filtered[0] = static_cast<unsigned char>(FilterTypeOf(filter));
    FilterPngRow(filter, m_row.data(), m_previous.data(), m_rowBytes, m_pixelBytes, m_filtered.data() + 1);
    m_row.swap(m_previous);
    if (!Compress(m_filtered.data(), m_filtered.size(), Z_NO_FLUSH))
        return false;
    return !last || Compress(nullptr, 0, Z_FINISH);
}

bool PngImageDataWriter::Compress(const unsigned char* input, std::size_t length, int flush) {
    m_stream.next_in = const_cast<unsigned char*>(input);
    for (;;) {
        // A row is far below zlib's 4 GiB a call, so it goes in whole.
        m_stream.avail_in = static_cast<uInt>(length);
        const int result = deflate(&m_stream, flush);
        length = m_stream.avail_in;
        m_stream.avail_in = 0;
        if (m_stream.avail_out == 0) {
            m_chunks.insert(m_chunks.end(), m_buffer.begin(), m_buffer.end());
            m_stream.next_out = m_buffer.data();
            m_stream.avail_out = static_cast<uInt>(m_buffer.size());
            if (result == Z_OK && flush != Z_NO_FLUSH)
                continue;
        }
        if (result == Z_OK) {
            if (length == 0)
                return flush != Z_FINISH;
        } else if (result == Z_STREAM_END && flush == Z_FINISH) {
            m_chunks.insert(m_chunks.end(), m_buffer.begin(), m_buffer.end() - m_stream.avail_out);
            return true;
        } else {
            return false;
        }
    }
}
