// The sizes of a TIFF directory's field types, for readers that walk a directory themselves before libtiff
// does (the EXIF entries, the bytes a directory's values take).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Bytes of one value of a TIFF field type, BigTIFF's included; 0 for a type libtiff does not read.
inline std::size_t TiffFieldTypeSize(std::uint16_t type) {
    static constexpr std::array<std::uint8_t, 19> kSizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < kSizes.size() ? kSizes[type] : 0;
}
