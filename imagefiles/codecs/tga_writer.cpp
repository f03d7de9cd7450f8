/*
 * Writes an uncompressed TGA file as a header followed by the rows in the order they arrive; the
 * header marks the file top-down, so no reordering is needed. BeginImage serializes a header built
 * from the image's size and pixel type. Each WriteLine call copies one row into m_fileRow, puts
 * every pixel in little-endian byte order and writes it. EndImage adds nothing. GetPixelTypes
 * lists the four formats the header can describe.
 */
#include "imagefiles/codecs/tga_writer.h"

#include <algorithm>
#include <array>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/byte_order.h"
#include "imagefiles/codecs/tga_header.h"
#include "imagefiles/image_report.h"

namespace {

constexpr std::array<PixelFormat, 4> kStoredTypes{kPixelFormatGrey8, kPixelFormatRGB24, kPixelFormatRGB32,
                                                  kPixelFormatARGB32};

TgaHeader FileHeaderFor(const ImageHeader& image) {
    const PixelFormat type = image.GetPixelType();
    TgaHeader header;
    // Only Grey8 is stored as a grey image; the three other formats are true colour, told apart by
    // the pixel depth below.
    header.imageType = type == kPixelFormatGrey8 ? kTgaGrey : kTgaTrueColour;
    // The base refuses sides over 65500 before the header is written.
    header.width = static_cast<std::uint16_t>(image.GetWidth());
    header.height = static_cast<std::uint16_t>(image.GetHeight());
    header.pixelDepth = static_cast<std::uint8_t>(image.GetBitsPerPixel());
    // The low four bits of the descriptor give the alpha bits per pixel, so 8 is set only for
    // ARGB32, whose fourth byte is alpha.
    header.descriptor = kTgaTopDownBit | (type == kPixelFormatARGB32 ? 8 : 0);
    return header;
}

}  // namespace

std::span<const PixelFormat> TgaWriter::GetPixelTypes() const { return kStoredTypes; }

int TgaWriter::BeginImage() {
    // A short write becomes a reported write error before any row is written.
    const auto bytes = FileHeaderFor(Header()).Serialize();
    if (GetStream().Write(bytes.data(), bytes.size()) != bytes.size())
        return ReportWriteError();
    return 0;
}

int TgaWriter::WriteLine(const ImageLine& line) {
    // A row of another width, or with no data, is refused before any of it reaches the stream.
    if (line.GetWidth() != Header().GetWidth() || !line.GetData())
        return kImageReportError;
    // Each pixel goes out as the little-endian integer of its value.
    m_fileRow.assign(line.GetData(), line.GetData() + line.GetByteCount());
    // The swap works on the copy, so the caller's row is left as it was; assign keeps m_fileRow's
    // capacity from row to row.
    SwapLittleEndianPixels(m_fileRow.data(), line.GetWidth(), PixelFormatBytesPerPixel(line.GetPixelType()));
    if (GetStream().Write(m_fileRow.data(), m_fileRow.size()) != m_fileRow.size())
        return ReportWriteError();
    return 0;
}
