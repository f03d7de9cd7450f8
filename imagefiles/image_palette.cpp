/*
 * Builds palettes sized to a paletted type's index range and copies entries between palettes of
 * different sizes.
 */
#include "imagefiles/image_palette.h"

#include <algorithm>

std::unique_ptr<ImagePalette> ImagePalette::ForPixelType(PixelFormat type) {
    if (!IsPalettedPixelType(type))
        return nullptr;
    // A 4-bit type gives 1 << 4 = 16 entries, so every index that type can hold is in range.
    return std::make_unique<ImagePalette>(std::uint32_t{1} << PixelFormatBits(type));
}

std::unique_ptr<ImagePalette> ImagePalette::CopyOf(const ImagePalette* palette) {
    return palette ? std::make_unique<ImagePalette>(*palette) : nullptr;
}

void ImagePalette::CopyEntriesFrom(const ImagePalette& other) {
    const std::size_t count = std::min(m_entries.size(), other.m_entries.size());
    std::copy_n(other.m_entries.begin(), count, m_entries.begin());
}
