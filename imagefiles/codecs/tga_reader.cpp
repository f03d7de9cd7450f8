#include "imagefiles/codecs/tga_reader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "imagefiles/codecs/byte_order.h"
#include "imagefiles/codecs/chunked_input.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/codecs/tga_run_length.h"
#include "imagefiles/image_report.h"

namespace {

constexpr const char* kSeekFailureMessage = "File seek failure";

PixelFormat TrueColourFormat(unsigned depth, unsigned alphaBits) {
    switch (depth) {
        case 16:
            switch (alphaBits) {
                case 0: return kPixelFormatRGB555;
                case 1: return kPixelFormatARGB1555;
                case 4: return kPixelFormatARGB4444;
                default: return kPixelFormatNone;
            }
        case 24: return kPixelFormatRGB24;
        case 32: return alphaBits == 8 ? kPixelFormatARGB32 : kPixelFormatRGB32;
        default: return kPixelFormatNone;
    }
}

PixelFormat GreyFormat(unsigned depth, unsigned alphaBits) {
    switch (depth) {
        case 8: return kPixelFormatGrey8;
        case 16: return alphaBits != 0 ? kPixelFormatAlphaGrey8 : kPixelFormatGrey16;
        default: return kPixelFormatNone;
    }
}

// The format the image is delivered in; none for an image the reader refuses. An empty image has nothing
// to show.
PixelFormat ImageFormatOf(const TgaHeader& header) {
    if (header.width == 0 || header.height == 0)
        return kPixelFormatNone;
    switch (header.Kind()) {
        case kTgaColourMapped: return kPixelFormatRGB24;
        case kTgaTrueColour: return TrueColourFormat(header.pixelDepth, header.AlphaBits());
        case kTgaGrey: return GreyFormat(header.pixelDepth, header.AlphaBits());
        default: return kPixelFormatNone;
    }
}

void ReversePixels(std::uint8_t* row, std::size_t width, unsigned bytesPerPixel) {
    for (std::size_t left = 0, right = width - 1; left < right; ++left, --right)
        std::swap_ranges(row + left * bytesPerPixel, row + (left + 1) * bytesPerPixel, row + right * bytesPerPixel);
}

}  // namespace

int TgaReader::Fail(const char* text) const { return ReportTranslated(Status(), kImageReportError, text); }

bool TgaReader::SkipBytes(std::uint64_t count) { return SeekExactly(GetStream(), GetStream().Tell() + count); }

int TgaReader::ReadHeader(ReadHeaderMode mode) {
    m_pixels.reset();
    m_colourMap.clear();
    std::array<std::uint8_t, kTgaHeaderSize> bytes{};
    if (!ReadExactly(GetStream(), bytes.data(), bytes.size()))
        return Fail(kFileTruncatedMessage);
    m_fileHeader = TgaHeader::Parse(bytes);
    if (!m_fileHeader.IsPlausible())
        return Fail(kUnknownImageTypeMessage);
    if (mode == ReadHeaderMode::kProbe)
        return 0;
    if (!SkipBytes(m_fileHeader.idLength))
        return Fail(kSeekFailureMessage);
    const PixelFormat format = ImageFormatOf(m_fileHeader);
    if (format == kPixelFormatNone)
        return Fail(kUnknownImageTypeMessage);
    if (const int code = ReadColourMap(); code < 0)
        return code;
    // TGA carries no resolution.
    SetHeaderInfo(m_fileHeader.width, m_fileHeader.height, format, ImageHeader::kDefaultResolution,
                  ImageHeader::kDefaultResolution);
    return mode == ReadHeaderMode::kOpen ? DecodePixels() : 0;
}

int TgaReader::ReadColourMap() {
    const bool mapped = m_fileHeader.Kind() == kTgaColourMapped;
    if (!m_fileHeader.HasColourMap())
        return mapped ? Fail(kUnknownImageTypeMessage) : 0;
    const std::size_t entryBytes = m_fileHeader.MapEntryBytes();
    const std::size_t mapBytes = std::size_t{m_fileHeader.mapLength} * entryBytes;
    if (!mapped)
        return SkipBytes(mapBytes) ? 0 : Fail(kSeekFailureMessage);
    const bool entrySizeKnown = m_fileHeader.mapEntryBits == 24 || m_fileHeader.mapEntryBits == 32;
    if (!entrySizeKnown || m_fileHeader.mapLength == 0)
        return Fail(kUnknownImageTypeMessage);
    std::vector<std::uint8_t> map(mapBytes);
    if (!ReadExactly(GetStream(), map.data(), map.size()))
        return Fail(kFileTruncatedMessage);
    // A map may be larger than one index byte reaches: 16-bit pixels index all of it.
    const std::size_t first = m_fileHeader.mapFirstIndex;
    m_colourMap.assign(std::max(kColourMapEntries, first + m_fileHeader.mapLength), ColourMapEntry{});
    for (std::size_t i = 0; i < m_fileHeader.mapLength; ++i)
        std::copy_n(&map[i * entryBytes], entryBytes, m_colourMap[first + i].begin());
    return 0;
}

const TgaReader::ColourMapEntry& TgaReader::MapEntryOf(const std::uint8_t* storedPixel) const {
    static constexpr ColourMapEntry kNoEntry{};
    const std::size_t index = m_fileHeader.BytesPerPixel() == 2 ? LoadLittle16(storedPixel) : storedPixel[0];
    return index < m_colourMap.size() ? m_colourMap[index] : kNoEntry;
}

int TgaReader::DecodePixels() {
    const std::uint32_t width = m_fileHeader.width;
    const std::uint32_t height = m_fileHeader.height;
    if (!CheckImageMemory(width, height, Header().GetPixelType()))
        return kImageReportError;
    const unsigned storedBytes = m_fileHeader.BytesPerPixel();
    const std::uint64_t pixelCount = std::uint64_t{width} * height;
    // A file far too short for its pixels is refused before the image is allocated.
    const std::uint64_t fewestDataBytes = m_fileHeader.IsRunLength()
                                              ? TgaRunLengthDecoder::MinimumEncodedBytes(pixelCount, storedBytes)
                                              : pixelCount * storedBytes;
    if (BytesLeft(GetStream()) < fewestDataBytes)
        return Fail(kFileTruncatedMessage);
    const std::size_t rowBytes = Header().GetBytesPerRow();
    m_pixels.reset(static_cast<std::uint8_t*>(MemAllocZeroed(rowBytes * height)));
    if (!m_pixels)
        return kImageReportError;
    std::vector<std::uint8_t> stored(std::size_t{width} * storedBytes);
    std::optional<TgaRunLengthDecoder> runLength;
    if (m_fileHeader.IsRunLength())
        runLength.emplace(storedBytes);
    ChunkedInput input(GetStream());
    for (std::uint32_t s = 0; s < height; ++s) {
        const bool read =
            runLength ? runLength->ReadPixels(input, stored.data(), width) : input.Read(stored.data(), stored.size());
        if (!read) {
            m_pixels.reset();
            return Fail(kFileTruncatedMessage);
        }
        const std::uint32_t y = m_fileHeader.IsTopDown() ? s : height - 1 - s;
        PlaceRow(stored.data(), m_pixels.get() + std::size_t{y} * rowBytes);
    }
    return 0;
}

void TgaReader::PlaceRow(const std::uint8_t* stored, std::uint8_t* out) const {
    const std::size_t width = m_fileHeader.width;
    unsigned outBytes = m_fileHeader.BytesPerPixel();
    if (m_fileHeader.Kind() == kTgaColourMapped) {
        // Bytes 0..2 of an entry (blue, green, red) are the stored form of a format 20 pixel.
        const unsigned storedBytes = outBytes;
        outBytes = 3;
        for (std::size_t x = 0; x < width; ++x)
            std::copy_n(MapEntryOf(stored + x * storedBytes).begin(), outBytes, out + x * outBytes);
    } else {
        std::copy_n(stored, width * outBytes, out);
        SwapLittleEndianPixels(out, width, outBytes);
    }
    if (m_fileHeader.IsRightToLeft())
        ReversePixels(out, width, outBytes);
}

int TgaReader::ReadLine(ImageLine& line) {
    const std::size_t rowBytes = Header().GetBytesPerRow();
    if (!m_pixels || line.GetByteCount() != rowBytes || !line.GetData())
        return kImageReportError;
    std::copy_n(m_pixels.get() + std::size_t{GetRow()} * rowBytes, rowBytes, line.GetData());
    return 0;
}
