// Raster drawing: raster operations, combining pixels, lines and rectangles.
#include <cstdint>

#include "foundation/base/memory.h"
#include "foundation/base/pixel_codec.h"
#include "foundation/base/raster.h"
#include "foundation/base/raster_rows.h"

namespace {

// Applies f to red, green and blue (each 0..255) of d and s; the alpha byte of the result is 0.
template <typename F>
inline std::uint32_t PerColourByte(std::uint32_t d, std::uint32_t s, F f) {
    std::uint32_t out = 0;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        // The 0xFF mask keeps each result in its byte, so op 4 turns 200 + 100 into 44 and op 5
        // turns 10 - 20 into 246; no carry reaches the next channel.
        const std::uint32_t v = f((d >> shift) & 0xFF, (s >> shift) & 0xFF) & 0xFF;
        out |= v << shift;
    }
    return out;
}

// Unlike PerColourByte, f also runs on the alpha byte, so ops 10 and 11 take the minimum or
// maximum of the two alphas too.
template <typename F>
inline std::uint32_t PerByte(std::uint32_t d, std::uint32_t s, F f) {
    std::uint32_t out = 0;
    for (unsigned shift = 0; shift < 32; shift += 8)
        out |= (f((d >> shift) & 0xFF, (s >> shift) & 0xFF) & 0xFF) << shift;
    return out;
}

// Ops 0 and 6 to 8 work on all 32 bits, alpha included; ops 1 to 5 and 9 leave alpha 0; ops 10 and
// 11 compare every byte.
template <std::uint32_t Op>
inline std::uint32_t RasterOp(std::uint32_t d, std::uint32_t s) {
    if constexpr (Op == 0) {
        return s;
    } else if constexpr (Op == 1) {
        return PerColourByte(d, s, [](std::uint32_t a, std::uint32_t b) { return a + b > 255 ? 255u : a + b; });
    } else if constexpr (Op == 2) {
        return PerColourByte(d, s, [](std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0u; });
    } else if constexpr (Op == 3) {
        // Red and blue are averaged in one addition: each sum (at most 510) stays inside its
        // 16-bit lane, and the mask drops the bit that red's halving shifts into blue's lane; blue
        // 255 and 1 give 128.
        const std::uint32_t rb = (((d & 0x00FF00FF) + (s & 0x00FF00FF)) >> 1) & 0x00FF00FF;
        // Green halves each input before adding, so green 3 and 3 give 2, while red or blue 3 and
        // 3 give 3; alpha of the result is 0.
        const std::uint32_t g = (((d >> 8) & 0xFF) >> 1) + (((s >> 8) & 0xFF) >> 1);
        return rb | (g << 8);
    } else if constexpr (Op == 4) {
        return PerColourByte(d, s, [](std::uint32_t a, std::uint32_t b) { return a + b; });
    } else if constexpr (Op == 5) {
        return PerColourByte(d, s, [](std::uint32_t a, std::uint32_t b) { return a - b; });
    } else if constexpr (Op == 6) {
        return d | s;
    } else if constexpr (Op == 7) {
        return d & s;
    } else if constexpr (Op == 8) {
        return d ^ s;
    } else if constexpr (Op == 9) {
        // The product is shifted by 8 rather than divided by 255, so 255 and 255 give 254.
        return PerColourByte(d, s, [](std::uint32_t a, std::uint32_t b) { return (a * b) >> 8; });
    } else if constexpr (Op == 10) {
        return PerByte(d, s, [](std::uint32_t a, std::uint32_t b) { return a < b ? a : b; });
    } else if constexpr (Op == 11) {
        return PerByte(d, s, [](std::uint32_t a, std::uint32_t b) { return a > b ? a : b; });
    } else {
        // Ops 12 to 15 only fill kOpRows' remaining slots and produce 0 for every pixel.
        return 0;
    }
}

// One instantiation per op, so the operation is chosen once per row and the loop holds no branch
// on it.
template <std::uint32_t Op>
void OpRow(const std::uint32_t* d, const std::uint32_t* s, std::uint32_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = RasterOp<Op>(d[i], s[i]);
}

using OpRowFn = void (*)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, std::size_t);
// Callers index this with op & kDrawOpMask; entry k runs RasterOp<k>.
constexpr OpRowFn kOpRows[16] = {OpRow<0>, OpRow<1>, OpRow<2>,  OpRow<3>,  OpRow<4>,  OpRow<5>,  OpRow<6>,  OpRow<7>,
                                 OpRow<8>, OpRow<9>, OpRow<10>, OpRow<11>, OpRow<12>, OpRow<13>, OpRow<14>, OpRow<15>};

// (d * (256 - w) + r * w) >> 8 for each of the four bytes, two channels at a time (w <= 256).
inline std::uint32_t WeightBytes(std::uint32_t d, std::uint32_t r, std::uint32_t w) {
    // keep + w is always 256, so w = 256 returns r unchanged.
    const std::uint32_t keep = 256 - w;
    // Each lane's sum is at most 255 * 256, which fits in 16 bits, so red never carries into
    // alpha; with w = 128, d red 0 and r red 200 give 100.
    const std::uint32_t rb = (((d & 0x00FF00FF) * keep + (r & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    // Alpha and green are shifted down into the lanes, and the result of each lane lands in bits 8
    // to 15, already back at the byte's own place, so no final shift is needed.
    const std::uint32_t ag = (((d >> 8) & 0x00FF00FF) * keep + ((r >> 8) & 0x00FF00FF) * w) & 0xFF00FF00;
    return rb | ag;
}

}  // namespace

// Runs a one-pixel row through the table; masking lets a full DrawMode be passed, as
// CombinePixel32 does.
std::uint32_t ApplyRasterOp(std::uint32_t op, std::uint32_t d, std::uint32_t s) {
    std::uint32_t out = 0;
    kOpRows[op & kDrawOpMask](&d, &s, &out, 1);
    return out;
}

namespace raster_rows {

void ApplyOpRow(std::uint32_t op, const std::uint32_t* d, const std::uint32_t* s, std::uint32_t* out, std::size_t n) {
    kOpRows[op & kDrawOpMask](d, s, out, n);
}

void CombineRow32(Raster& dst, int x, int y, const std::uint32_t* colours, std::size_t n, DrawMode mode) {
    const auto& codec = pixel_codec::RowCodecFor(dst.Format());
    std::uint8_t* row = dst.Row(y);
    // The codec takes a pixel index within the row, so the raster's first-pixel offset is added to
    // x.
    const std::size_t rowX = static_cast<std::size_t>(x) + dst.FirstPixelOffset();
    // With no op and no alpha the result is just the source colour, so the destination is not
    // read.
    if ((mode & (kDrawOpMask | kDrawAlpha)) == 0) {
        codec.pack32(row, rowX, n, colours);
        return;
    }
    const OpRowFn op = kOpRows[mode & kDrawOpMask];
    const bool alpha = (mode & kDrawAlpha) != 0;
    std::uint32_t d[kChunk], r[kChunk];
    for (std::size_t i = 0; i < n; i += kChunk) {
        // The last chunk is shorter: n = 600 gives chunks of 256, 256 and 88.
        const std::size_t k = n - i < kChunk ? n - i : kChunk;
        const std::uint32_t* s = colours + i;
        codec.unpack32(row, rowX + i, k, d);
        op(d, s, r, k);
        if (!alpha) {
            codec.pack32(row, rowX + i, k, r);
            continue;
        }
        // Weighted by the colour's alpha; colours of alpha 0 draw nothing, so their pixels are not
        // stored again (storing would round-trip them through ARGB).
        std::size_t j = 0;
        // Each run of consecutive non-zero-alpha colours is packed with one codec call.
        while (j < k) {
            if ((s[j] >> 24) == 0) {
                ++j;
                continue;
            }
            const std::size_t start = j;
            for (; j < k && (s[j] >> 24) != 0; ++j)
                r[j] = WeightBytes(d[j], r[j], (s[j] >> 24) + 1);
            codec.pack32(row, rowX + i + start, j - start, r + start);
        }
    }
}

// keep + w is 256, so lanes cannot overflow; alpha 255 gives s exactly, but alpha 0 would still
// give (d * 255 + s) >> 8, not d, which is why callers skip alpha 0.
std::uint32_t BlendKeepAlpha(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    const std::uint32_t keep = 255 - a, w = a + 1;
    const std::uint32_t rb = (((d & 0x00FF00FF) * keep + (s & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    // Green is weighted in place: 0xFF00 * 256 stays below 2^24, so masking after the shift
    // suffices.
    const std::uint32_t g = (((d & 0x0000FF00) * keep + (s & 0x0000FF00) * w) >> 8) & 0x0000FF00;
    return (d & 0xFF000000) | rb | g;
}

void BlendKeepAlphaRow(Raster& dst, int x, int y, const std::uint32_t* colours, std::size_t n) {
    std::uint8_t* row = dst.Row(y);
    const PixelFormat format = dst.Format();
    // These two formats hold the pixel as a 32-bit word in ARGB layout, so pixels are loaded,
    // blended and stored directly without a codec.
    if (format == kPixelFormatRGB32 || format == kPixelFormatARGB32) {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        for (std::size_t i = 0; i < n; ++i, p += 4) {
            if ((colours[i] >> 24) == 0)
                continue;
            pixel_codec::Store<32>(p, 0,
                                   BlendKeepAlpha(static_cast<std::uint32_t>(pixel_codec::Load<32>(p, 0)), colours[i]));
        }
        return;
    }
    // Other formats are unpacked by chunk into ARGB, blended, and only runs of drawn pixels are
    // packed back.
    const auto& codec = pixel_codec::RowCodecFor(format);
    const std::size_t rowX = static_cast<std::size_t>(x) + dst.FirstPixelOffset();
    std::uint32_t d[kChunk];
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t k = n - i < kChunk ? n - i : kChunk;
        const std::uint32_t* s = colours + i;
        codec.unpack32(row, rowX + i, k, d);
        std::size_t j = 0;
        while (j < k) {
            if ((s[j] >> 24) == 0) {
                ++j;
                continue;
            }
            const std::size_t start = j;
            for (; j < k && (s[j] >> 24) != 0; ++j)
                d[j] = BlendKeepAlpha(d[j], s[j]);
            codec.pack32(row, rowX + i + start, j - start, d + start);
        }
    }
}

std::uint32_t AddSaturate(std::uint32_t d, std::uint32_t s) {
    std::uint32_t rb = (d & 0x00FF00FF) + (s & 0x00FF00FF);
    // A red or blue sum over 255 sets bit 8 of its lane; that carry times 0xFF fills the lane with
    // ones, e.g. 200 + 100 = 0x12C becomes 0xFF, and the mask drops the carry and alpha.
    rb = (rb | (((rb >> 8) & 0x00010001) * 0xFF)) & 0x00FF00FF;
    std::uint32_t g = (d & 0x0000FF00) + (s & 0x0000FF00);
    // Green is at most 0x1FE00, so clamping to 0xFF00 saturates it; alpha of the result is 0.
    if (g > 0x0000FF00)
        g = 0x0000FF00;
    return rb | g;
}

std::uint32_t AddSaturateAlpha(std::uint32_t d, std::uint32_t s) {
    // The source colour is scaled by a + 1 before the add: alpha 127 halves red, green and blue.
    const std::uint32_t w = (s >> 24) + 1;
    const std::uint32_t rb = (((s & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    const std::uint32_t g = (((s & 0x0000FF00) * w) >> 8) & 0x0000FF00;
    return AddSaturate(d, rb | g);
}

}  // namespace raster_rows

// ---- Single pixels --------------------------------------------------------------------------------------

void Raster::CombinePixel32(int x, int y, std::uint32_t s, DrawMode mode) {
    // Nothing is drawn when WriteCoords rejects the point for this mode.
    if (!WriteCoords(x, y, mode))
        return;
    if ((mode & (kDrawOpMask | kDrawAlpha)) == 0) {
        SetPixel32(x, y, s);
        return;
    }
    std::uint32_t w = 256;
    if (mode & kDrawAlpha) {
        const std::uint32_t a = s >> 24;
        // Alpha 0 draws nothing, so the destination is neither read nor written.
        if (a == 0)
            return;
        w = a + 1;
    }
    // The op needs the current pixel as ARGB.
    const std::uint32_t d = GetPixel32(x, y, 0);
    std::uint32_t r = ApplyRasterOp(mode, d, s);
    if (mode & kDrawAlpha)
        r = WeightBytes(d, r, w);
    SetPixel32(x, y, r);
}

// value is in the raster's own pixel format and is turned into ARGB before combining.
void Raster::PutPixel(int x, int y, std::uint64_t value, DrawMode mode) {
    CombinePixel32(x, y, pixel_codec::RowCodecFor(m_format).toArgb32(value), mode);
}

// ---- Lines ------------------------------------------------------------------------------------------------

void Raster::DrawLine(int x0, int y0, int x1, int y1, std::uint32_t argb, DrawMode mode) {
    // The walk runs with y increasing; a horizontal line with x increasing.
    if (y1 < y0 || (y1 == y0 && x1 < x0)) {
        // After the swap dy is never negative, so only x can step backwards.
        SwapInt(x0, x1);
        SwapInt(y0, y1);
    }
    // 64-bit differences cannot overflow even for endpoints at INT_MIN and INT_MAX.
    const std::int64_t dx = x1 > x0 ? std::int64_t{x1} - x0 : std::int64_t{x0} - x1;
    const std::int64_t dy = std::int64_t{y1} - y0;
    const int xStep = x1 >= x0 ? 1 : -1;
    // When dx equals dy, y is the major axis and every step moves diagonally.
    const bool xMajor = dx > dy;
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // Starting the error at half the major span rounds the minor coordinate to nearest.
    std::int64_t error = major / 2;
    std::int64_t x = x0, y = y0;
    // major + 1 steps, so both endpoints are drawn.
    for (std::int64_t step = 0; step <= major; ++step) {
        // Pixels outside the raster are skipped, but the walk goes on, so clipping does not bend
        // the line.
        if (x >= 0 && x < m_width && y >= 0 && y < m_height)
            CombinePixel32(static_cast<int>(x), static_cast<int>(y), argb, mode & ~DrawMode{kDrawWrap});
        error += minor;
        if (xMajor)
            x += xStep;
        else
            y += 1;
        // From (0,0) to (4,2): dx 4, dy 2, error 2, giving (0,0), (1,1), (2,1), (3,2), (4,2).
        if (error >= major) {
            if (xMajor)
                y += 1;
            else
                x += xStep;
            error -= major;
        }
    }
}

// ---- Rectangles ---------------------------------------------------------------------------------------------

namespace {

// A filled rectangle in 64-bit coordinates (so edges of lines and outlines never overflow).
void FillRect(Raster& raster, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
              std::uint32_t argb, DrawMode mode) {
    if (width <= 0 || height <= 0 || raster.IsEmpty() || !raster.FirstRow())
        return;
    const std::int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // x + width is 64-bit, so a wide rectangle near INT_MAX cannot wrap around.
    const std::int64_t x1 = x + width > raster.Width() ? raster.Width() : x + width;
    const std::int64_t y1 = y + height > raster.Height() ? raster.Height() : y + height;
    if (x0 >= x1 || y0 >= y1)
        return;
    // After clipping every value lies within the raster's int sizes, so the casts keep them.
    const int cx = static_cast<int>(x0), cy = static_cast<int>(y0);
    const int cw = static_cast<int>(x1 - x0), ch = static_cast<int>(y1 - y0);
    const DrawMode ops = mode & (kDrawOpMask | kDrawAlpha);

    if (ops != 0) {
        // A scratch 32-bit ARGB raster filled with the colour, blitted onto the rectangle band by band.
        // The scratch holds at most 65536 pixels (as many rows as fit, tiles across very wide rectangles).
        constexpr int kScratchPixels = 65536;
        // cw = 1000 gives 65 rows, cut to ch; cw = 100000 gives one row and tiles of 65536 and
        // 34464 columns.
        const int tileWidth = cw < kScratchPixels ? cw : kScratchPixels;
        int tileRows = kScratchPixels / tileWidth;
        if (tileRows > ch)
            tileRows = ch;
        Raster scratch(tileWidth, tileRows, kPixelFormatARGB32);
        // If the scratch raster has no pixels, nothing is drawn.
        if (scratch.IsEmpty())
            return;
        for (int row = 0; row < tileRows; ++row)
            MemFill32(scratch.Row(row), argb, static_cast<std::size_t>(tileWidth));
        for (int by = 0; by < ch; by += tileRows) {
            const int rows = ch - by < tileRows ? ch - by : tileRows;
            for (int bx = 0; bx < cw; bx += tileWidth) {
                const int cols = cw - bx < tileWidth ? cw - bx : tileWidth;
                // Blitting the colour-filled scratch with ops gives each pixel the same op and
                // alpha weighting as CombinePixel32; cols and rows trim the last tiles.
                scratch.BlitRect(IntRect(0, 0, cols, rows), raster, cx + bx, cy + by, ops);
            }
        }
        return;
    }

    // Plain fill: the colour converted once, then the memory fills by pixel size.
    const auto& codec = pixel_codec::RowCodecFor(raster.Format());
    // Converting once avoids a per-pixel conversion.
    const std::uint64_t value = codec.fromArgb32(argb);
    const unsigned bits = raster.Bits();
    const std::size_t firstX = static_cast<std::size_t>(cx) + raster.FirstPixelOffset();
    for (int row = cy; row < cy + ch; ++row)
        pixel_codec::FillPixels(raster.Row(row), firstX, static_cast<std::size_t>(cw), bits, value);
}

}  // namespace

void Raster::DrawHLine(int x0, int x1, int y, std::uint32_t argb, DrawMode mode) {
    const std::int64_t left = x0 < x1 ? x0 : x1, right = x0 < x1 ? x1 : x0;
    // Endpoints are inclusive; 64-bit keeps right - left + 1 from overflowing for a span from
    // INT_MIN to INT_MAX.
    FillRect(*this, left, y, right - left + 1, 1, argb, mode);
}

void Raster::DrawVLine(int x, int y0, int y1, std::uint32_t argb, DrawMode mode) {
    // Same as DrawHLine, down the column.
    const std::int64_t top = y0 < y1 ? y0 : y1, bottom = y0 < y1 ? y1 : y0;
    FillRect(*this, x, top, 1, bottom - top + 1, argb, mode);
}

void Raster::DrawRect(int x, int y, int width, int height, std::uint32_t argb, DrawMode mode) {
    if (mode & kDrawFill) {
        FillRect(*this, x, y, width, height, argb, mode);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    // Top, left, bottom, right; no pixel twice, so an exclusive-or outline drawn twice disappears.
    const std::int64_t x0 = x, y0 = y, w = width, h = height;
    // A 3-by-3 outline gets 3 + 2 + 2 + 1 = 8 pixels, the whole perimeter, each once.
    FillRect(*this, x0, y0, w, 1, argb, mode);
    if (h > 1) {
        // The left edge starts below the top edge.
        FillRect(*this, x0, y0 + 1, 1, h - 1, argb, mode);
        if (w > 1) {
            // The bottom edge starts right of the left edge.
            FillRect(*this, x0 + 1, y0 + h - 1, w - 1, 1, argb, mode);
            if (h > 2)
                FillRect(*this, x0 + w - 1, y0 + 1, 1, h - 2, argb, mode);
        }
    }
}
