#include "imagefiles/codecs/jpeg_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/codecs/jpeg_app_markers.h"
#include "imagefiles/codecs/jpeg_library.h"
#include "imagefiles/codecs/resolution_fallback.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "imagefiles/metadata/exif_metadata.h"

namespace {

constexpr std::array<std::uint8_t, 3> kSignature{0xFF, 0xD8, 0xFF};
constexpr std::size_t kInputBufferSize = 2048;
constexpr double kCentimetresPerInch = 2.54;
// Real progressive files have about ten scans, and encoders that search for the smallest split stay well
// within a hundred; every scan passes over all the image's coefficients, so a file of thousands of tiny
// scans would keep the decoder busy for minutes. libjpeg-turbo's tools, told to limit scans, stop here too.
constexpr int kMostScans = 500;

// EXIF tags of the resolution, and the ResolutionUnit value for centimetres.
constexpr std::uint16_t kXResolutionTag = 282;
constexpr std::uint16_t kYResolutionTag = 283;
constexpr std::uint16_t kResolutionUnitTag = 296;
constexpr std::uint16_t kExifUnitNone = 1;
constexpr std::uint16_t kExifUnitInch = 2;
constexpr std::uint16_t kExifUnitCentimetre = 3;

// JFIF density units.
constexpr int kJfifDotsPerInch = 1;
constexpr int kJfifDotsPerCentimetre = 2;

}  // namespace

// The source manager: libjpeg reads the stream through a small buffer.
struct JpegSource {
    jpeg_source_mgr library;  // first: libjpeg hands its address back to the callbacks
    Stream* stream;
    std::array<JOCTET, kInputBufferSize> buffer;
};

// libjpeg's decompression structure with its managers, destroyed with the owner. The structure starts zeroed,
// so destroying it is safe whether or not libjpeg got to create it.
struct JpegDecompression {
    JpegDecompression(Stream& stream, const ImageIOStatus& status);
    ~JpegDecompression() { jpeg_destroy_decompress(&info); }
    JpegDecompression(const JpegDecompression&) = delete;
    JpegDecompression& operator=(const JpegDecompression&) = delete;

    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    JpegSource source{};
    JpegAppMarkers markers{};
    jpeg_progress_mgr progress{};
};

namespace {

JpegSource& SourceOf(j_decompress_ptr info) { return *reinterpret_cast<JpegSource*>(info->src); }

void StartSource(j_decompress_ptr) noexcept {}

void EndSource(j_decompress_ptr) noexcept {}

boolean FillInputBuffer(j_decompress_ptr info) noexcept {
    JpegSource& source = SourceOf(info);
    std::size_t count = source.stream->Read(source.buffer.data(), source.buffer.size());
    if (count == 0) {
        // A truncated file ends as if its end-of-image marker came next: libjpeg finishes the image from
        // what it has, with a warning.
        WARNMS(info, JWRN_JPEG_EOF);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.library.next_input_byte = source.buffer.data();
    source.library.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) noexcept {
    if (count <= 0)
        return;
    jpeg_source_mgr& source = SourceOf(info).library;
    const auto skipped = static_cast<std::size_t>(count);
    if (skipped <= source.bytes_in_buffer) {
        source.next_input_byte += skipped;
        source.bytes_in_buffer -= skipped;
        return;
    }
    // The stream stops at its end, where the next fill finds nothing.
    SourceOf(info).stream->SeekBy(static_cast<std::int64_t>(skipped - source.bytes_in_buffer));
    source.bytes_in_buffer = 0;
}

// Library step: the markers up to the first scan.
void ReadJpegHeader(JpegDecompression& decompression) {
    jpeg_decompress_struct& info = decompression.info;
    jpeg_create_decompress(&info);
    info.src = &decompression.source.library;
    GatherApplicationMarkers(&info, decompression.markers);
    jpeg_read_header(&info, TRUE);
}

// Called by libjpeg before each step of its input (a marker run, a row of blocks of a scan) while it
// decodes: refuses a file of too many scans before it decodes the first scan past the limit, and stops a
// read that is no longer wanted.
void WatchDecoding(j_common_ptr common) noexcept {
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMostScans)
        JumpWithLibraryError(JpegErrorsOf(common).jump, kTooManyScansMessage);
    LeaveIfReadStopped(common);
}

J_COLOR_SPACE OutputColourSpace(PixelFormat format) {
    switch (format) {
        case kPixelFormatGrey8: return JCS_GRAYSCALE;
        case kPixelFormatRGB24: return JCS_EXT_BGR;  // blue, green, red: the stored form of a format 20 value
        default: return JCS_CMYK;
    }
}

// Library step: starts the decoder, which may itself allocate at most memoryLimit bytes (a progressive
// file keeps every coefficient of the image).
void StartDecompression(JpegDecompression& decompression, J_COLOR_SPACE colourSpace, long memoryLimit) {
    jpeg_decompress_struct& info = decompression.info;
    info.progress = &decompression.progress;
    info.out_color_space = colourSpace;
    info.mem->max_memory_to_use = memoryLimit;
    jpeg_start_decompress(&info);
}

// Library step: decodes the next row into place.
void ReadNextScanline(jpeg_decompress_struct& info, std::uint8_t* pixels) {
    JSAMPROW row = pixels;
    jpeg_read_scanlines(&info, &row, 1);
}

// The resolution of a file whose JFIF density has no unit, from its EXIF tags.
std::pair<double, double> ExifResolution(const Metadata& exif, const jpeg_decompress_struct& info) {
    double x = ImageHeader::kDefaultResolution;
    double y = ImageHeader::kDefaultResolution;
    std::uint16_t unit = 0;
    if (!exif.GetShort(kResolutionUnitTag, unit)) {
        // No unit to go by: a density that says more than an aspect ratio is taken as dots per inch.
        if (info.X_density > 1)
            x = info.X_density;
        if (info.Y_density > 1)
            y = info.Y_density;
        return CompleteResolution(x, y);
    }
    if (unit != kExifUnitNone && unit != kExifUnitInch && unit != kExifUnitCentimetre)
        return CompleteResolution(x, y);
    const double scale = unit == kExifUnitCentimetre ? kCentimetresPerInch : 1.0;
    float value = 0;
    if (exif.GetFloat(kXResolutionTag, value))
        x = scale * value;
    if (exif.GetFloat(kYResolutionTag, value))
        y = scale * value;
    return CompleteResolution(x, y);
}

}  // namespace

JpegDecompression::JpegDecompression(Stream& stream, const ImageIOStatus& status) {
    info.err = SetUpJpegErrors(errors, status);
    source.stream = &stream;
    source.library.init_source = StartSource;
    source.library.fill_input_buffer = FillInputBuffer;
    source.library.skip_input_data = SkipInputData;
    source.library.resync_to_restart = jpeg_resync_to_restart;
    source.library.term_source = EndSource;
    progress.progress_monitor = WatchDecoding;
}

JpegReader::JpegReader() = default;

JpegReader::~JpegReader() = default;

int JpegReader::Fail(const char* text) const { return ReportTranslated(Status(), kImageReportError, text); }

int JpegReader::CheckSignature() {
    std::array<std::uint8_t, kSignature.size()> bytes{};
    if (!ReadExactly(GetStream(), bytes.data(), bytes.size()))
        return Fail(kFileTruncatedMessage);
    return bytes == kSignature ? 0 : Fail(kUnknownHeaderMessage);
}

int JpegReader::ReadHeader(ReadHeaderMode mode) {
    Close();
    if (mode == ReadHeaderMode::kProbe)
        return CheckSignature();
    m_decompression = std::make_unique<JpegDecompression>(GetStream(), Status());
    JpegDecompression& decompression = *m_decompression;
    if (!CatchLibraryError(decompression.errors.jump, [&] { ReadJpegHeader(decompression); }))
        return ReportLibraryError(Status(), decompression.errors.jump);
    const PixelFormat format = DecodedFormat();
    if (format == kPixelFormatNone)
        return Fail(kUnknownImageTypeMessage);
    if (const int code = TakeAttachments(); code < 0)
        return code;
    const auto [x, y] = Resolution();
    SetHeaderInfo(decompression.info.image_width, decompression.info.image_height, format, x, y);
    // A header-only read ends here, before libjpeg decodes anything (a progressive file would be decoded
    // whole by the start of the decompression). An open keeps the library reading, a row at a time as the
    // rows are asked for.
    const int code = mode == ReadHeaderMode::kOpen ? StartDecoding() : 0;
    if (code < 0 || mode != ReadHeaderMode::kOpen)
        m_decompression.reset();
    return code;
}

PixelFormat JpegReader::DecodedFormat() const {
    const jpeg_decompress_struct& info = m_decompression->info;
    if (info.data_precision != 8)
        return kPixelFormatNone;
    switch (info.num_components) {
        case 1: return kPixelFormatGrey8;
        case 3: return kPixelFormatRGB24;
        case 4: return kPixelFormatCMYK32;
        default: return kPixelFormatNone;
    }
}

int JpegReader::TakeAttachments() {
    JpegDecompression& decompression = *m_decompression;
    if (const auto exif = ExifBlockOf(decompression.markers); !exif.empty()) {
        std::unique_ptr<Metadata> metadata = CreateExifMetadata();
        if (metadata->Load(exif.data(), exif.size()))
            Header().SetMetadata(std::move(metadata));
    }
    const std::vector<std::uint8_t> profile = JoinIccProfile(&decompression.info, decompression.markers);
    Header().SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "ICC Profile");
    return 0;
}

std::pair<double, double> JpegReader::Resolution() const {
    const jpeg_decompress_struct& info = m_decompression->info;
    switch (info.density_unit) {
        case kJfifDotsPerInch: return CompleteResolution(info.X_density, info.Y_density);
        case kJfifDotsPerCentimetre:
            return CompleteResolution(kCentimetresPerInch * info.X_density, kCentimetresPerInch * info.Y_density);
        default: break;
    }
    if (const Metadata* exif = GetHeader()->GetMetadata())
        return ExifResolution(*exif, info);
    return {ImageHeader::kDefaultResolution, ImageHeader::kDefaultResolution};
}

int JpegReader::StartDecoding() {
    const ImageHeader& header = Header();
    const PixelFormat format = header.GetPixelType();
    if (!CheckImageMemory(header.GetWidth(), header.GetHeight(), format))
        return kImageReportError;
    JpegDecompression& decompression = *m_decompression;
    jpeg_decompress_struct& info = decompression.info;
    const J_COLOR_SPACE colourSpace = OutputColourSpace(format);
    const long memoryLimit = static_cast<long>(std::min<std::uint64_t>(GetImageMemoryLimit(), LONG_MAX));
    if (!CatchLibraryError(decompression.errors.jump,
                           [&] { StartDecompression(decompression, colourSpace, memoryLimit); }))
        return ReportLibraryError(Status(), decompression.errors.jump);
    const std::size_t rowBytes = header.GetBytesPerRow();
    // The decoder's rows must be exactly the program's; anything else would overrun the caller's line.
    if (info.output_height != header.GetHeight() ||
        std::size_t{info.output_width} * static_cast<unsigned>(info.output_components) != rowBytes)
        return Fail(kUnknownImageTypeMessage);
    m_rowBytes = rowBytes;
    return 0;
}

int JpegReader::ReadLine(ImageLine& line) {
    if (line.GetByteCount() != m_rowBytes || !line.GetData())
        return kImageReportError;
    return DecodeRow(line.GetData());
}

int JpegReader::DecodeRow(std::uint8_t* row) {
    // After a failure the library's state is gone, and so is every later row.
    if (!m_decompression)
        return kImageReportError;
    JpegDecompression& decompression = *m_decompression;
    if (!CatchLibraryError(decompression.errors.jump, [&] { ReadNextScanline(decompression.info, row); })) {
        const int code = ReportLibraryError(Status(), decompression.errors.jump);
        m_decompression.reset();
        return code;
    }
    if (Header().GetPixelType() == kPixelFormatCMYK32)
        CmykValuesFromAdobeSamples(row, Header().GetWidth());
    return 0;
}

void JpegReader::Close() {
    m_decompression.reset();
    m_rowBytes = 0;
}
