// Rows of the TIFF layouts that libtiff does not hand out one interleaved scanline at a time: tiled files
// and files whose samples lie in separate planes. The band of rows covered by one row of tiles, or by one
// strip of each plane, is decoded at once and kept, its samples interleaved as a contiguous scanline has
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <tiffio.h>

#include "foundation/base/memory.h"

class TiffBandReader {
public:
    struct Geometry {
        std::uint32_t width;
        std::uint32_t height;
        std::uint16_t samplesPerPixel;
        std::uint16_t bitsPerSample;
        bool tiled;
        bool separate;
        std::uint32_t bandRows;  // rows of a tile, or of a strip
        std::uint32_t tileWidth;  // the width for strips
        std::uint64_t rowBytes;  // of one interleaved row
        std::uint64_t chunkBytes;  // of one tile or strip
        std::uint64_t chunkRowBytes;  // of one row of a tile or strip
    };

    // True for the layouts that need a band reader.
    static bool IsNeededFor(TIFF* tiff);
    // The bands of the open file; nothing when they cannot be assembled from its tiles or strips (separate
    // planes need whole-byte samples, contiguous tiles must start on whole bytes).
    static std::optional<Geometry> GeometryOf(TIFF* tiff);
    // What the reader holds beside the image: a band of interleaved rows and one tile or strip; nullopt when
    // that cannot be counted. The caller counts it against the memory limit before Create.
    static std::optional<std::uint64_t> BufferBytes(const Geometry& geometry);
    // A reader of the bands; null when its buffers cannot be allocated.
    static std::unique_ptr<TiffBandReader> Create(TIFF* tiff, const Geometry& geometry);

    // The interleaved samples of a row (width * samples per pixel * bits per sample, rounded up to bytes);
    // null when libtiff could not decode its band (libtiff has reported why) or the read was to stop.
    const std::uint8_t* Row(std::uint32_t row);

private:
    // Whether the band can be assembled from the chunks without reading or writing past them.
    static bool IsUsable(const Geometry& geometry);
    using Buffer = std::unique_ptr<std::uint8_t[], MemFreeDeleter>;
    TiffBandReader(TIFF* tiff, const Geometry& geometry, Buffer band, Buffer chunk);

    bool LoadBand(std::uint32_t band);
    // Reads the tile or strip of one plane at (x, first row of the band) into the chunk buffer.
    bool ReadChunk(std::uint32_t x, std::uint32_t firstRow, std::uint16_t plane);
    // Copies rows of the chunk, columns from x on, into the band, interleaving a separate plane's samples.
    void PlaceChunk(std::uint32_t x, std::uint32_t rows, std::uint16_t plane);

    TIFF* m_tiff;
    Geometry m_geometry;
    Buffer m_band;
    Buffer m_chunk;
    std::optional<std::uint32_t> m_loadedBand;
};
