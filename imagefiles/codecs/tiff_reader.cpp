#include "imagefiles/codecs/tiff_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/codecs/resolution_fallback.h"
#include "imagefiles/codecs/tiff_directory_values.h"
#include "imagefiles/codecs/tiff_exif.h"
#include "imagefiles/codecs/tiff_file_layout.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"

namespace {

constexpr const char* kIccProfileName = "ICC Profile";
constexpr std::uint16_t kClassicVersion = 42;
constexpr std::uint16_t kBigTiffVersion = 43;
constexpr double kCentimetresPerInch = 2.54;
// How many strips or tiles are checked between two questions whether the read is to stop.
constexpr std::uint32_t kChunksPerStopQuestion = 4096;

// The fields that decide how a file's samples are read.
struct SampleFields {
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t extraSamples = 0;
    std::uint16_t firstExtraType = EXTRASAMPLE_UNSPECIFIED;
    std::uint16_t photometric = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t compression = COMPRESSION_NONE;

    std::uint16_t ColourSamples() const { return static_cast<std::uint16_t>(samplesPerPixel - extraSamples); }
    bool IsGrey() const { return photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK; }
    bool IsUnsigned() const { return sampleFormat == SAMPLEFORMAT_UINT; }
};

SampleFields ReadSampleFields(TIFF* tiff) {
    SampleFields fields;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &fields.samplesPerPixel);
    std::uint16_t* extraTypes = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &fields.extraSamples, &extraTypes) && fields.extraSamples > 0 &&
        extraTypes)
        fields.firstExtraType = extraTypes[0];
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &fields.photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &fields.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &fields.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &fields.compression);
    return fields;
}

// Grey of one colour sample: 1-bit only without extra samples; 8 and 16 bits unsigned, with alpha when
// exactly one extra sample follows; 32 bits unsigned or floating point, without extra samples.
PixelFormat GreyFormat(const SampleFields& fields) {
    const bool alpha = fields.extraSamples == 1;
    switch (fields.bitsPerSample) {
        case 1: return fields.samplesPerPixel == 1 ? kPixelFormatGrey1 : kPixelFormatNone;
        case 8: return !fields.IsUnsigned() ? kPixelFormatNone : alpha ? kPixelFormatAlphaGrey8 : kPixelFormatGrey8;
        case 16: return !fields.IsUnsigned() ? kPixelFormatNone : alpha ? kPixelFormatAlphaGrey16 : kPixelFormatGrey16;
        case 32: {
            const bool readable = fields.IsUnsigned() || fields.sampleFormat == SAMPLEFORMAT_IEEEFP;
            return readable && fields.extraSamples == 0 ? kPixelFormatGrey16 : kPixelFormatNone;
        }
        default: return kPixelFormatNone;
    }
}

// The format whose rows the layout's samples give directly; none for the layouts left to libtiff's RGBA
// interface. An RGB file of four colour samples without extra samples takes the fourth as alpha.
PixelFormat DirectFormat(const SampleFields& fields) {
    if (fields.extraSamples >= fields.samplesPerPixel)
        return kPixelFormatNone;
    const std::uint16_t colours = fields.ColourSamples();
    if (colours == 1 && fields.IsGrey())
        return GreyFormat(fields);
    const bool wide = fields.bitsPerSample == 16;
    if (!fields.IsUnsigned() || fields.compression == COMPRESSION_JPEG || (fields.bitsPerSample != 8 && !wide))
        return kPixelFormatNone;
    if (colours == 4 && fields.photometric == PHOTOMETRIC_SEPARATED)
        return wide ? kPixelFormatCMYK64 : kPixelFormatCMYK32;
    if ((colours == 3 || colours == 4) && fields.photometric == PHOTOMETRIC_RGB) {
        const bool alpha = fields.extraSamples == 1 || (colours == 4 && fields.extraSamples == 0);
        return alpha ? (wide ? kPixelFormatARGB64 : kPixelFormatARGB32)
                     : (wide ? kPixelFormatBGR48 : kPixelFormatBGR24);
    }
    return kPixelFormatNone;
}

TiffRowSource RowSourceOf(const SampleFields& fields) {
    return TiffRowSource{
        fields.samplesPerPixel, fields.bitsPerSample,
        fields.sampleFormat == SAMPLEFORMAT_IEEEFP ? TiffSampleKind::kFloat : TiffSampleKind::kUnsigned,
        fields.photometric == PHOTOMETRIC_MINISWHITE,
        fields.extraSamples > 0 && fields.firstExtraType == EXTRASAMPLE_ASSOCALPHA};
}

// The resolution in dots per inch: centimetre and inch units are understood, anything else (or a missing
// resolution) is 96 x 96; a missing direction takes the other's value.
std::pair<double, double> ReadResolution(TIFF* tiff) {
    constexpr std::pair kDefault{ImageHeader::kDefaultResolution, ImageHeader::kDefaultResolution};
    float x = 0;
    float y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y))
        return kDefault;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER)
        return kDefault;
    const double scale = unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 1.0;
    return CompleteResolution(x * scale, y * scale);
}

// Whether every strip or tile lies in the file after its header. libtiff takes the data of a chunk that
// the file does not record from offset 0; a short file could then claim an image of any size and be read
// from its own header.
// A file may list billions of them; the check asks the thread's read-stop question as it goes.
enum class ChunkCheck : std::uint8_t { kInside, kOutside, kStopped };
ChunkCheck CheckChunksLieInFile(TIFF* tiff, std::uint64_t fileSize) {
    const std::uint64_t headerBytes = TIFFIsBigTIFF(tiff) ? 16 : 8;
    const std::uint32_t chunks = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    for (std::uint32_t chunk = 0; chunk < chunks; ++chunk) {
        if (chunk % kChunksPerStopQuestion == 0 && ReadStopRequested())
            return ChunkCheck::kStopped;
        const std::uint64_t offset = TIFFGetStrileOffset(tiff, chunk);
        const std::uint64_t bytes = TIFFGetStrileByteCount(tiff, chunk);
        if (offset < headerBytes || offset > fileSize || bytes > fileSize - offset)
            return ChunkCheck::kOutside;
    }
    return ChunkCheck::kInside;
}

}  // namespace

int TiffReader::Fail(const char* text) const { return ReportTranslated(Status(), kImageReportError, text); }

int TiffReader::FailWithLibraryError() {
    if (m_libraryError.empty())
        return kImageReportError;
    const std::string text = std::move(m_libraryError);
    m_libraryError.clear();
    return Report(kImageReportError, text.c_str());
}

int TiffReader::ReadHeader(ReadHeaderMode mode) {
    if (const int code = CheckSignature(); code < 0)
        return code;
    if (mode == ReadHeaderMode::kProbe)
        return 0;
    if (const int code = CheckFirstDirectory(); code < 0)
        return code;
    Close();
    const TiffDirectoryValues directory = MeasureFirstDirectory(GetStream());
    if (const int code = CheckDirectoryValues(directory); code < 0)
        return code;
    m_directoryBytes = directory.HeldBytes();
    m_libraryError.clear();
    m_tiff = OpenTiff(Status(), TiffAccess::kRead, &m_libraryError);
    if (!m_tiff)
        return FailWithLibraryError();
    // What libtiff let pass while opening is no reason for a later failure.
    m_libraryError.clear();
    if (const int code = ReadImageHeader(); code < 0)
        return code;
    // A header read on its own keeps libtiff's directory for the rows that may follow (OpenAfterHeader): it
    // can be large, and is read once.
    return mode == ReadHeaderMode::kOpen ? PrepareRows() : 0;
}

bool TiffReader::KeptOpenAfterHeader() const { return m_tiff != nullptr; }

int TiffReader::OpenAfterHeader() { return PrepareRows(); }

int TiffReader::CheckSignature() {
    std::array<std::uint8_t, 2> order{};
    std::array<std::uint8_t, 2> version{};
    if (!ReadExactly(GetStream(), order.data(), order.size()))
        return Fail(kFileTruncatedMessage);
    if (order[0] != order[1] || (order[0] != 'I' && order[0] != 'M'))
        return Fail(kUnknownHeaderMessage);
    if (!ReadExactly(GetStream(), version.data(), version.size()))
        return Fail(kFileTruncatedMessage);
    const bool bigEndian = order[0] == 'M';
    const auto number =
        static_cast<std::uint16_t>(bigEndian ? version[0] << 8 | version[1] : version[1] << 8 | version[0]);
    if (number != kClassicVersion && number != kBigTiffVersion)
        return Fail(kUnknownHeaderMessage);
    return 0;
}

// libtiff reads every value of the directory as it opens the file, before the image is known: they must fit
// the limit before it reads them, and tags that hold more than any image file needs are refused as such
// whatever the limit. The chunk tables grow with the image and are bounded by the limit alone.
int TiffReader::CheckDirectoryValues(const TiffDirectoryValues& directory) const {
    if (directory.bytes > GetLargestDirectoryValues())
        return Fail(kTooMuchTagDataMessage);
    if (directory.PeakBytes() > GetImageMemoryLimit())
        return Report(kImageReportError,
                      OutOfMemoryMessageFor(directory.PeakBytes(), directory.width, directory.height).c_str());
    return 0;
}

// libtiff refuses a file whose first directory lies at offset 0 without a word; such a file holds no image.
int TiffReader::CheckFirstDirectory() {
    // The signature is known good: a header that does not read is cut short.
    TiffFileLayout file(GetStream());
    if (!file.ReadHeader())
        return Fail(kFileTruncatedMessage);
    return file.FirstDirectory() == 0 ? Fail(kUnknownHeaderMessage) : 0;
}

int TiffReader::ReadImageHeader() {
    TIFF* tiff = m_tiff.get();
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (!ReadAttachments())
        return kImageReportError;
    const auto [xResolution, yResolution] = ReadResolution(tiff);
    const PixelFormat format = ChooseRowPath();
    if (format == kPixelFormatNone || width == 0 || height == 0)
        return Fail(kUnknownImageTypeMessage);
    TiffExif exif = ReadTiffExif(GetStream());
    if (exif.tooLarge)
        ReportTranslated(Status(), kImageReportWarning, kExifTooLargeToReadMessage);
    if (exif.metadata)
        Header().SetMetadata(std::move(exif.metadata));
    SetHeaderInfo(width, height, format, xResolution, yResolution);
    return 0;
}

bool TiffReader::ReadAttachments() {
    std::uint32_t size = 0;
    void* data = nullptr;
    if (TIFFGetField(m_tiff.get(), TIFFTAG_PHOTOSHOP, &size, &data))
        Header().SetPhotoshopResources(data, size);
    if (TIFFGetField(m_tiff.get(), TIFFTAG_ICCPROFILE, &size, &data))
        return Header().SetIccProfile(data, size, kIccProfileName);
    return true;
}

PixelFormat TiffReader::ChooseRowPath() {
    const SampleFields fields = ReadSampleFields(m_tiff.get());
    m_photometric = fields.photometric;
    m_bitsPerSample = fields.bitsPerSample;
    m_wholeRgba = false;
    PixelFormat format = DirectFormat(fields);
    if (format != kPixelFormatNone && format != kPixelFormatGrey1) {
        m_rowReader = TiffRowReader::For(*TiffLayoutOf(format), RowSourceOf(fields));
        if (!m_rowReader)
            format = kPixelFormatNone;
    }
    if (format != kPixelFormatNone)
        return format;
    std::array<char, 1024> why{};
    if (fields.bitsPerSample >= 16 || !TIFFRGBAImageOK(m_tiff.get(), why.data()))
        return kPixelFormatNone;
    m_wholeRgba = true;
    return kPixelFormatBGR24;
}

int TiffReader::PrepareRows() {
    // What libtiff let pass while the header was read is no reason for a failure of the rows.
    m_libraryError.clear();
    const std::uint32_t width = Header().GetWidth();
    const std::uint32_t height = Header().GetHeight();
    TIFF* tiff = m_tiff.get();
    const bool banded = !m_wholeRgba && TiffBandReader::IsNeededFor(tiff);
    const auto geometry = banded ? TiffBandReader::GeometryOf(tiff) : std::nullopt;
    const std::uint64_t readerBytes = ReaderBytes(geometry).value_or(std::numeric_limits<std::uint64_t>::max());
    if (!CheckImageMemory(width, height, Header().GetPixelType(), readerBytes))
        return kImageReportError;
    switch (CheckChunksLieInFile(tiff, GetStream().Size())) {
        case ChunkCheck::kOutside: return Fail(kFileTruncatedMessage);
        case ChunkCheck::kStopped: return kImageReportError;
        case ChunkCheck::kInside: break;
    }
    if (m_wholeRgba)
        return PrepareWholeRgba(readerBytes);
    if (banded) {
        if (!geometry)
            return Fail(kUnknownImageTypeMessage);
        m_bands = TiffBandReader::Create(tiff, *geometry);
        return m_bands ? 0 : RefuseMemory(readerBytes);
    }
    std::uint16_t samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    // The row reader takes every sample of the row from the scanline.
    const std::uint64_t scanlineBytes = TIFFScanlineSize64(tiff);
    if (scanlineBytes < BytesForPixels(std::uint32_t{samplesPerPixel} * m_bitsPerSample, width))
        return Fail(kUnknownImageTypeMessage);
    if (scanlineBytes <= GetImageMemoryLimit())
        m_scanline.reset(new (std::nothrow) std::uint8_t[scanlineBytes]);
    if (!m_scanline)
        return Report(kImageReportError, OutOfMemoryMessage(width, height, Header().GetPixelType()).c_str());
    return 0;
}

std::optional<std::uint64_t> TiffReader::ReaderBytes(const std::optional<TiffBandReader::Geometry>& geometry) const {
    const std::uint32_t width = GetHeader()->GetWidth();
    const std::uint32_t height = GetHeader()->GetHeight();
    // libtiff's RGBA image is held whole beside the caller's copy.
    const auto buffers = m_wholeRgba ? CheckedMultiply(width, height, sizeof(std::uint32_t))
                         : geometry  ? TiffBandReader::BufferBytes(*geometry)
                                     : std::optional<std::uint64_t>(0);
    return buffers ? CheckedAdd(*buffers, m_directoryBytes) : std::nullopt;
}

int TiffReader::RefuseMemory(std::uint64_t readerBytes) const {
    const ImageHeader& header = *GetHeader();
    return Report(kImageReportError,
                  GetOpenMemory()
                      .RefusalMessage(header.GetWidth(), header.GetHeight(), header.GetPixelType(), readerBytes)
                      .c_str());
}

int TiffReader::PrepareWholeRgba(std::uint64_t readerBytes) {
    const std::uint32_t width = Header().GetWidth();
    const std::uint32_t height = Header().GetHeight();
    const auto bytes = CheckedMultiply(width, height, sizeof(std::uint32_t));
    m_rgba.reset(bytes ? static_cast<std::uint32_t*>(MemAlloc(*bytes)) : nullptr);
    if (!m_rgba)
        return RefuseMemory(readerBytes);
    if (TIFFReadRGBAImage(m_tiff.get(), width, height, m_rgba.get(), 1) != 1) {
        m_rgba.reset();
        return FailWithLibraryError();
    }
    return 0;
}

int TiffReader::ReadLine(ImageLine& line) {
    std::uint8_t* pixels = line.GetData();
    if (m_failed || !pixels)
        return kImageReportError;
    const std::uint32_t row = GetRow();
    if (m_rgba) {
        CopyRgbaRow(row, pixels);
        return 0;
    }
    const std::uint8_t* samples = SamplesOfRow(row);
    if (!samples) {
        m_failed = true;
        return FailWithLibraryError();
    }
    if (m_rowReader) {
        m_rowReader->Read(samples, pixels, Header().GetWidth());
        return 0;
    }
    // 1-bit grey: the file holds the first pixel in the highest bit.
    const std::size_t bytes = line.GetByteCount();
    std::memcpy(pixels, samples, bytes);
    ReorderPackedPixels(pixels, bytes, 1, m_photometric == PHOTOMETRIC_MINISWHITE);
    return 0;
}

const std::uint8_t* TiffReader::SamplesOfRow(std::uint32_t row) {
    if (m_bands)
        return m_bands->Row(row);
    if (!m_scanline || TIFFReadScanline(m_tiff.get(), m_scanline.get(), row, 0) < 0)
        return nullptr;
    return m_scanline.get();
}

void TiffReader::CopyRgbaRow(std::uint32_t row, std::uint8_t* pixels) {
    // libtiff's RGBA image lies bottom-up, red in the lowest byte of each value.
    const std::uint32_t width = Header().GetWidth();
    const std::uint32_t* source = m_rgba.get() + std::size_t{Header().GetHeight() - 1 - row} * width;
    for (std::uint32_t x = 0; x < width; ++x, pixels += 3) {
        pixels[0] = static_cast<std::uint8_t>(TIFFGetR(source[x]));
        pixels[1] = static_cast<std::uint8_t>(TIFFGetG(source[x]));
        pixels[2] = static_cast<std::uint8_t>(TIFFGetB(source[x]));
    }
}

void TiffReader::Close() {
    m_tiff.reset();
    m_rgba.reset();
    m_scanline.reset();
    m_bands.reset();
    m_rowReader.reset();
    m_wholeRgba = false;
    m_failed = false;
}
