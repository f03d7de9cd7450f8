/*
 * Writes an image as an uncompressed TIFF with one plane, one scanline per row. BeginImage checks
 * the pixel type against the stored formats, allocates one row of samples, chooses classic TIFF or
 * BigTIFF from an estimate of the file's size, and sets the tags. WriteLine converts each row into
 * TIFF sample order in that buffer and passes it to libtiff at the row the base reports. EndImage
 * flushes and closes the handle. The destructor turns error reports off before it closes the
 * handle.
 */
#include "imagefiles/codecs/tiff_writer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/tiff_photoshop.h"
#include "imagefiles/image_report.h"

namespace {

// BeginImage refuses any layout whose format is not among these.
constexpr std::array<PixelFormat, 8> kStoredTypes{kPixelFormatGrey8,  kPixelFormatBGR24,  kPixelFormatARGB32,
                                                  kPixelFormatCMYK32, kPixelFormatGrey16, kPixelFormatBGR48,
                                                  kPixelFormatARGB64, kPixelFormatCMYK64};
// Strips of about this many bytes (at least one row each).
constexpr std::uint64_t kStripBytes = 8192;
constexpr std::uint16_t kUnassociatedAlpha = EXTRASAMPLE_UNASSALPHA;
// The largest offset a classic TIFF file can hold.
constexpr std::uint64_t kClassicFileLimit = std::numeric_limits<std::uint32_t>::max();

// Example: a rowBytes of 3000 gives 8192 / 3000 = 2 rows, and a row over 8192 bytes gives 1. A
// rowBytes of 0 is treated as 1, which gives 8192.
std::uint32_t RowsPerStrip(std::uint64_t rowBytes) {
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, kStripBytes / std::max<std::uint64_t>(1, rowBytes)));
}

// A file whose pixels, strip tables and attachments would pass the 32-bit offsets of a classic TIFF file is
// written as BigTIFF.
TiffAccess AccessFor(const ImageHeader& header, std::uint64_t rowBytes) {
    // The + 1 covers a final partial strip. Example: 1000 rows of 3000 bytes give 2 rows per strip
    // and 501 strips, so the tables take 8016 bytes and the pixels 3,000,000, well under the
    // classic limit.
    const std::uint64_t strips = header.GetHeight() / RowsPerStrip(rowBytes) + 1;
    const std::uint64_t attachments =
        std::uint64_t{header.GetIccSize()} +
        (header.GetPhotoshopResources() ? header.GetPhotoshopResources()->data.size() : 0);
    const auto pixels = CheckedMultiply(rowBytes, header.GetHeight());
    const auto tables = CheckedMultiply(strips, 16);
    // An overflowing product counts as not small and sends the file to BigTIFF; kStripBytes is
    // kept as a margin for the remaining tags.
    const bool small = pixels && tables && *pixels < kClassicFileLimit && *tables < kClassicFileLimit &&
                       *pixels + *tables + attachments + kStripBytes < kClassicFileLimit;
    return small ? TiffAccess::kWrite : TiffAccess::kWriteBigTiff;
}

}  // namespace

TiffWriter::~TiffWriter() {
    // A writer dropped before its end, or after a failure, leaves no file worth a message.
    Status().SetReportErrors(false);
    // Closes the handle here, while reports are off, rather than later when the members are
    // destroyed.
    m_tiff.reset();
}

std::span<const PixelFormat> TiffWriter::GetPixelTypes() const { return kStoredTypes; }

int TiffWriter::BeginImage() {
    m_layout = TiffLayoutOf(Header().GetPixelType());
    if (!m_layout || std::find(kStoredTypes.begin(), kStoredTypes.end(), m_layout->format) == kStoredTypes.end())
        return kImageReportError;
    const std::uint64_t rowBytes = Header().GetBytesPerRow();
    // With nothrow, a failed allocation becomes a reported error instead of an exception.
    m_samples.reset(new (std::nothrow) std::uint8_t[rowBytes]);
    if (!m_samples)
        return kImageReportError;
    // The access, and with it classic TIFF or BigTIFF, is fixed before any tag is set.
    m_tiff = OpenTiff(Status(), AccessFor(Header(), rowBytes));
    if (!m_tiff || !SetTags(*m_layout))
        return kImageReportError;
    return 0;
}

bool TiffWriter::SetTags(const TiffLayout& layout) {
    TIFF* tiff = m_tiff.get();
    const ImageHeader& header = Header();
    const std::uint32_t rowsPerStrip = RowsPerStrip(header.GetBytesPerRow());
    // The && chain stops at the first field libtiff refuses, so later fields are not attempted.
    const bool tagsSet = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, header.GetWidth()) &&
                         TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, header.GetHeight()) &&
                         TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) && SetAttachments() &&
                         TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample) &&
                         TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric) &&
                         TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.channels);
    // The extra-samples field is set only for layouts with alpha: one extra sample, unassociated.
    const bool alphaSet = !layout.hasAlpha || TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kUnassociatedAlpha);
    return tagsSet && alphaSet && TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
           TIFFSetField(tiff, TIFFTAG_XRESOLUTION, header.GetXResolution()) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION, header.GetYResolution()) &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

bool TiffWriter::SetAttachments() {
    TIFF* tiff = m_tiff.get();
    const ImageHeader& header = Header();
    if (header.GetIccData() && !TIFFSetField(tiff, TIFFTAG_ICCPROFILE, header.GetIccSize(), header.GetIccData()))
        return false;
    const PhotoshopResourceBlock* photoshop = header.GetPhotoshopResources();
    if (!photoshop)
        return true;
    // A copy of the resources, with their resolution resource set to the header's resolution.
    const std::vector<std::uint8_t> resources =
        WithPhotoshopResolution(photoshop->data, header.GetXResolution(), header.GetYResolution());
    return TIFFSetField(tiff, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(resources.size()), resources.data());
}

int TiffWriter::WriteLine(const ImageLine& line) {
    // A line narrower than the header, or one without data, is refused; a wider line is read only
    // up to the header's width.
    if (!m_tiff || !m_layout || line.GetWidth() < Header().GetWidth() || !line.GetData())
        return kImageReportError;
    TiffSamplesFromPixels(*m_layout, line.GetData(), m_samples.get(), Header().GetWidth());
    // Sample plane 0 is the only plane, because the planar configuration is contiguous.
    return TIFFWriteScanline(m_tiff.get(), m_samples.get(), GetRow(), 0) < 0 ? kImageReportError : 0;
}

int TiffWriter::EndImage() {
    // The handle is closed even when the flush failed, so no handle outlives EndImage.
    const bool flushed = m_tiff && TIFFFlush(m_tiff.get()) == 1;
    m_tiff.reset();
    return flushed ? 0 : kImageReportError;
}
