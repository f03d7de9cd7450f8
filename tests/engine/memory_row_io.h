// A row source and sink over rows held in memory, in any pixel format, for tests of methods and caches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/method_row_io.h"
#include "foundation/base/pixel_format.h"

class MemoryRowIO : public MethodRowIO {
public:
    MemoryRowIO(PixelFormat format, std::uint32_t width, std::uint32_t height)
        : format_(format),
          width_(width),
          height_(height),
          stride_(static_cast<std::size_t>(RowStride(PixelFormatBits(format), width))),
          bytes_(stride_ * height) {
        Bind(nullptr, height);
    }

    bool WriteRow(std::int32_t x, std::uint32_t count, std::int32_t y, const std::uint16_t* in) override {
        if (y < 0 || static_cast<std::uint32_t>(y) >= height_ || x < 0 || x + std::uint64_t{count} > width_)
            return false;
        // Rows of sub-byte pixels are written from their first column only.
        if (PixelFormatBits(format_) < 8 && x != 0)
            return false;
        ++rowsWritten_;
        const std::size_t offset = std::size_t{static_cast<std::uint32_t>(x)} * PixelFormatBytesPerPixel(format_);
        FromSamples16(count, in, Row(y) + offset);
        return true;
    }
    PixelFormat GetPixelType() const override { return format_; }
    std::uint32_t GetWidth() const override { return width_; }
    std::uint32_t GetHeight() const override { return height_; }
    void ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) override {
        ReadPixels(x, count, Row(y), width_, out);
    }

    std::uint8_t* Row(std::int32_t y) { return bytes_.data() + stride_ * static_cast<std::size_t>(y); }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    std::uint32_t RowsWritten() const { return rowsWritten_; }

private:
    PixelFormat format_;
    std::uint32_t width_, height_;
    std::size_t stride_;
    std::vector<std::uint8_t> bytes_;
    std::uint32_t rowsWritten_ = 0;
};
