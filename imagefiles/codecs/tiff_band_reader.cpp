/*
 * Rebuilds interleaved scanlines for tiled files and for files whose samples lie in separate
 * planes, one band of rows at a time. GeometryOf reads the layout from libtiff's tags, and
 * IsUsable checks that every tile or strip can be copied into a band without running past either
 * buffer. The caller counts BufferBytes and then calls Create, which allocates one band buffer and
 * one chunk buffer. When Row is asked for a row outside the loaded band, LoadBand reads each tile
 * or strip across that band, plane by plane, into the chunk buffer, and PlaceChunk copies or
 * interleaves it into the band.
 */
#include "imagefiles/codecs/tiff_band_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/base/pixel_format.h"
#include "imagefiles/read_stop.h"

namespace {

// The bytes of one full band of interleaved rows; nothing when rowBytes * bandRows cannot be
// counted.
std::optional<std::size_t> BandBytes(const TiffBandReader::Geometry& geometry) {
    return CheckedMultiply(geometry.rowBytes, geometry.bandRows);
}

}  // namespace

bool TiffBandReader::IsNeededFor(TIFF* tiff) {
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    // Contiguous strips can be read a scanline at a time; with one sample per pixel the planar
    // setting makes no difference.
    return TIFFIsTiled(tiff) || (planar == PLANARCONFIG_SEPARATE && samplesPerPixel > 1);
}

std::optional<TiffBandReader::Geometry> TiffBandReader::GeometryOf(TIFF* tiff) {
    Geometry g{};
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    // g starts zeroed, so a missing width stays 0 and IsUsable refuses it.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &g.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &g.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &g.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &g.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    g.tiled = TIFFIsTiled(tiff) != 0;
    g.separate = planar == PLANARCONFIG_SEPARATE && g.samplesPerPixel > 1;
    if (g.tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &g.tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &g.bandRows);
        g.chunkBytes = TIFFTileSize64(tiff);
        g.chunkRowBytes = TIFFTileRowSize64(tiff);
    } else {
        // Rows per strip may exceed the height (one strip for the whole image), so bandRows is cut
        // to the height below.
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &g.bandRows);
        g.tileWidth = g.width;
        g.chunkBytes = TIFFStripSize64(tiff);
        g.chunkRowBytes = TIFFScanlineSize64(tiff);
    }
    // Example: 1000 rows per strip on a 100-row image gives one band of 100 rows.
    g.bandRows = std::min(g.bandRows, g.height);
    // Example: 3 samples of 8 bits, 10 wide, gives 30 bytes; 1 bit, 10 wide, rounds up to 2 bytes.
    g.rowBytes = BytesForPixels(std::uint32_t{g.samplesPerPixel} * g.bitsPerSample, g.width);
    return IsUsable(g) ? std::optional(g) : std::nullopt;
}

bool TiffBandReader::IsUsable(const Geometry& g) {
    if (g.width == 0 || g.bandRows == 0 || g.tileWidth == 0)
        return false;
    // Separate planes are interleaved a sample at a time; contiguous tiles must start on whole bytes.
    const std::uint32_t pixelBits = std::uint32_t{g.samplesPerPixel} * g.bitsPerSample;
    // Example: a 1-bit contiguous image with 16-wide tiles has 16 bits per tile row, whole bytes;
    // separate 12-bit samples are refused, since PlaceChunk moves whole bytes.
    const bool wholeBytes = g.separate ? g.bitsPerSample % 8 == 0 : std::uint64_t{g.tileWidth} * pixelBits % 8 == 0;
    // Every chunk row must hold what PlaceChunk takes from it, and the chunk every row of the band.
    const std::uint64_t placedBytes = BytesForPixels(g.separate ? g.bitsPerSample : pixelBits, g.tileWidth);
    const auto bandChunkBytes = CheckedMultiply(g.chunkRowBytes, g.bandRows);
    // Example: a tile of 16 rows of 48 bytes needs a chunk of at least 768 bytes, or the rows of a
    // full band would be read past its end.
    return wholeBytes && g.chunkRowBytes >= placedBytes && bandChunkBytes && *bandChunkBytes <= g.chunkBytes;
}

std::optional<std::uint64_t> TiffBandReader::BufferBytes(const Geometry& geometry) {
    const auto band = BandBytes(geometry);
    return band ? CheckedAdd(*band, geometry.chunkBytes) : std::nullopt;
}

std::unique_ptr<TiffBandReader> TiffBandReader::Create(TIFF* tiff, const Geometry& geometry) {
    const auto bandBytes = BandBytes(geometry);
    // BufferBytes is checked here as well, so the two buffers together can always be counted.
    if (!bandBytes || *bandBytes == 0 || geometry.chunkBytes == 0 || !BufferBytes(geometry))
        return nullptr;
    // Zeroed blocks come as fresh pages: a band or chunk that is never filled whole (a short last band, a
    // damaged tile) costs only what is written, and reads as zeros.
    Buffer band(static_cast<std::uint8_t*>(MemAllocZeroed(*bandBytes)));
    // The chunk is allocated only when the band was, so a null chunk stands for either failure;
    // the band frees itself on return.
    Buffer chunk(band ? static_cast<std::uint8_t*>(MemAllocZeroed(geometry.chunkBytes)) : nullptr);
    if (!chunk)
        return nullptr;
    // With nothrow, a failed allocation also gives null, as a failed buffer does.
    return std::unique_ptr<TiffBandReader>(new (std::nothrow)
                                               TiffBandReader(tiff, geometry, std::move(band), std::move(chunk)));
}

TiffBandReader::TiffBandReader(TIFF* tiff, const Geometry& geometry, Buffer band, Buffer chunk)
    : m_tiff(tiff), m_geometry(geometry), m_band(std::move(band)), m_chunk(std::move(chunk)) {}

const std::uint8_t* TiffBandReader::Row(std::uint32_t row) {
    if (row >= m_geometry.height)
        return nullptr;
    // Example: bands of 64 rows put row 130 in band 2, as its third row.
    const std::uint32_t band = row / m_geometry.bandRows;
    if (m_loadedBand != band) {
        // Cleared before loading, so a band left half-written by a failed load is never taken as
        // loaded and the next call tries it again.
        m_loadedBand.reset();
        if (!LoadBand(band))
            return nullptr;
        m_loadedBand = band;
    }
    return m_band.get() + (row % m_geometry.bandRows) * m_geometry.rowBytes;
}

bool TiffBandReader::LoadBand(std::uint32_t band) {
    const std::uint32_t firstRow = band * m_geometry.bandRows;
    // The last band may be short: 100 rows in bands of 64 leaves 36 rows in band 1, and only those
    // are placed.
    const std::uint32_t rows = std::min(m_geometry.bandRows, m_geometry.height - firstRow);
    const std::uint16_t planes = m_geometry.separate ? m_geometry.samplesPerPixel : 1;
    for (std::uint16_t plane = 0; plane < planes; ++plane) {
        // For strips tileWidth equals the width, so this runs once per plane.
        for (std::uint32_t x = 0; x < m_geometry.width; x += m_geometry.tileWidth) {
            // A band of a very wide image may take thousands of tiles.
            if (ReadStopRequested() || !ReadChunk(x, firstRow, plane))
                return false;
            PlaceChunk(x, rows, plane);
            // Stops on the last tile before x += tileWidth could wrap past the 32-bit range.
            if (m_geometry.width - x <= m_geometry.tileWidth)
                break;
        }
    }
    return true;
}

bool TiffBandReader::ReadChunk(std::uint32_t x, std::uint32_t firstRow, std::uint16_t plane) {
    const auto size = static_cast<tmsize_t>(m_geometry.chunkBytes);
    if (m_geometry.tiled)
        return TIFFReadTile(m_tiff, m_chunk.get(), x, firstRow, 0, plane) >= 0;
    // For strips x is 0, and the strip comes from the band's first row and the plane.
    const std::uint32_t strip = TIFFComputeStrip(m_tiff, firstRow, plane);
    return TIFFReadEncodedStrip(m_tiff, strip, m_chunk.get(), size) >= 0;
}

void TiffBandReader::PlaceChunk(std::uint32_t x, std::uint32_t rows, std::uint16_t plane) {
    const Geometry& g = m_geometry;
    // The last tile may reach past the image: width 100 in tiles of 64 gives 36 columns at x = 64.
    const std::uint32_t columns = std::min(g.tileWidth, g.width - x);
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Chunk rows lie chunkRowBytes apart; IsUsable made sure each holds the columns taken from
        // it.
        const std::uint8_t* source = m_chunk.get() + r * g.chunkRowBytes;
        std::uint8_t* target = m_band.get() + r * g.rowBytes;
        if (!g.separate) {
            // Tile widths are multiples of 16 pixels, so every tile starts on a whole byte.
            const std::uint32_t pixelBits = std::uint32_t{g.samplesPerPixel} * g.bitsPerSample;
            std::memcpy(target + BytesForPixels(pixelBits, x), source, BytesForPixels(pixelBits, columns));
            continue;
        }
        // Example: 16-bit RGB gives 2-byte samples and 6-byte pixels, and plane 1 lands at byte 2
        // of each pixel.
        const std::size_t sampleBytes = g.bitsPerSample / 8;
        const std::size_t pixelBytes = sampleBytes * g.samplesPerPixel;
        std::uint8_t* pixel = target + std::size_t{x} * pixelBytes + plane * sampleBytes;
        for (std::uint32_t i = 0; i < columns; ++i, pixel += pixelBytes, source += sampleBytes)
            std::memcpy(pixel, source, sampleBytes);
    }
}
