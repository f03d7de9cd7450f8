// How big the engine makes itself for a run: the strip of source rows it keeps, and the number of sub-pixel
// phases per source pixel.
#pragma once

#include <cstdint>

// Source rows and columns kept around the rows and columns the samplers need; they cover every sampler,
// window and pass, so that a source row is read once per strip move.
inline constexpr std::int32_t kStripMargin = 32;

struct CorvaneStripSize {
    std::int32_t width;  // pixels per strip row
    std::int32_t height;  // rows in the strip
};

// The strip for a source region of sourceWidth x sourceHeight pixels (at most 2^30 each): 64 columns wider
// than the region, rounded up to a multiple of 8; rows enough for about 256 KB per plane, but always 80 to 240.
CorvaneStripSize CorvaneStripSizeFor(float sourceWidth, float sourceHeight);

// log2 of the phase count for resampling sourceWidth x sourceHeight into targetWidth x targetHeight: 7 (128
// phases) without enlargement, more for enlargements, at most 14.
std::int32_t CorvanePhaseShiftFor(float sourceWidth, float sourceHeight, std::int32_t targetWidth,
                                  std::int32_t targetHeight);

// The largest integer not above value (value within the range of int32).
std::int32_t FloorToInt32(float value);
