// A row source and sink over rows held in memory, in any pixel format, for tests of methods and caches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/method_row_io.h"
#include "foundation/base/pixel_format.h"

class MemoryRowIO : public MethodRowIO {
public:
    // The stride comes from RowStride over the format's bits per pixel and the width, and the
    // buffer is stride times height bytes, all zero until rows are written.
    MemoryRowIO(PixelFormat format, std::uint32_t width, std::uint32_t height)
        : m_format(format),
          m_width(width),
          m_height(height),
          m_stride(static_cast<std::size_t>(RowStride(PixelFormatBits(format), width))),
          m_bytes(m_stride * height) {
        Bind(nullptr, height);
    }

    bool WriteRow(std::int32_t x, std::uint32_t count, std::int32_t y, const std::uint16_t* in) override {
        // Rejects rows outside the image. The sum is done in 64 bits so that a huge count cannot
        // wrap: x = 10 with count 0xFFFFFFFF would wrap in 32 bits, but here it exceeds the width.
        if (y < 0 || static_cast<std::uint32_t>(y) >= m_height || x < 0 || x + std::uint64_t{count} > m_width)
            return false;
        // Rows of sub-byte pixels are written from their first column only.
        if (PixelFormatBits(m_format) < 8 && x != 0)
            return false;
        // Only accepted writes are counted, so a rejected row leaves RowsWritten short of the
        // height.
        ++m_rowsWritten;
        // The byte offset is x times the bytes per pixel, for example 15 for x = 5 at 3 bytes per
        // pixel. Sub-byte formats always reach here with x = 0, so their offset is 0.
        const std::size_t offset = std::size_t{static_cast<std::uint32_t>(x)} * PixelFormatBytesPerPixel(m_format);
        FromSamples16(count, in, Row(y) + offset);
        return true;
    }
    PixelFormat GetPixelType() const override { return m_format; }
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    void ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) override {
        // No bounds check is made here or in Row, so callers must keep y within the height.
        ReadPixels(x, count, Row(y), m_width, out);
    }

    std::uint8_t* Row(std::int32_t y) { return m_bytes.data() + m_stride * static_cast<std::size_t>(y); }
    // Gives direct, mutable access to every row's bytes, stride padding included.
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    std::uint32_t RowsWritten() const { return m_rowsWritten; }

private:
    PixelFormat m_format;
    std::uint32_t m_width, m_height;
    std::size_t m_stride;
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_rowsWritten = 0;
};
