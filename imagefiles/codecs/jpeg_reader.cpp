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
// Every scan passes over every block of the components it holds, however few bytes it takes, so a file of
// hundreds of tiny scans keeps the decoder busy for minutes at a large size. Real progressive files have
// about ten scans, which together pass over the image's blocks five to ten times (the scans of a colour
// image each hold one component or only the DC coefficients); the scans of a file may pass over them at
// most this many times.
constexpr std::uint64_t kMostFullPasses = 20;
// The upsampling blends each row group with the next one: rows from this many iMCU rows after the one in
// which a single-scan file's data ran out hold nothing of the file.
constexpr unsigned kIMCURowsReachedAfterEnd = 3;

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

// The progress monitor, with the decoding work the scans begun so far ask for.
struct JpegProgress {
    jpeg_progress_mgr library;  // first: libjpeg hands its address back to the monitor
    int countedScan;  // the last scan whose blocks are counted
    std::uint64_t scannedBlocks;  // the blocks of every scan counted, one per component's block in it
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
    JpegProgress progress{};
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

std::uint64_t BlocksOf(const jpeg_component_info& component) {
    return std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

std::uint64_t ImageBlocks(const jpeg_decompress_struct& info) {
    std::uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += BlocksOf(info.comp_info[c]);
    return blocks;
}

// count rounded up to a whole number of factors (a factor below 1 counts as 1).
std::uint64_t RoundUpToMultiple(std::uint64_t count, int factor) {
    const auto step = static_cast<std::uint64_t>(std::max(factor, 1));
    return (count + step - 1) / step * step;
}

// What a file of several scans keeps while it is decoded: every coefficient of the image, in arrays of whole
// blocks of 64 two-byte values, each component's array a whole number of its sampling factors wide and tall.
// A file of one scan keeps none.
std::uint64_t CoefficientBytes(j_decompress_ptr info) {
    if (!jpeg_has_multiple_scans(info))
        return 0;
    constexpr std::uint64_t kBlockBytes = sizeof(JBLOCK);
    std::uint64_t bytes = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info& component = info->comp_info[c];
        bytes += RoundUpToMultiple(component.width_in_blocks, component.h_samp_factor) *
                 RoundUpToMultiple(component.height_in_blocks, component.v_samp_factor) * kBlockBytes;
    }
    return bytes;
}

// Counts the blocks of a scan that has just begun; false when the scans so far ask for more work than the
// budget of passes over the image.
bool CountScan(const jpeg_decompress_struct& info, JpegProgress& progress) {
    if (info.input_scan_number == progress.countedScan)
        return true;
    progress.countedScan = info.input_scan_number;
    for (int c = 0; c < info.comps_in_scan; ++c)
        progress.scannedBlocks += BlocksOf(*info.cur_comp_info[c]);
    return progress.scannedBlocks <= kMostFullPasses * ImageBlocks(info);
}

// Called by libjpeg before each step of its input (a marker run, a row of blocks of a scan) while it
// decodes: refuses a file whose scans ask for too much work before it decodes the first scan past the
// budget, and stops a read that is no longer wanted.
void WatchDecoding(j_common_ptr common) noexcept {
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (!CountScan(*info, *reinterpret_cast<JpegProgress*>(info->progress)))
        JumpWithOwnMessage(JpegErrorsOf(common).jump, kTooManyScansMessage);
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
    info.progress = &decompression.progress.library;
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
    progress.library.progress_monitor = WatchDecoding;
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
    TellJpegTruncation(decompression.errors);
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
        auto metadata = std::make_unique<ExifMetadata>();
        if (metadata->Load(exif.data(), exif.size()))
            Header().SetMetadata(std::move(metadata));
        else if (metadata->WasTooLarge())
            ReportTranslated(Status(), kImageReportWarning, kExifTooLargeToReadMessage);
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
    JpegDecompression& decompression = *m_decompression;
    jpeg_decompress_struct& info = decompression.info;
    // The decoder allocates a multi-scan file's coefficients as it starts: they are counted with the image.
    const std::uint64_t coefficientBytes = CoefficientBytes(&info);
    if (!CheckImageMemory(header.GetWidth(), header.GetHeight(), format, coefficientBytes))
        return kImageReportError;
    const J_COLOR_SPACE colourSpace = OutputColourSpace(format);
    // The decoder has what the limit leaves beside the decoded image alone: its buffers are gone before the
    // edits copy the image. libjpeg takes 0 for no limit at all, so it has at least a byte.
    const std::uint64_t left = GetOpenMemory().LeftForLibrary(header.GetWidth(), header.GetHeight(), format);
    const long memoryLimit = static_cast<long>(std::clamp<std::uint64_t>(left, 1, LONG_MAX));
    if (!CatchLibraryError(decompression.errors.jump,
                           [&] { StartDecompression(decompression, colourSpace, memoryLimit); })) {
        // The decoder's memory past what the limit leaves it is refused as the image's own would be.
        const LibraryErrorJump& jump = decompression.errors.jump;
        const int error = info.err->msg_code;
        if (!jump.stopped && !jump.ownMessage && (error == JERR_OUT_OF_MEMORY || error == JERR_NO_BACKING_STORE))
            return Report(kImageReportError,
                          GetOpenMemory()
                              .RefusalMessage(header.GetWidth(), header.GetHeight(), format, coefficientBytes)
                              .c_str());
        return ReportLibraryError(Status(), jump);
    }
    TellJpegTruncation(decompression.errors);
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
    if (!m_fillerRow.empty()) {
        std::copy(m_fillerRow.begin(), m_fillerRow.end(), row);
        return 0;
    }
    JpegDecompression& decompression = *m_decompression;
    if (!CatchLibraryError(decompression.errors.jump, [&] { ReadNextScanline(decompression.info, row); })) {
        const int code = ReportLibraryError(Status(), decompression.errors.jump);
        m_decompression.reset();
        return code;
    }
    TellJpegTruncation(decompression.errors);
    if (Header().GetPixelType() == kPixelFormatCMYK32)
        CmykValuesFromAdobeSamples(row, Header().GetWidth());
    KeepFillerRow(row);
    return 0;
}

void JpegReader::KeepFillerRow(const std::uint8_t* row) {
    jpeg_decompress_struct& info = m_decompression->info;
    const JpegErrorManager& errors = m_decompression->errors;
    // A file of several scans has all its data read before its first row; its rows are decoded as they come.
    if (!errors.dataEnded || jpeg_has_multiple_scans(&info))
        return;
    const std::uint64_t rowsPerIMCURow = std::uint64_t{static_cast<unsigned>(info.max_v_samp_factor)} * DCTSIZE;
    const std::uint64_t firstFillerRow =
        (std::uint64_t{errors.dataEndIMCURow} + kIMCURowsReachedAfterEnd) * rowsPerIMCURow;
    if (info.output_scanline > firstFillerRow)
        m_fillerRow.assign(row, row + m_rowBytes);
}

void JpegReader::Close() {
    m_decompression.reset();
    m_rowBytes = 0;
    m_fillerRow.clear();
}
