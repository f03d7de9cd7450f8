// The colour table of a paletted image: 32-bit ARGB entries (PixelFormat 22's layout, native integers),
// which is what ConvertPixelRow expects when it expands palette indexes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/pixel_format.h"

class ImagePalette {
public:
    // Bytes per entry.
    static constexpr std::uint32_t kEntrySize = 4;

    // count entries, all 0 (transparent black) until the reader fills them.
    explicit ImagePalette(std::uint32_t count) : m_entries(count, 0) {}

    // A palette of 2^bits entries for a paletted type (2 to 5); null for any other type.
    static std::unique_ptr<ImagePalette> ForPixelType(PixelFormat type);
    // A copy of a palette; null for null.
    static std::unique_ptr<ImagePalette> CopyOf(const ImagePalette* palette);

    // Copies the other's entries, as many as both palettes have.
    void CopyEntriesFrom(const ImagePalette& other);

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    std::uint32_t GetEntrySize() const { return kEntrySize; }
    std::uint32_t* GetEntries() { return m_entries.data(); }
    const std::uint32_t* GetEntries() const { return m_entries.data(); }
    std::uint32_t& operator[](std::uint32_t index) { return m_entries[index]; }
    std::uint32_t operator[](std::uint32_t index) const { return m_entries[index]; }

    bool operator==(const ImagePalette& other) const = default;

private:
    std::vector<std::uint32_t> m_entries;
};

// True for the paletted pixel types 2, 3, 4 and 5.
constexpr bool IsPalettedPixelType(PixelFormat type) {
    return type >= kPixelFormatPaletted1 && type <= kPixelFormatPaletted8;
}
