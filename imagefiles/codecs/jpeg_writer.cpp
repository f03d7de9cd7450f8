#include "imagefiles/codecs/jpeg_writer.h"

#include <algorithm>
#include <array>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/jpeg_app_markers.h"
#include "imagefiles/codecs/jpeg_library.h"
#include "imagefiles/image_report.h"

namespace {

constexpr const char* kExifTooLargeMessage = "The EXIF data is too large for a JPEG file and was not saved";
constexpr const char* kProfileTooLargeMessage = "The ICC profile is too large for a JPEG file and was not saved";
constexpr std::size_t kOutputBufferSize = 4096;
constexpr int kQuality = 100;

// EXIF tags of the resolution, and the ResolutionUnit value for inches.
constexpr std::uint16_t kXResolutionTag = 282;
constexpr std::uint16_t kYResolutionTag = 283;
constexpr std::uint16_t kResolutionUnitTag = 296;
// EXIF tags of the image's width and height in pixels.
constexpr std::uint16_t kPixelXDimensionTag = 0xA002;
constexpr std::uint16_t kPixelYDimensionTag = 0xA003;
constexpr std::uint16_t kExifUnitInch = 2;

constexpr int kJfifDotsPerInch = 1;

constexpr std::array<PixelFormat, 3> kStoredTypes{kPixelFormatGrey8, kPixelFormatBGR24, kPixelFormatCMYK32};

}  // namespace

// The destination manager: libjpeg's output goes to the stream through a buffer; a write that comes up
// short is remembered and ends the compression with an error.
struct JpegDestination {
    jpeg_destination_mgr library;  // first: libjpeg hands its address back to the callbacks
    Stream* stream;
    bool failed;
    std::array<JOCTET, kOutputBufferSize> buffer;
};

// libjpeg's compression structure with its managers, destroyed with the owner. The structure starts zeroed,
// so destroying it is safe whether or not libjpeg got to create it.
struct JpegCompression {
    JpegCompression(Stream& stream, const ImageIOStatus& status);
    ~JpegCompression() { jpeg_destroy_compress(&info); }
    JpegCompression(const JpegCompression&) = delete;
    JpegCompression& operator=(const JpegCompression&) = delete;

    jpeg_compress_struct info{};
    JpegErrorManager errors{};
    JpegDestination destination{};
};

namespace {

// What goes into the file before its rows. Handed to a library step, so plain values only.
struct JpegFileHeader {
    JDIMENSION width;
    JDIMENSION height;
    int components;
    J_COLOR_SPACE colourSpace;
    UINT16 xDensity;
    UINT16 yDensity;
    const std::uint8_t* exif;  // null when there is none
    unsigned exifSize;
    const std::uint8_t* icc;  // null when there is none
    unsigned iccSize;
};

JpegDestination& DestinationOf(j_compress_ptr info) { return *reinterpret_cast<JpegDestination*>(info->dest); }

void WriteOrFail(j_compress_ptr info, std::size_t count) {
    JpegDestination& destination = DestinationOf(info);
    if (destination.stream->Write(destination.buffer.data(), count) != count) {
        destination.failed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

void StartDestination(j_compress_ptr info) noexcept {
    JpegDestination& destination = DestinationOf(info);
    destination.library.next_output_byte = destination.buffer.data();
    destination.library.free_in_buffer = destination.buffer.size();
}

boolean EmptyOutputBuffer(j_compress_ptr info) noexcept {
    WriteOrFail(info, DestinationOf(info).buffer.size());
    StartDestination(info);
    return TRUE;
}

void EndDestination(j_compress_ptr info) noexcept {
    const JpegDestination& destination = DestinationOf(info);
    WriteOrFail(info, destination.buffer.size() - destination.library.free_in_buffer);
}

UINT16 Density(double dotsPerInch) { return static_cast<UINT16>(std::clamp(dotsPerInch + 0.5, 1.0, 65535.0)); }

// The library's colour space for a stored format, and its samples per pixel.
std::pair<J_COLOR_SPACE, int> ColourSpaceOf(PixelFormat format) {
    switch (format) {
        case kPixelFormatGrey8: return {JCS_GRAYSCALE, 1};
        case kPixelFormatBGR24: return {JCS_RGB, 3};  // red, green, blue bytes
        default: return {JCS_CMYK, 4};
    }
}

// Library step: the markers before the first scan.
void WriteFileHeader(JpegCompression& compression, const JpegFileHeader& header) {
    jpeg_compress_struct& info = compression.info;
    jpeg_create_compress(&info);
    info.dest = &compression.destination.library;
    info.image_width = header.width;
    info.image_height = header.height;
    info.input_components = header.components;
    info.in_color_space = header.colourSpace;
    jpeg_set_defaults(&info);
    info.density_unit = kJfifDotsPerInch;
    info.X_density = header.xDensity;
    info.Y_density = header.yDensity;
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (header.exif)
        jpeg_write_marker(&info, kExifMarker, header.exif, header.exifSize);
    if (header.icc)
        jpeg_write_icc_profile(&info, header.icc, header.iccSize);
}

// Library step: one row, and after the last one the file's end.
void WriteRowAndEnd(jpeg_compress_struct& info, const std::uint8_t* row, bool last) {
    // libjpeg only reads the rows it is given.
    JSAMPROW rows[] = {const_cast<JSAMPROW>(row)};
    jpeg_write_scanlines(&info, rows, 1);
    if (last)
        jpeg_finish_compress(&info);
}

}  // namespace

JpegCompression::JpegCompression(Stream& stream, const ImageIOStatus& status) {
    info.err = SetUpJpegErrors(errors, status);
    destination.stream = &stream;
    destination.library.init_destination = StartDestination;
    destination.library.empty_output_buffer = EmptyOutputBuffer;
    destination.library.term_destination = EndDestination;
}

JpegWriter::JpegWriter() = default;

JpegWriter::~JpegWriter() = default;

std::span<const PixelFormat> JpegWriter::GetPixelTypes() const { return kStoredTypes; }

std::vector<std::uint8_t> JpegWriter::ExifBlock() const {
    const ImageHeader& image = Header();
    const Metadata* metadata = image.GetMetadata();
    if (!metadata || !metadata->IsValid())
        return {};
    const std::unique_ptr<Metadata> exif = metadata->Clone();
    exif->SetRational(kXResolutionTag, image.GetXResolution());
    exif->SetRational(kYResolutionTag, image.GetYResolution());
    exif->SetShort(kResolutionUnitTag, kExifUnitInch);
    // The source's pixel size would describe an image this file does not hold.
    exif->SetCount(kPixelXDimensionTag, image.GetWidth());
    exif->SetCount(kPixelYDimensionTag, image.GetHeight());
    std::vector<std::uint8_t> block = exif->Save();
    if (block.size() <= kLargestMarkerData)
        return block;
    ReportTranslated(Status(), kImageReportWarning, kExifTooLargeMessage);
    return {};
}

bool JpegWriter::ProfileFits() const {
    if (Header().GetIccSize() <= kLargestIccProfile)
        return true;
    ReportTranslated(Status(), kImageReportWarning, kProfileTooLargeMessage);
    return false;
}

int JpegWriter::FailStep(const char* libraryErrorMessage) {
    const bool writeFailed = m_compression->destination.failed;
    const int code = writeFailed ? ReportTranslated(Status(), kImageReportError, kWriteErrorMessage)
                                 : ReportLibraryError(Status(), m_compression->errors.jump, libraryErrorMessage);
    m_compression.reset();
    return code;
}

int JpegWriter::BeginImage() {
    const ImageHeader& image = Header();
    const PixelFormat format = image.GetPixelType();
    if (std::find(kStoredTypes.begin(), kStoredTypes.end(), format) == kStoredTypes.end())
        return kImageReportError;
    m_complete = false;
    m_cmykRow.assign(format == kPixelFormatCMYK32 ? std::size_t{image.GetWidth()} * 4 : 0, 0);
    const std::vector<std::uint8_t> exif = ExifBlock();
    const bool withProfile = image.GetIccData() && ProfileFits();
    const auto [colourSpace, components] = ColourSpaceOf(format);
    const JpegFileHeader header{image.GetWidth(),
                                image.GetHeight(),
                                components,
                                colourSpace,
                                Density(image.GetXResolution()),
                                Density(image.GetYResolution()),
                                exif.empty() ? nullptr : exif.data(),
                                static_cast<unsigned>(exif.size()),
                                withProfile ? image.GetIccData() : nullptr,
                                image.GetIccSize()};
    m_compression = std::make_unique<JpegCompression>(GetStream(), Status());
    if (!CatchLibraryError(m_compression->errors.jump, [&] { WriteFileHeader(*m_compression, header); }))
        return FailStep(kUnknownErrorMessage);
    return 0;
}

int JpegWriter::WriteLine(const ImageLine& line) {
    if (!m_compression || !line.GetData())
        return kImageReportError;
    const std::uint8_t* row = line.GetData();
    if (!m_cmykRow.empty()) {
        AdobeSamplesFromCmykValues(row, m_cmykRow.data(), Header().GetWidth());
        row = m_cmykRow.data();
    }
    const bool last = IsLastRow();
    if (!CatchLibraryError(m_compression->errors.jump, [&] { WriteRowAndEnd(m_compression->info, row, last); }))
        return FailStep(nullptr);
    m_complete = last;
    return 0;
}

int JpegWriter::EndImage() {
    m_compression.reset();
    m_cmykRow.clear();
    return m_complete ? 0 : kImageReportError;
}
