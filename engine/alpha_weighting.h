// Colour weighted by alpha. A method that mixes neighbouring pixels mixes their colours premultiplied, each
// colour sample multiplied by its pixel's alpha, so that a pixel counts as much as it shows and whatever a file
// keeps under transparent pixels never reaches the visible ones; the mixed colour is divided back by the mixed
// alpha. Samples are those of the row source and sink (method_row_io.h): a pixel's channels in the order its
// format stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/base/pixel_format.h"

// Which of a pixel's samples is its alpha: the format's most significant component, so the last one in memory
// on a little-endian machine. None for a format without alpha.
std::optional<std::uint32_t> AlphaSampleIndex(PixelFormat format);

// Multiplies the colour samples of `pixels` pixels of `channels` 16-bit samples by their alpha, rounded.
void PremultiplySamples(std::uint16_t* samples, std::size_t pixels, std::uint32_t channels, std::uint32_t alphaIndex);
// The same for pixels of `channels` 8-bit samples that lie `pixelBytes` apart.
void PremultiplyBytes(std::uint8_t* pixels, std::size_t count, std::size_t pixelBytes, std::uint32_t channels,
                      std::uint32_t alphaIndex);

// Divides premultiplied 16-bit samples back by their alpha, rounded to the levels of the samples' stored depth
// (8 bits: a multiple of 257, whose high byte is kept; 16 bits: any sample) and at most full. A pixel whose alpha
// an 8-bit store keeps as full (65280 and above) keeps its samples exactly as they are, so opaque areas come out
// as without weighting; colour under alpha 0 becomes 0.
void DividePremultipliedSamples(std::uint16_t* samples, std::size_t pixels, std::uint32_t channels,
                                std::uint32_t alphaIndex, std::uint32_t storedBitsPerChannel);
