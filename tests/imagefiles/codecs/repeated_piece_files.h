// Small files built of one small piece repeated, made at test time at any count so that none is ever stored:
// EXIF entries that all point at the same bytes, a PNG of empty chunks, a TGA of one-pixel run packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace repeated_piece_files {

// A 1 x 1 grey TIFF whose EXIF IFD holds `entries` UNDEFINED entries of `valueBytes` bytes each, all at one
// offset; the first IFD's GPS pointer and the EXIF IFD's interoperability pointer point at the EXIF IFD too.
std::vector<std::uint8_t> TiffWithSharedExifValues(std::size_t entries, std::uint32_t valueBytes);

// An 8 x 8 grey JPEG whose one APP1 marker holds an EXIF block of `entries` UNDEFINED entries of `valueBytes`
// bytes each, all at one offset.
std::vector<std::uint8_t> JpegWithSharedExifValues(std::size_t entries, std::uint32_t valueBytes);

// A 1 x 1 grey PNG with `count` empty private chunks before its image data.
std::vector<std::uint8_t> PngWithEmptyChunks(std::size_t count);

// A side x side run-length TGA of 24-bit pixels, each in a run packet of its own.
std::vector<std::uint8_t> TgaOfOnePixelRuns(std::uint16_t side);

}  // namespace repeated_piece_files
