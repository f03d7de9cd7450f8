/*
 * Reads a BMP file in stages. ReadHeader takes the 18-byte lead, the info header and any masks
 * after it. Unless probing, it then reads the colour table, chooses the pixel format and sets the
 * resolution, and only when opening fills the palette and prepares the pixel data. Uncompressed
 * rows are read on demand by seeking to each stored row. RLE8 data is decoded whole at open into a
 * buffer that rows are then copied from. Close releases the buffers, so the same reader can read
 * another header.
 */
#include "imagefiles/codecs/bmp_reader.h"

#include <algorithm>
#include <array>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/bmp_run_length.h"
#include "imagefiles/codecs/byte_order.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/image_report.h"

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// One colour-table entry (blue, green, red) as an opaque ARGB value, so that expanding indexes to a format
// with alpha gives visible pixels.
std::uint32_t OpaqueColour(const std::uint8_t* bgr) {
    // Entries are stored blue, green, red: bytes 10 20 30 give 0xFF1E140A.
    return kOpaque | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

// Every entry i is the grey i: the 8-bit file is a grey image.
bool IsGreyRamp(const ImagePalette& table) {
    // A ramp is checked only over the entries the table holds.
    for (std::uint32_t i = 0; i < table.GetCount(); ++i) {
        if (table[i] != (kOpaque | i << 16 | i << 8 | i))
            return false;
    }
    return true;
}

}  // namespace

int BmpReader::Fail(const char* text) const { return ReportTranslated(Status(), kImageReportError, text); }

void BmpReader::Close() {
    m_runLengthPixels.reset();
    m_colourTable.reset();
    m_bitFields.reset();
    m_fileRow.clear();
}

int BmpReader::ReadHeader(ReadHeaderMode mode) {
    // Close drops buffers left from an earlier header. m_greyRamp is reset here because a probe
    // never reaches ReadColourTable, which sets it.
    Close();
    m_greyRamp = false;
    std::array<std::uint8_t, kBmpLeadSize> lead{};
    if (!ReadExactly(GetStream(), lead.data(), lead.size()))
        return Fail(kFileTruncatedMessage);
    if (lead[0] != 'B' || lead[1] != 'M')
        return Fail(kUnknownHeaderMessage);
    m_info = {};
    m_info.pixelDataOffset = LoadLittle32(&lead[10]);
    m_info.headerSize = LoadLittle32(&lead[14]);
    if (const int code = ReadInfoHeader(); code < 0)
        return code;
    if (!m_info.IsSupported())
        return Fail(kUnknownImageTypeMessage);
    // A probe stops before any seek past the headers.
    if (mode == ReadHeaderMode::kProbe)
        return 0;
    if (const int code = ReadColourTable(); code < 0)
        return code;
    const PixelFormat format = ChooseFormat();
    const auto [xResolution, yResolution] = Resolution();
    SetHeaderInfo(static_cast<std::uint32_t>(m_info.width), m_info.AbsoluteHeight(), format, xResolution, yResolution);
    // Any mode other than opening ends once the header info is set.
    if (mode != ReadHeaderMode::kOpen)
        return 0;
    if (ImagePalette* palette = Header().GetPalette()) {
        // Indexes past the file's table show opaque black.
        std::fill_n(palette->GetEntries(), palette->GetCount(), kOpaque);
        // A grey-ramp file has dropped its table, so its palette, if any, stays all opaque black.
        if (m_colourTable)
            palette->CopyEntriesFrom(*m_colourTable);
    }
    return OpenPixelData();
}

int BmpReader::ReadInfoHeader() {
    if (!BmpInfo::IsKnownHeaderSize(m_info.headerSize))
        return Fail(kUnknownImageTypeMessage);
    // Sized for the largest header. The size check above must come first, since it bounds
    // fieldBytes to 120.
    std::array<std::uint8_t, kBmpV5HeaderSize - 4> fields{};
    const std::size_t fieldBytes = m_info.headerSize - 4;
    if (!ReadExactly(GetStream(), fields.data(), fieldBytes))
        return Fail(kFileTruncatedMessage);
    m_info.ParseInfoHeader(fields.data());
    if (!m_info.HasMasksAfterHeader())
        return 0;
    std::array<std::uint8_t, 12> masks{};
    if (!ReadExactly(GetStream(), masks.data(), masks.size()))
        return Fail(kFileTruncatedMessage);
    // A 40-byte header gives no alpha mask.
    m_info.masks = {LoadLittle32(&masks[0]), LoadLittle32(&masks[4]), LoadLittle32(&masks[8]), 0};
    return 0;
}

int BmpReader::ReadColourTable() {
    const std::uint32_t count = m_info.ColourTableEntries();
    if (count == 0)
        return 0;
    // OS/2 entries have 3 bytes; other entries have 4, the fourth unused.
    const std::size_t entryBytes = m_info.IsCoreHeader() ? 3 : 4;
    std::vector<std::uint8_t> bytes(count * entryBytes);
    // Tables exist only up to 8 bits and masks after the header only at 16 or 32, so no masks sit
    // between header and table.
    if (!SeekExactly(GetStream(), m_info.ColourTableOffset()) || !ReadExactly(GetStream(), bytes.data(), bytes.size()))
        return Fail(kFileTruncatedMessage);
    m_colourTable = std::make_unique<ImagePalette>(count);
    for (std::uint32_t i = 0; i < count; ++i)
        (*m_colourTable)[i] = OpaqueColour(&bytes[i * entryBytes]);
    // Only an 8-bit file becomes a grey image; smaller depths keep their table as it is.
    m_greyRamp = m_info.bitsPerPixel == 8 && !m_info.IsCoreHeader() && IsGreyRamp(*m_colourTable);
    // Dropping the table leaves a Grey8 image with no colours to copy.
    if (m_greyRamp)
        m_colourTable.reset();
    return 0;
}

PixelFormat BmpReader::ChooseFormat() {
    switch (m_info.bitsPerPixel) {
        case 1: return kPixelFormatPaletted1;
        case 4: return kPixelFormatPaletted4;
        case 8: return m_greyRamp ? kPixelFormatGrey8 : kPixelFormatPaletted8;
        case 24: return kPixelFormatRGB24;
        default: break;
    }
    const BmpMasks masks = m_info.EffectiveMasks();
    // A native layout passes pixels through unchanged. Otherwise the decoder is set up, and its
    // presence later tells ReadStoredRow to decode.
    if (const auto native = NativeBmpFormat(m_info.bitsPerPixel, masks))
        return *native;
    m_bitFields.emplace(masks);
    return m_bitFields->OutputFormat();
}

std::pair<double, double> BmpReader::Resolution() const {
    constexpr double kDefault = ImageHeader::kDefaultResolution;
    if (m_info.IsCoreHeader())
        return {kDefault, kDefault};
    double x = DotsPerInchFromMetric(m_info.xPixelsPerMetre);
    double y = DotsPerInchFromMetric(m_info.yPixelsPerMetre);
    // With neither axis given the default is used; with one, it serves both.
    if (x == 0 && y == 0)
        return {kDefault, kDefault};
    if (x == 0)
        x = y;
    if (y == 0)
        y = x;
    return {x, y};
}

int BmpReader::OpenPixelData() {
    m_pixelDataPosition = m_info.pixelDataOffset;
    if (!SeekExactly(GetStream(), m_pixelDataPosition))
        return Fail(kFileTruncatedMessage);
    if (m_info.compression == kBmpRunLength8)
        return DecodeRunLength();
    // Rows are read later, one by one; a file too short for them is refused now, before the caller
    // allocates the image. The last row may lack its padding.
    const auto lastRowStart = CheckedMultiply(m_info.PaddedRowBytes(), m_info.AbsoluteHeight() - 1);
    const auto dataBytes = lastRowStart ? CheckedAdd(*lastRowStart, m_info.RowBytes()) : std::nullopt;
    if (!dataBytes || BytesLeft(GetStream()) < *dataBytes)
        return Fail(kFileTruncatedMessage);
    if (m_bitFields)
        m_fileRow.resize(m_info.RowBytes());
    return 0;
}

int BmpReader::DecodeRunLength() {
    const ImageHeader& header = Header();
    // The decoded indexes are held whole beside the caller's copy.
    const std::uint64_t indexBytes = std::uint64_t{header.GetBytesPerRow()} * header.GetHeight();
    if (!CheckImageMemory(header.GetWidth(), header.GetHeight(), header.GetPixelType(), indexBytes))
        return kImageReportError;
    // Zeroed, so any pixel the decoder leaves unwritten reads as index 0.
    m_runLengthPixels.reset(static_cast<std::uint8_t*>(MemAllocZeroed(header.GetBytesPerRow() * header.GetHeight())));
    if (!m_runLengthPixels)
        return ReportNoMemory(indexBytes, header.GetWidth(), header.GetHeight());
    if (!DecodeBmpRunLength8(GetStream(), m_runLengthPixels.get(), header.GetWidth(), header.GetHeight())) {
        m_runLengthPixels.reset();
        return Fail(kFileTruncatedMessage);
    }
    return 0;
}

int BmpReader::ReadLine(ImageLine& line) {
    const std::size_t rowBytes = Header().GetBytesPerRow();
    // The line must hold exactly one row of the header's format.
    if (line.GetByteCount() != rowBytes || !line.GetData())
        return kImageReportError;
    const std::uint32_t height = Header().GetHeight();
    // Bottom-up files store the last row first: of 100 rows, row 0 is stored row 99.
    const std::uint32_t stored = m_info.IsTopDown() ? GetRow() : height - 1 - GetRow();
    if (m_info.compression != kBmpRunLength8)
        return ReadStoredRow(stored, line);
    if (!m_runLengthPixels)
        return kImageReportError;
    // The RLE buffer is kept in stored order, indexed the same way.
    std::copy_n(m_runLengthPixels.get() + std::size_t{stored} * rowBytes, rowBytes, line.GetData());
    return 0;
}

int BmpReader::ReadStoredRow(std::uint32_t stored, ImageLine& line) {
    // OpenPixelData checked that every row lies inside the file, so this cannot overflow.
    const std::uint64_t position = m_pixelDataPosition + m_info.PaddedRowBytes() * stored;
    // Without bit fields the file row lands straight in the line, then is fixed in place.
    std::uint8_t* target = m_bitFields ? m_fileRow.data() : line.GetData();
    const std::size_t bytes = m_info.RowBytes();
    if (!SeekExactly(GetStream(), position) || !ReadExactly(GetStream(), target, bytes))
        return Fail(kFileTruncatedMessage);
    if (m_bitFields)
        m_bitFields->DecodeRow(target, m_info.bitsPerPixel / 8, line.GetData(), line.GetWidth());
    else
        FinishNativeRow(line);
    return 0;
}

void BmpReader::FinishNativeRow(ImageLine& line) const {
    const unsigned bits = m_info.bitsPerPixel;
    if (bits < 8) {
        // BMP keeps the leftmost pixel in the high bits, memory in the low ones.
        ReorderPackedPixels(line.GetData(), line.GetByteCount(), bits, false);
    } else {
        // Multi-byte pixels go from little-endian to the native byte order.
        SwapLittleEndianPixels(line.GetData(), line.GetWidth(), bits / 8);
    }
}
