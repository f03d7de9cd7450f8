// Small files built to keep a reader busy, made at test time at any size so that none is ever stored: a
// JPEG of many APP2 markers, a progressive JPEG of many scans, a truncated JPEG of many rows, a GIF of many
// tiny images and a GIF whose image comes in tiny sub-blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostile_files {

// An 8 x 8 grey JPEG whose header holds `count` APP2 markers, each a one-byte piece of an ICC profile
// numbered 1 to 255 over and over, each stating min(count, 255) markers: up to 255 they join into a whole
// profile, past that the numbers repeat.
std::vector<std::uint8_t> JpegWithIccMarkers(std::size_t count);

// An 8 x 8 progressive grey JPEG of `count` scans (at least 6): libjpeg's own, its last one, a refinement of
// the band of coefficients 1-63, repeated.
std::vector<std::uint8_t> JpegWithScans(std::size_t count);
// The same at side x side pixels.
std::vector<std::uint8_t> SquareJpegWithScans(std::uint32_t side, std::size_t count);

// A 16-pixel-wide colour JPEG (4:2:0) that claims `rows` rows but holds the data of its first 16 only: its
// end is cut off with its end-of-image marker.
std::vector<std::uint8_t> TruncatedJpegOfRows(std::size_t rows);

// A GIF of `count` 1 x 1 images, each in a data sub-block of its own, ending in its trailer.
std::vector<std::uint8_t> GifWithImages(std::size_t count);

// A GIF of one side x side image of varied colours whose data comes in sub-blocks of `blockSize` bytes.
std::vector<std::uint8_t> GifInSubBlocks(std::size_t side, std::size_t blockSize);

}  // namespace hostile_files
