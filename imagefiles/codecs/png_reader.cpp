#include "imagefiles/codecs/png_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imagefiles/codecs/chunked_input.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/codecs/png_icc_chunk.h"
#include "imagefiles/codecs/resolution_fallback.h"
#include "imagefiles/image_report.h"

namespace {

constexpr std::size_t kSignatureSize = 8;

// What the file says before its pixels. Filled inside a library step, so plain values only; the pointers
// belong to libpng's info structure.
struct PngFileInfo {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_const_bytep iccChunk = nullptr;  // the first iCCP chunk's data, as stored
    std::size_t iccChunkSize = 0;
    png_uint_32 xPixelsPerUnit = 0;
    png_uint_32 yPixelsPerUnit = 0;
};

void ReadFromStream(png_structp png, png_bytep data, std::size_t length) noexcept {
    if (!static_cast<ChunkedInput*>(png_get_io_ptr(png))->Read(data, length))
        JumpWithOwnMessage(PngErrorsOf(png).jump, kFileTruncatedMessage);
}

// The ancillary chunks libpng reads for the reader, as libpng lists chunk names.
constexpr png_byte kUsedChunks[] = "pHYs";
constexpr int kUsedChunkCount = 1;
// The chunk libpng keeps as stored; the reader takes its profile from the first one.
constexpr png_byte kIccChunk[] = "iCCP";
// libpng's count of the chunks it may keep so, which it lowers with each one kept and stops at 2: it keeps
// the first and drops every later one unread but for their bytes.
constexpr png_uint_32 kIccChunkCache = 3;

// The first iCCP chunk libpng kept, unless it follows the palette: a profile belongs before it, and libpng
// ignores one out of place.
void FindIccChunk(png_structp png, png_infop info, PngFileInfo& out) {
    png_unknown_chunkp chunks = nullptr;
    const int count = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < count; ++i) {
        if (std::equal(std::begin(kIccChunk), std::end(kIccChunk), chunks[i].name)) {
            if ((chunks[i].location & PNG_HAVE_PLTE) == 0) {
                out.iccChunk = chunks[i].data;
                out.iccChunkSize = chunks[i].size;
            }
            return;
        }
    }
}

// Library step: reads the chunks before the pixels (the signature has been read already).
void ReadFileInfo(const PngStructs& structs, ChunkedInput& input, PngFileInfo& out) {
    png_structp png = structs.Png();
    png_infop info = structs.Info();
    // Every other chunk is skipped unread: libpng would otherwise allocate the length a damaged text or
    // EXIF chunk claims, up to 2 GB, before finding the file too short.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsedChunks, kUsedChunkCount);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kIccChunk, 1);
    png_set_chunk_cache_max(png, kIccChunkCache);
    png_set_sig_bytes(png, kSignatureSize);
    png_set_read_fn(png, &input, ReadFromStream);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    out.colourType = png_get_color_type(png, info);
    FindIccChunk(png, info, out);
    int unit = 0;
    png_get_pHYs(png, info, &out.xPixelsPerUnit, &out.yPixelsPerUnit, &unit);
}

// pHYs counts pixels per metre; the unit field is not consulted.
double DotsPerInch(png_uint_32 pixelsPerUnit) {
    return std::trunc(0.5f + 2.54f * static_cast<float>(pixelsPerUnit) / 100.0f);
}

// Library step: sets the transforms and gives the size of a row as libpng will hand it over.
void PrepareRows(const PngStructs& structs, int colourType, PixelFormat format, std::size_t& rowBytes, int& passes) {
    SetPngReadTransforms(structs.Png(), colourType, format);
    passes = png_set_interlace_handling(structs.Png());
    png_read_update_info(structs.Png(), structs.Info());
    rowBytes = png_get_rowbytes(structs.Png(), structs.Info());
}

// Library step: decodes every pass of every row into place.
void ReadRows(png_structp png, std::uint8_t* pixels, std::size_t rowBytes, png_uint_32 height, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, pixels + y * rowBytes, nullptr);
    }
}

// Library step: decodes the next row of an image that is not interlaced.
void ReadNextRow(png_structp png, std::uint8_t* row) { png_read_row(png, row, nullptr); }

}  // namespace

int PngReader::Fail(const char* text) const { return ReportTranslated(Status(), kImageReportError, text); }

int PngReader::ReadHeader(ReadHeaderMode mode) {
    Close();
    std::array<std::uint8_t, kSignatureSize> signature{};
    if (!ReadExactly(GetStream(), signature.data(), signature.size()) ||
        png_sig_cmp(signature.data(), 0, signature.size()) != 0)
        return Fail(kUnknownHeaderMessage);
    if (mode == ReadHeaderMode::kProbe)
        return 0;
    m_structs = std::make_unique<PngStructs>(PngStructs::Direction::kRead, m_errors);
    if (!m_structs->IsValid())
        return kImageReportError;
    m_input = std::make_unique<ChunkedInput>(GetStream());
    PngFileInfo info;
    if (!CatchLibraryError(m_errors.jump, [&] { ReadFileInfo(*m_structs, *m_input, info); }))
        return ReportLibraryError(Status(), m_errors.jump);
    const PixelFormat format = PngReadFormat(info.colourType, info.bitDepth);
    if (format == kPixelFormatNone)
        return Fail(kUnknownImageTypeMessage);
    const bool grey = (info.colourType & PNG_COLOR_MASK_COLOR) == 0;
    if (info.iccChunk) {
        if (const auto profile = ProfileOfIccChunk(info.iccChunk, info.iccChunkSize, grey, kLargestPngChunk))
            Header().SetIccProfile(profile->data.data(), static_cast<std::uint32_t>(profile->data.size()),
                                   profile->name.c_str());
    }
    const auto [x, y] = CompleteResolution(DotsPerInch(info.xPixelsPerUnit), DotsPerInch(info.yPixelsPerUnit));
    SetHeaderInfo(info.width, info.height, format, x, y);
    const int code = mode == ReadHeaderMode::kOpen ? StartDecoding(info.colourType) : 0;
    // A file that is not interlaced keeps the library reading, a row at a time as they are asked for.
    if (code < 0 || mode != ReadHeaderMode::kOpen || m_pixels)
        m_structs.reset();
    return code;
}

int PngReader::StartDecoding(int colourType) {
    const ImageHeader& header = Header();
    std::size_t rowBytes = 0;
    int passes = 0;
    if (!CatchLibraryError(m_errors.jump,
                           [&] { PrepareRows(*m_structs, colourType, header.GetPixelType(), rowBytes, passes); }))
        return ReportLibraryError(Status(), m_errors.jump);
    // The transforms give exactly the program's row; anything else would overrun the buffer.
    if (rowBytes != header.GetBytesPerRow())
        return Fail(kUnknownImageTypeMessage);
    m_rowBytes = rowBytes;
    // A row of an interlaced image is complete only after the last pass, so such an image is decoded whole,
    // beside the caller's copy.
    const std::uint64_t wholeImageBytes = passes > 1 ? std::uint64_t{rowBytes} * header.GetHeight() : 0;
    if (!CheckImageMemory(header.GetWidth(), header.GetHeight(), header.GetPixelType(), wholeImageBytes))
        return kImageReportError;
    return passes > 1 ? DecodeWholeImage(passes) : 0;
}

int PngReader::DecodeWholeImage(int passes) {
    const std::uint32_t height = Header().GetHeight();
    // Zeroed: libpng leaves the unused bits after the last packed pixel of a row as it finds them.
    MemBytes pixels(static_cast<std::uint8_t*>(MemAllocZeroed(m_rowBytes * height)));
    if (!pixels)
        return ReportNoMemory(std::uint64_t{m_rowBytes} * height, Header().GetWidth(), height);
    if (!CatchLibraryError(m_errors.jump,
                           [&] { ReadRows(m_structs->Png(), pixels.get(), m_rowBytes, height, passes); }))
        return ReportLibraryError(Status(), m_errors.jump);
    m_pixels = std::move(pixels);
    return 0;
}

int PngReader::ReadLine(ImageLine& line) {
    if (line.GetByteCount() != m_rowBytes || !line.GetData())
        return kImageReportError;
    if (m_pixels) {
        std::copy_n(m_pixels.get() + std::size_t{GetRow()} * m_rowBytes, m_rowBytes, line.GetData());
        return 0;
    }
    return DecodeRow(line.GetData());
}

int PngReader::DecodeRow(std::uint8_t* row) {
    // After a failure the library's state is gone, and so is every later row.
    if (!m_structs)
        return kImageReportError;
    // libpng writes every byte of the row but leaves the unused bits after the last packed pixel as it finds
    // them, in the last byte alone.
    if (m_rowBytes > 0)
        row[m_rowBytes - 1] = 0;
    if (CatchLibraryError(m_errors.jump, [&] { ReadNextRow(m_structs->Png(), row); }))
        return 0;
    const int code = ReportLibraryError(Status(), m_errors.jump);
    m_structs.reset();
    return code;
}

void PngReader::Close() {
    m_structs.reset();
    m_input.reset();
    m_pixels.reset();
    m_rowBytes = 0;
}
