/*
 * Writes an uncompressed BMP file. BeginImage checks that the sides fit the header's signed 32-bit
 * fields, works out the layout from the image header and sends the file header, the info header
 * and any colour table in one write. WriteLine then copies each row into a zero-padded buffer,
 * turns its pixels little-endian and writes the whole padded row. BeginImage must run first,
 * because it sizes m_fileRow and WriteLine's size check relies on that size.
 */
#include "imagefiles/codecs/bmp_writer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/bmp_header.h"
#include "imagefiles/codecs/byte_order.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_report.h"

namespace {

// The types rows may arrive in. Each is stored as it is: only ARGB32 gets the longer header with
// masks, and only Grey8 gets a colour table (see LayoutOf).
constexpr std::array<PixelFormat, 4> kStoredTypes{kPixelFormatGrey8, kPixelFormatRGB24, kPixelFormatRGB32,
                                                  kPixelFormatARGB32};
// The colour space of the 108-byte header: "sRGB".
constexpr std::uint32_t kSrgbColourSpace = 0x73524742;
// Grey8 is stored as 8-bit colour indexes, so the table maps each index i to the grey (i, i, i).
constexpr std::uint32_t kGreyRampEntries = 256;

// The sizes that fix where each part of the file lies. LayoutOf derives them from the image
// header.
struct BmpLayout {
    std::uint32_t infoHeaderSize;
    std::uint32_t paletteEntries;
    std::uint64_t paddedRowBytes;
    std::uint64_t imageBytes;

    std::uint32_t PixelDataOffset() const {
        // The pixel data follows the file header, the info header and 4 bytes per table entry. The
        // table has at most 256 entries, so the sum fits 32 bits.
        return static_cast<std::uint32_t>(kBmpFileHeaderSize + infoHeaderSize + 4 * paletteEntries);
    }
};

BmpLayout LayoutOf(const ImageHeader& image) {
    const PixelFormat type = image.GetPixelType();
    // Stored rows round up to whole 4-byte units. Example: a 3-pixel RGB24 row of 9 bytes becomes
    // 12, and 10 such rows take 120 bytes.
    const std::uint64_t padded = (image.GetBytesPerRow() + 3) / 4 * 4;
    return {type == kPixelFormatARGB32 ? kBmpV4HeaderSize : kBmpInfoHeaderSize,
            type == kPixelFormatGrey8 ? kGreyRampEntries : 0, padded, padded * image.GetHeight()};
}

// A size field; 0 ("not given", which uncompressed files may say) when the size does not fit.
std::uint32_t SizeField(std::uint64_t size) {
    // Example: 5,000,000,000 bytes does not fit a 32-bit field, so the field becomes 0.
    return size <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(size) : 0;
}

// File header, info header and colour table.
std::vector<std::uint8_t> FilePrelude(const ImageHeader& image, const BmpLayout& layout) {
    const std::uint32_t dataOffset = layout.PixelDataOffset();
    std::vector<std::uint8_t> bytes(dataOffset, 0);
    std::uint8_t* p = bytes.data();
    p[0] = 'B';
    p[1] = 'M';
    // The file size can exceed 32 bits for a huge image; the offset cannot, since the prelude is
    // small.
    StoreLittle32(p + 2, SizeField(dataOffset + layout.imageBytes));
    StoreLittle32(p + 10, dataOffset);
    std::uint8_t* info = p + kBmpFileHeaderSize;
    StoreLittle32(info, layout.infoHeaderSize);
    StoreLittle32(info + 4, image.GetWidth());
    StoreLittle32(info + 8, image.GetHeight());  // positive: bottom row first
    StoreLittle16(info + 12, 1);
    StoreLittle16(info + 14, image.GetBitsPerPixel());
    // The size field of the pixel data. The compression field at offset 16 stays zero
    // (uncompressed) unless the longer header sets it below.
    StoreLittle32(info + 20, SizeField(layout.imageBytes));
    StoreLittle32(info + 24, static_cast<std::uint32_t>(PixelsPerMetreFromDotsPerInch(image.GetXResolution())));
    StoreLittle32(info + 28, static_cast<std::uint32_t>(PixelsPerMetreFromDotsPerInch(image.GetYResolution())));
    // Colours used: 256 for grey, 0 otherwise, which says there is no table.
    StoreLittle32(info + 32, layout.paletteEntries);
    // Only ARGB32 reaches here. Its masks put alpha in the top byte, which is the fourth byte of
    // each pixel in the file.
    if (layout.infoHeaderSize == kBmpV4HeaderSize) {
        const BmpMasks argb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        StoreLittle32(info + 16, kBmpBitFields);
        StoreLittle32(info + 40, argb.red);
        StoreLittle32(info + 44, argb.green);
        StoreLittle32(info + 48, argb.blue);
        StoreLittle32(info + 52, argb.alpha);
        StoreLittle32(info + 56, kSrgbColourSpace);
    }
    // The table starts right after the info header, whichever size that header is.
    std::uint8_t* table = info + layout.infoHeaderSize;
    // Each entry's blue, green and red bytes get the index. The fourth byte stays zero from the
    // zero-filled vector.
    for (std::uint32_t i = 0; i < layout.paletteEntries; ++i)
        std::fill_n(table + 4 * i, 3, static_cast<std::uint8_t>(i));
    return bytes;
}

}  // namespace

std::span<const PixelFormat> BmpWriter::GetPixelTypes() const { return kStoredTypes; }

std::uint64_t BmpWriter::GetLargestPixelBytes(const ImageHeader& header) const {
    // Matches LayoutOf's imageBytes: padded row bytes times the height.
    return (header.GetBytesPerRow() + 3) / 4 * 4 * header.GetHeight();
}

int BmpWriter::BeginImage() {
    const ImageHeader& image = Header();
    // The info header holds the sides as signed 32-bit values.
    constexpr std::uint32_t kLargestSide = std::numeric_limits<std::int32_t>::max();
    // Checked before any byte is written, so a refused image leaves the stream untouched.
    if (image.GetWidth() > kLargestSide || image.GetHeight() > kLargestSide)
        return ReportTranslated(Status(), kImageReportError, kTooLargeMessage);
    const BmpLayout layout = LayoutOf(image);
    // WriteLine overwrites only the first rowBytes of this buffer, so the padding bytes stay zero
    // for every row.
    m_fileRow.assign(layout.paddedRowBytes, 0);
    const std::vector<std::uint8_t> prelude = FilePrelude(image, layout);
    if (GetStream().Write(prelude.data(), prelude.size()) != prelude.size())
        return ReportWriteError();
    return 0;
}

int BmpWriter::WriteLine(const ImageLine& line) {
    const std::size_t rowBytes = line.GetByteCount();
    // A line of the wrong width, with no data, or longer than a padded row is refused with the
    // bare error code, without a report.
    if (line.GetWidth() != Header().GetWidth() || !line.GetData() || rowBytes > m_fileRow.size())
        return kImageReportError;
    // Each pixel goes out as the little-endian integer of its value, the row in one write.
    std::copy_n(line.GetData(), rowBytes, m_fileRow.begin());
    // Does nothing on a little-endian machine. On a big-endian one, it reverses each 2- or 4-byte
    // pixel.
    SwapLittleEndianPixels(m_fileRow.data(), line.GetWidth(), PixelFormatBytesPerPixel(line.GetPixelType()));
    // The whole padded row goes out, padding included, so each row keeps the 4-byte alignment that
    // readers expect.
    if (GetStream().Write(m_fileRow.data(), m_fileRow.size()) != m_fileRow.size())
        return ReportWriteError();
    return 0;
}
