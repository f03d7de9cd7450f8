// One row of pixels handed to a reader or a writer, in a given pixel format, over its own buffer or a
// caller's. Rows are not padded: a row has (width * bits per pixel + 7) / 8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/base/pixel_format.h"
#include "imagefiles/image_palette.h"

class ImageHeader;

class ImageLine {
public:
    // A line for one row of the header's image: its width, pixel type and a copy of its palette, over an
    // owned buffer.
    explicit ImageLine(const ImageHeader& header);
    // A line over the caller's buffer (not owned); a null data pointer makes the line allocate and own one.
    // A paletted type keeps a copy of the palette, 2^bits entries (those the palette lacks, or all when it
    // is null, are 0).
    ImageLine(std::uint32_t width, PixelFormat pixelType, std::uint8_t* data = nullptr,
              const ImagePalette* palette = nullptr);
    // An owned copy of source converted to pixelType; 0 or the source's own type gives a plain copy.
    ImageLine(const ImageLine& source, PixelFormat pixelType);
    ~ImageLine();

    ImageLine(const ImageLine&) = delete;
    ImageLine& operator=(const ImageLine&) = delete;

    std::uint32_t GetWidth() const { return m_width; }
    PixelFormat GetPixelType() const { return m_pixelType; }
    // Null when an owned buffer could not be allocated.
    std::uint8_t* GetData() { return m_data; }
    const std::uint8_t* GetData() const { return m_data; }
    // The line's palette copy; null unless the type is paletted.
    const ImagePalette* GetPalette() const { return m_palette.get(); }
    bool OwnsData() const { return m_owned != nullptr; }

    // Bytes of the row in its own pixel type, or in another.
    std::size_t GetByteCount() const { return GetByteCount(m_pixelType); }
    std::size_t GetByteCount(PixelFormat pixelType) const { return ByteCount(m_width, pixelType); }
    // (width * bits per pixel + 7) / 8 of a pixel type.
    static std::size_t ByteCount(std::uint32_t width, PixelFormat pixelType);

    // Points the line at a caller's buffer (not owned), freeing an owned one first.
    void SetData(std::uint8_t* data);
    // Converts the row in place to another pixel type (expanding indexes through the palette copy); the line
    // then owns its buffer. False (line unchanged) for a type without a layout or when the new buffer cannot
    // be allocated.
    bool ConvertTo(PixelFormat pixelType);

private:
    // Makes an owned, zero-filled buffer of byteCount bytes the line's data (null when it cannot be had).
    void AllocateOwned(std::size_t byteCount);

    std::uint32_t m_width = 0;
    PixelFormat m_pixelType = kPixelFormatNone;
    std::uint8_t* m_data = nullptr;
    std::unique_ptr<std::uint8_t[]> m_owned;  // set when m_data is the line's own buffer
    std::unique_ptr<ImagePalette> m_palette;
};
