// Row-wise forms of the Raster's pixel operations, shared by raster_draw.cpp and raster_blit.cpp. Each
// applies to n pixels of one row that lie inside the raster; the per-pixel rules are those of
// Raster::CombinePixel32 and Raster::BlitRect, chosen once per row instead of once per pixel.
//
// Internal to the foundation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/raster.h"

namespace raster_rows {

// Pixels per stack buffer of the row loops (a multiple of 8, so sub-byte chunks start on byte boundaries).
constexpr std::size_t kChunk = 256;

// The raster operation on n pixels: out[i] = op(d[i], s[i]).
void ApplyOpRow(std::uint32_t op, const std::uint32_t* d, const std::uint32_t* s, std::uint32_t* out, std::size_t n);

// CombinePixel32 (x + i, y, colours[i], mode) for i < n; the pixels must lie inside the raster.
void CombineRow32(Raster& dst, int x, int y, const std::uint32_t* colours, std::size_t n, DrawMode mode);

// Alpha blend that keeps the destination's alpha: pixels of alpha a = 0 are skipped; otherwise red, green
// and blue become (d * (255 - a) + s * (a + 1)) >> 8 (BlitRect's blend of 32-bit formats).
std::uint32_t BlendKeepAlpha(std::uint32_t d, std::uint32_t s);
// The same on n pixels of row y from x: directly on 32-bit ARGB-layout rows (formats 21 and 22), through
// 32-bit ARGB for other formats.
void BlendKeepAlphaRow(Raster& dst, int x, int y, const std::uint32_t* colours, std::size_t n);

// BlitRect's op 1 for 32-bit formats: red, green and blue of s added to d with saturation, alpha 0.
std::uint32_t AddSaturate(std::uint32_t d, std::uint32_t s);
// The same weighted by s's alpha: s * (a + 1) >> 8 added; alpha 0; callers skip pixels of alpha 0.
std::uint32_t AddSaturateAlpha(std::uint32_t d, std::uint32_t s);

}  // namespace raster_rows
