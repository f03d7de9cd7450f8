// TIFF files that libtiff itself refuses, made at test time: a directory of more entries than libtiff takes
// for sane, and a JPEG-compressed file whose JPEG holds another size than the file claims.
#pragma once

#include <cstdint>
#include <vector>

namespace hostile_files {

// A classic little-endian TIFF whose first directory holds `count` entries, each of a tag no reader knows.
std::vector<std::uint8_t> TiffWithDirectoryOf(std::uint16_t count);

// A JPEG-compressed colour TIFF that claims side x side pixels while its strip's JPEG holds twice that side.
std::vector<std::uint8_t> JpegTiffOfAnotherSize(std::uint32_t side);

}  // namespace hostile_files
