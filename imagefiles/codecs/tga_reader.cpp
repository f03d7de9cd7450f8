/*
 * Reads TGA images row by row in any stored row order. ReadHeader checks the header, skips the ID
 * field, and reads or skips the colour map; when opening, PrepareRows checks the file's length and
 * memory, and for run-length files it records where each stored row starts. ReadLine maps a
 * requested row to its stored row, gets its bytes through a read window, decodes them if needed,
 * and PlaceRow converts them to the delivered format.
 */
#include "imagefiles/codecs/tga_reader.h"

#include <algorithm>
#include <new>
#include <vector>

#include "imagefiles/codecs/byte_order.h"
#include "imagefiles/codecs/chunked_input.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/codecs/tga_run_length.h"
#include "imagefiles/image_report.h"

namespace {

constexpr const char* kSeekFailureMessage = "File seek failure";
// How much of the file one read brings in: rows of a few bytes take a read each window, not each row.
constexpr std::uint64_t kWindowBytes = std::uint64_t{64} << 10;

// At 16 bits the alpha bits pick the format (0, 1 or 4), and 8 is refused; at 32 bits, anything
// but exactly 8 alpha bits reads as RGB32.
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

// 16-bit grey with any alpha bits reads as 8 bits of grey plus 8 of alpha, and otherwise as one
// 16-bit sample.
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
        // Mapped pixels are delivered as their 24-bit map entries, whatever the index size.
        case kTgaColourMapped: return kPixelFormatRGB24;
        case kTgaTrueColour: return TrueColourFormat(header.pixelDepth, header.AlphaBits());
        case kTgaGrey: return GreyFormat(header.pixelDepth, header.AlphaBits());
        default: return kPixelFormatNone;
    }
}

// One stored row's packets, read as the decoder reads the file.
class RowPackets {
public:
    RowPackets(const std::uint8_t* bytes, std::size_t count) : m_next(bytes), m_end(bytes + count) {}

    // If fewer than count bytes are left, nothing is copied and the result is false, so a decoder
    // that runs past its row fails instead of reading the next row.
    bool Read(void* out, std::size_t count) {
        if (count > static_cast<std::size_t>(m_end - m_next))
            return false;
        std::copy_n(m_next, count, static_cast<std::uint8_t*>(out));
        m_next += count;
        return true;
    }

private:
    const std::uint8_t* m_next;
    const std::uint8_t* m_end;
};

// The width is at least one here, because ReadLine needs prepared rows, and empty images are
// refused before that.
void ReversePixels(std::uint8_t* row, std::size_t width, unsigned bytesPerPixel) {
    for (std::size_t left = 0, right = width - 1; left < right; ++left, --right)
        std::swap_ranges(row + left * bytesPerPixel, row + (left + 1) * bytesPerPixel, row + right * bytesPerPixel);
}

}  // namespace

int TgaReader::Fail(const char* text) const { return ReportTranslated(Status(), kImageReportError, text); }

bool TgaReader::SkipBytes(std::uint64_t count) { return SeekExactly(GetStream(), GetStream().Tell() + count); }

// Close runs first, so nothing of a previous image survives a failure. A probe stops after the
// plausibility check, and only kOpen goes on to prepare rows.
int TgaReader::ReadHeader(ReadHeaderMode mode) {
    Close();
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
    return mode == ReadHeaderMode::kOpen ? PrepareRows() : 0;
}

// A map on an image that is not colour-mapped is skipped. A colour-mapped image with no map, an
// empty map, or entries other than 24 or 32 bits is refused.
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
    // Entries go to their stored indices starting at mapFirstIndex, and unfilled ones stay
    // default; a first index of 250 with 20 entries gives max(kColourMapEntries, 270) entries.
    m_colourMap.assign(std::max(kColourMapEntries, first + m_fileHeader.mapLength), ColourMapEntry{});
    for (std::size_t i = 0; i < m_fileHeader.mapLength; ++i)
        std::copy_n(&map[i * entryBytes], entryBytes, m_colourMap[first + i].begin());
    return 0;
}

const TgaReader::ColourMapEntry& TgaReader::MapEntryOf(const std::uint8_t* storedPixel) const {
    static constexpr ColourMapEntry kNoEntry{};
    // Two-byte pixels are little-endian indices, and other pixels use their first byte; an index
    // past the table yields a default entry instead of failing.
    const std::size_t index = m_fileHeader.BytesPerPixel() == 2 ? LoadLittle16(storedPixel) : storedPixel[0];
    return index < m_colourMap.size() ? m_colourMap[index] : kNoEntry;
}

int TgaReader::PrepareRows() {
    const std::uint32_t width = m_fileHeader.width;
    const std::uint32_t height = m_fileHeader.height;
    const bool runLength = m_fileHeader.IsRunLength();
    const unsigned storedBytes = m_fileHeader.BytesPerPixel();
    const std::uint64_t pixelCount = std::uint64_t{width} * height;
    // A file far too short for its pixels is refused before anything else.
    const std::uint64_t fewestDataBytes =
        runLength ? TgaRunLengthDecoder::MinimumEncodedBytes(pixelCount, storedBytes) : pixelCount * storedBytes;
    if (BytesLeft(GetStream()) < fewestDataBytes)
        return Fail(kFileTruncatedMessage);
    // The run-length table has height + 1 entries, so a height of 100 counts 101.
    const std::uint64_t rowStartBytes = runLength ? (std::uint64_t{height} + 1) * sizeof(RowStart) : 0;
    if (!CheckImageMemory(width, height, Header().GetPixelType(), rowStartBytes))
        return kImageReportError;
    // The offsets that StoredRowSpan gives are relative to this position.
    m_dataStart = GetStream().Tell();
    m_storedRowBytes = std::size_t{width} * storedBytes;
    if (!runLength)
        return 0;
    m_stored.resize(m_storedRowBytes);
    return FindRowStarts();
}

// Decodes every row once without output. Each entry keeps the offset into the pixel data and a
// copy of the decoder, so decoding can restart at any row in the same state. The extra final entry
// means row s always spans entries s and s + 1.
int TgaReader::FindRowStarts() {
    const std::uint32_t height = m_fileHeader.height;
    try {
        m_rowStarts.reserve(std::size_t{height} + 1);
    } catch (const std::bad_alloc&) {
        // The system may refuse what the limit allowed: told as the limit's refusals are.
        return ReportNoMemory((std::uint64_t{height} + 1) * sizeof(RowStart), m_fileHeader.width, height);
    }
    TgaRunLengthDecoder decoder(m_fileHeader.BytesPerPixel());
    ChunkedInput input(GetStream());
    for (std::uint32_t s = 0; s < height; ++s) {
        m_rowStarts.push_back({input.Taken(), decoder});
        if (!decoder.ReadPixels(input, nullptr, m_fileHeader.width))
            return Fail(kFileTruncatedMessage);
    }
    m_rowStarts.push_back({input.Taken(), decoder});
    return 0;
}

// Uncompressed rows are all m_storedRowBytes long: with 100 pixels of 3 bytes, row 2 spans 600 to
// 900.
std::pair<std::uint64_t, std::uint64_t> TgaReader::StoredRowSpan(std::uint32_t s) const {
    if (m_rowStarts.empty())
        return {std::uint64_t{s} * m_storedRowBytes, (std::uint64_t{s} + 1) * m_storedRowBytes};
    return {m_rowStarts[s].offset, m_rowStarts[s + 1].offset};
}

// When the window already holds the span, the result points into it. Otherwise a window of at
// least kWindowBytes is read, starting at the row for top-down files and ending at it for
// bottom-up ones, clamped to the data's bounds. For example, reading bottom-up from 200000 to
// 200300 gives the window 134764 to 200300.
const std::uint8_t* TgaReader::StoredBytes(std::uint64_t begin, std::uint64_t end) {
    if (begin >= m_windowStart && end <= m_windowStart + m_window.size())
        return m_window.data() + (begin - m_windowStart);
    // The window reaches on in the order the rows are read: down the file for top-down rows, up for the others.
    const std::uint64_t dataEnd = StoredRowSpan(m_fileHeader.height - 1).second;
    const std::uint64_t length = std::max<std::uint64_t>(end - begin, kWindowBytes);
    const std::uint64_t start = m_fileHeader.IsTopDown() ? begin : end - std::min(end, length);
    m_window.resize(std::min(dataEnd, start + length) - start);
    m_windowStart = start;
    if (!SeekExactly(GetStream(), m_dataStart + start) || !ReadExactly(GetStream(), m_window.data(), m_window.size())) {
        // Clearing the window stops a later call from taking stale bytes for a row.
        m_window.clear();
        return nullptr;
    }
    return m_window.data() + (begin - start);
}

// Uncompressed rows come straight from the window. Run-length rows decode into m_stored from a
// copy of that row's saved decoder, which leaves the table unchanged for later reads.
const std::uint8_t* TgaReader::ReadStoredRow(std::uint32_t s) {
    const auto [begin, end] = StoredRowSpan(s);
    const std::uint8_t* bytes = StoredBytes(begin, end);
    if (!bytes || m_rowStarts.empty())
        return bytes;
    RowPackets packets(bytes, static_cast<std::size_t>(end - begin));
    TgaRunLengthDecoder decoder = m_rowStarts[s].decoder;
    return decoder.ReadPixels(packets, m_stored.data(), m_fileHeader.width) ? m_stored.data() : nullptr;
}

// Reversal for right-to-left rows happens last, on the delivered pixels, so it uses their size:
// three bytes for colour-mapped images.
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
    if (line.GetByteCount() != Header().GetBytesPerRow() || !line.GetData() || m_storedRowBytes == 0)
        return kImageReportError;
    const std::uint32_t y = GetRow();
    // Bottom-up files store the bottom row first, so with a height of 10, delivered row 0 is
    // stored row 9.
    const std::uint8_t* stored = ReadStoredRow(m_fileHeader.IsTopDown() ? y : m_fileHeader.height - 1 - y);
    if (!stored)
        return Fail(kFileTruncatedMessage);
    PlaceRow(stored, line.GetData());
    return 0;
}

// Keeps the file header; ReadHeader clears the colour map separately.
void TgaReader::Close() {
    m_rowStarts = {};
    m_window = {};
    m_windowStart = 0;
    m_stored = {};
    m_storedRowBytes = 0;
}
