#include "imagefiles/codecs/png_writer.h"

#include <algorithm>
#include <array>
#include <span>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/png_row_filter.h"
#include "imagefiles/image_report.h"

namespace {

// libpng leaves out, with a warning of its own, a profile it finds unsound or of other colours than the image's.
constexpr const char* kProfileLeftOutMessage = "The ICC profile does not suit the image's colours and was not saved";

// Fastest compression: saving speed matters more here than the file's size.
constexpr int kCompressionLevel = 1;

constexpr std::array<PixelFormat, 10> kStoredTypes{
    kPixelFormatGrey1, kPixelFormatGrey2, kPixelFormatGrey4,  kPixelFormatGrey8, kPixelFormatGrey16,
    kPixelFormatBGR24, kPixelFormatRGB24, kPixelFormatARGB32, kPixelFormatRGB48, kPixelFormatARGB64,
};

// What goes into the file before its rows. Handed to a library step, so plain values only.
struct PngFileHeader {
    png_uint_32 width;
    png_uint_32 height;
    PngWriteLayout layout;
    PixelFormat format;
    const char* iccName;  // null when there is no profile
    const std::uint8_t* iccData;
    png_uint_32 iccSize;
    png_uint_32 xPixelsPerMetre;
    png_uint_32 yPixelsPerMetre;
};

void WriteToStream(png_structp png, png_bytep data, std::size_t length) noexcept {
    auto& output = *static_cast<PngOutput*>(png_get_io_ptr(png));
    if (output.stream->Write(data, length) != length) {
        output.failed = true;
        png_error(png, "Write Error");
    }
}

// The stream is flushed once, when the writer ends. (Without a callback of its own libpng would take the
// stream for a C FILE.)
void FlushNothing(png_structp) noexcept {}

png_uint_32 PixelsPerMetre(double dotsPerInch) {
    const double perMetre = 0.5 + dotsPerInch * 100 / 2.54;
    return static_cast<png_uint_32>(std::clamp(perMetre, 0.0, static_cast<double>(PNG_UINT_31_MAX)));
}

// Library step: the file's signature and the chunks before the pixels.
void WriteFileHeader(const PngStructs& structs, PngOutput& output, const PngFileHeader& header) {
    png_structp png = structs.Png();
    png_infop info = structs.Info();
    // A profile libpng finds unsound, or of another colour space than the pixels, becomes a warning and is
    // left out instead of failing the save.
    png_set_benign_errors(png, 1);
    png_set_write_fn(png, &output, WriteToStream, FlushNothing);
    png_set_IHDR(png, info, header.width, header.height, header.layout.bitDepth, header.layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (header.iccName)
        png_set_iCCP(png, info, header.iccName, PNG_COMPRESSION_TYPE_BASE, header.iccData, header.iccSize);
    png_set_pHYs(png, info, header.xPixelsPerMetre, header.yPixelsPerMetre, PNG_RESOLUTION_METER);
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    SetPngSampleOrder(png, header.format);
}

// Library step: one row with the filter given (0: libpng chooses), and after the last one the file's end.
void WriteRowAndEnd(png_structp png, const std::uint8_t* row, int filter, bool last) {
    if (filter != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_write_row(png, row);
    if (last)
        png_write_end(png, nullptr);
}

// Library step: the image data's chunks completed so far (all but the last of them kChunkBytes long), and after
// the last one the file's end; or, where zlib failed, the error.
void WriteImageDataChunks(png_structp png, const unsigned char* data, std::size_t size, bool compressed, bool last) {
    if (!compressed)
        png_error(png, "zlib could not compress the image data");
    for (std::size_t at = 0; at < size; at += PngImageDataWriter::kChunkBytes)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), data + at,
                        std::min(PngImageDataWriter::kChunkBytes, size - at));
    if (last)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}

}  // namespace

std::span<const PixelFormat> PngWriter::GetPixelTypes() const { return kStoredTypes; }

std::uint64_t PngWriter::GetLargestPixelBytes(const ImageHeader& header) const {
    // Each row has its filter byte. zlib's bound for any of its settings (deflateBound without its state),
    // with the stream's header and check value; then the length, type and CRC of every chunk.
    const std::uint64_t filtered = (header.GetBytesPerRow() + 1) * header.GetHeight();
    const std::uint64_t deflated = filtered + (filtered + 7) / 8 + (filtered + 63) / 64 + 5 + 6;
    constexpr std::uint64_t kChunkOverhead = 12;
    return deflated + (deflated / PngImageDataWriter::kChunkBytes + 1) * kChunkOverhead;
}

int PngWriter::ReportStepFailure() const {
    if (m_output.failed)
        return ReportTranslated(Status(), kImageReportError, kWriteErrorMessage);
    return ReportLibraryError(Status(), m_errors.jump);
}

int PngWriter::BeginImage() {
    const ImageHeader& image = Header();
    const auto layout = PngWriteLayoutOf(image.GetPixelType());
    if (!layout)
        return kImageReportError;
    m_complete = false;
    m_output = {&GetStream(), false};
    m_structs = std::make_unique<PngStructs>(PngStructs::Direction::kWrite, m_errors);
    if (!m_structs->IsValid())
        return kImageReportError;
    const Str iccName = image.GetIccName();
    const PngFileHeader header{image.GetWidth(),
                               image.GetHeight(),
                               *layout,
                               image.GetPixelType(),
                               image.GetIccData() ? iccName.c_str() : nullptr,
                               image.GetIccData(),
                               image.GetIccSize(),
                               PixelsPerMetre(image.GetXResolution()),
                               PixelsPerMetre(image.GetYResolution())};
    if (!CatchLibraryError(m_errors.jump, [&] { WriteFileHeader(*m_structs, m_output, header); }))
        return ReportStepFailure();
    if (header.iccName && !png_get_valid(m_structs->Png(), m_structs->Info(), PNG_INFO_iCCP))
        ReportTranslated(Status(), kImageReportWarning, kProfileLeftOutMessage);
    // libpng tries all five filters on every row of 8 bits a sample or more, but of the first row and of
    // images one pixel high or wide only some; those rows keep its own choice.
    const bool tried = layout->bitDepth >= 8 && image.GetWidth() > 1 && image.GetHeight() > 1;
    m_filteredPixelBytes = tried ? PixelFormatBits(image.GetPixelType()) / 8 : 0;
    m_filteredRowBytes = m_filteredPixelBytes * image.GetWidth();
    m_previousRow.clear();
    m_imageData.reset();
    if (PngImageDataWriter::Serves(image.GetPixelType(), image.GetWidth(), image.GetHeight())) {
        m_imageData = std::make_unique<PngImageDataWriter>(image.GetPixelType(), image.GetWidth(), image.GetHeight(),
                                                           kCompressionLevel);
        // Without zlib's memory or a thread the rows go through libpng, which reports what it cannot do.
        if (!m_imageData->Start())
            m_imageData.reset();
    }
    return 0;
}

int PngWriter::ChooseFilter(const ImageLine& line) {
    if (m_filteredPixelBytes == 0)
        return 0;
    // The first row is libpng's own: filters that read the row above may be chosen only once libpng keeps
    // it, which it does when it starts with all five.
    const unsigned char* row = line.GetData();
    const int filter = m_previousRow.empty()
                           ? 0
                           : ChoosePngRowFilter(row, m_previousRow.data(), m_filteredRowBytes, m_filteredPixelBytes);
    m_previousRow.assign(row, row + m_filteredRowBytes);
    return filter;
}

int PngWriter::WriteImageDataLine(const ImageLine& line) {
    const bool last = IsLastRow();
    const bool compressed = m_imageData->AddRow(line.GetData(), last);
    const std::span<const unsigned char> chunks = m_imageData->TakeChunks();
    if (!CatchLibraryError(m_errors.jump, [&] {
            WriteImageDataChunks(m_structs->Png(), chunks.data(), chunks.size(), compressed, last);
        })) {
        m_structs.reset();
        return ReportStepFailure();
    }
    m_complete = last;
    return 0;
}

int PngWriter::WriteLine(const ImageLine& line) {
    if (!m_structs || !line.GetData())
        return kImageReportError;
    if (m_imageData)
        return WriteImageDataLine(line);
    const bool last = IsLastRow();
    const int filter = ChooseFilter(line);
    if (!CatchLibraryError(m_errors.jump, [&] { WriteRowAndEnd(m_structs->Png(), line.GetData(), filter, last); })) {
        m_structs.reset();
        return ReportStepFailure();
    }
    m_complete = last;
    return 0;
}

int PngWriter::EndImage() {
    m_structs.reset();
    m_imageData.reset();
    return m_complete ? 0 : kImageReportError;
}
