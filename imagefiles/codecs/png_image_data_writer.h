// The image data of a PNG written without libpng's row code: each row put in the file's sample order,
// filtered with the filter libpng would choose, deflated and cut into IDAT chunks exactly as libpng does with
// its defaults (the filtered strategy, a full window, chunks of its 8 KiB buffer), so that the file keeps its
// bytes. libpng tries all five filters on a row and then filters it once more with the one it chose, in plain
// byte loops; here the choice is one vectorised pass and the filtering another. Rows libpng would not try
// every filter on, and images small enough for libpng to narrow zlib's window, stay with libpng.
#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/base/pixel_format.h"

class PngImageDataWriter {
public:
    // The size of every IDAT chunk but the last, libpng's compression buffer.
    static constexpr std::size_t kChunkBytes = 8192;

    // Whether images of this type and size are written here.
    static bool Serves(PixelFormat format, std::uint32_t width, std::uint32_t height);

    PngImageDataWriter(PixelFormat format, std::uint32_t width, int compressionLevel);
    ~PngImageDataWriter();
    PngImageDataWriter(const PngImageDataWriter&) = delete;
    PngImageDataWriter& operator=(const PngImageDataWriter&) = delete;

    // False when zlib could not be set up.
    bool IsValid() const { return m_open; }

    // Compresses one row in memory order, and after the last one ends the stream; false when zlib fails.
    // The chunks completed so far wait in Chunks() until Clear().
    bool AddRow(const unsigned char* row, bool last);
    // Compressed data whole chunks long (kChunkBytes each), and after the last row the rest as well.
    std::span<const unsigned char> Chunks() const { return m_chunks; }
    void Clear() { m_chunks.clear(); }

private:
    // Feeds input to deflate as libpng does, a chunk's worth of output at a time.
    bool Compress(const unsigned char* input, std::size_t length, int flush);

    z_stream m_stream{};
    bool m_open = false;
    std::size_t m_rowBytes;
    std::size_t m_pixelBytes;
    // Where each byte of a pixel in the file comes from in memory.
    std::array<std::uint8_t, 8> m_fileOrder{};
    bool m_reordered = false;
    std::vector<unsigned char> m_row;  // this row in the file's order
    std::vector<unsigned char> m_previous;  // the row above in the file's order; zeros above the first
    std::vector<unsigned char> m_filtered;  // the filter type, then the filtered row
    std::array<unsigned char, kChunkBytes> m_buffer;
    std::vector<unsigned char> m_chunks;
};
