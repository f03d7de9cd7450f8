#include "imagefiles/image_line.h"

#include <new>

#include "foundation/base/memory.h"
#include "foundation/base/pixel_convert.h"
#include "imagefiles/image_header.h"

namespace {

// A zero-filled buffer, or null when it cannot be had.
std::unique_ptr<std::uint8_t[]> NewZeroedBuffer(std::size_t byteCount) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[byteCount]());
}

// The palette copy a line of this type keeps: exactly one entry for each index value, so that no index can
// reach past it, taken from the given palette as far as it goes (the rest stay 0).
std::unique_ptr<ImagePalette> PaletteFor(PixelFormat pixelType, const ImagePalette* source) {
    auto palette = ImagePalette::ForPixelType(pixelType);
    if (palette && source)
        palette->CopyEntriesFrom(*source);
    return palette;
}

}  // namespace

ImageLine::ImageLine(const ImageHeader& header)
    : ImageLine(header.GetWidth(), header.GetPixelType(), nullptr, header.GetPalette()) {}

ImageLine::ImageLine(std::uint32_t width, PixelFormat pixelType, std::uint8_t* data, const ImagePalette* palette)
    : m_width(width), m_pixelType(pixelType), m_data(data), m_palette(PaletteFor(pixelType, palette)) {
    if (!data)
        AllocateOwned(GetByteCount());
}

ImageLine::ImageLine(const ImageLine& source, PixelFormat pixelType)
    : m_width(source.m_width),
      m_pixelType(source.m_pixelType),
      m_palette(PaletteFor(source.m_pixelType, source.m_palette.get())) {
    AllocateOwned(GetByteCount());
    if (m_data && source.m_data)
        MemCopy(m_data, source.m_data, GetByteCount());
    if (pixelType != kPixelFormatNone && pixelType != m_pixelType)
        ConvertTo(pixelType);
}

ImageLine::~ImageLine() = default;

std::size_t ImageLine::ByteCount(std::uint32_t width, PixelFormat pixelType) {
    return static_cast<std::size_t>(BytesForPixels(PixelFormatBits(pixelType), width));
}

void ImageLine::SetData(std::uint8_t* data) {
    m_owned.reset();
    m_data = data;
}

bool ImageLine::ConvertTo(PixelFormat pixelType) {
    if (!PixelFormatIsValid(pixelType))
        return false;
    auto converted = NewZeroedBuffer(GetByteCount(pixelType));
    if (!converted)
        return false;
    if (m_data) {
        const std::uint32_t* entries = m_palette ? m_palette->GetEntries() : nullptr;
        ConvertPixelRow(m_data, converted.get(), m_pixelType, pixelType, m_width, entries);
    }
    m_palette = PaletteFor(pixelType, m_palette.get());
    m_pixelType = pixelType;
    m_owned = std::move(converted);
    m_data = m_owned.get();
    return true;
}

void ImageLine::AllocateOwned(std::size_t byteCount) {
    m_owned = NewZeroedBuffer(byteCount);
    m_data = m_owned.get();
}
