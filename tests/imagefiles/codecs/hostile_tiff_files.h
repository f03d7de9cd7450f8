// TIFF files made at test time that libtiff refuses, or reads at a cost out of all proportion to their size: a
// directory of more entries than libtiff takes for sane, a JPEG-compressed file whose JPEG holds another size
// than the file claims, private tags whose large values all lie at the same bytes, strip tables far longer than
// the file, and a header of an image far beyond the memory limit.
#pragma once

#include <cstdint>
#include <vector>

namespace hostile_files {

// A classic little-endian TIFF whose first directory holds `count` entries, each of a tag no reader knows.
std::vector<std::uint8_t> TiffWithDirectoryOf(std::uint16_t count);

// A JPEG-compressed colour TIFF that claims side x side pixels while its strip's JPEG holds twice that side.
std::vector<std::uint8_t> JpegTiffOfAnotherSize(std::uint32_t side);

// A side x side 8-bit RGB TIFF of one strip with `tags` private tags whose values, count bytes each, all lie at
// its pixels.
std::vector<std::uint8_t> TiffWithPrivateTags(std::uint32_t side, std::uint32_t tags, std::uint32_t count);

// An 8-pixel-wide bilevel TIFF of `rows` one-row strips, whose strip tables (of `rows` entries each) lie at its
// few pixels and past its end.
std::vector<std::uint8_t> TiffOfOneRowStrips(std::uint32_t rows);

// A side x side 8-bit RGB TIFF of one-row strips, all of which lie at its one row of pixels: a header that a
// load of the image refuses for the memory limit.
std::vector<std::uint8_t> TiffOfOneRowRepeated(std::uint32_t side);

}  // namespace hostile_files
