// Photoshop image resources as TIFF tag 34377 holds them: a sequence of "8BIM" blocks, one of which (1005,
// resolution information) repeats the image's resolution and must follow it when the image is written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A copy of the block whose resolution resource, when present with its 16 bytes, holds the given
// resolution in pixels per inch (16.16 fixed point; the resource keeps pixels per inch whatever unit it
// displays). Everything else is copied unchanged.
std::vector<std::uint8_t> WithPhotoshopResolution(std::span<const std::uint8_t> block, double xResolution,
                                                  double yResolution);
