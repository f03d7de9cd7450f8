// Raster blits: copies with clipping and format conversion, nearest-neighbour stretching and scaled drawing
// with area averaging. Every routine picks its row loop once per call.
#include <cmath>
#include <cstdint>

#include "foundation/base/pixel_codec.h"
#include "foundation/base/pixel_convert.h"
#include "foundation/base/raster.h"
#include "foundation/base/raster_rows.h"

namespace {

using pixel_codec::Load;
using pixel_codec::Store;
using raster_rows::kChunk;

// True only when there are pixels and a row address; every entry point returns early otherwise, so
// its loops can assume rows exist.
bool HasRows(const Raster& r) { return !r.IsEmpty() && r.FirstRow() != nullptr; }

// Turns a pixel column into the codec's index within a row by adding the sub-byte offset of an
// attached sub-rectangle.
std::size_t RowIndex(const Raster& r, std::int64_t x) { return static_cast<std::size_t>(x) + r.FirstPixelOffset(); }

// BlitRect's loops for the 32-bit compatible formats (21, 22) with op 0 or 1.
enum class Loop32 { kBlendKeepAlpha, kAdd, kAddAlpha };

// Combines n ARGB source values into the 32-bit destination pixels at dst, indexed by pixel. Both
// alpha-aware loops skip a pixel whose source alpha is 0; kAdd saturates every pixel whatever its
// alpha.
void RunLoop32(Loop32 loop, std::uint8_t* dst, const std::uint32_t* s, std::size_t n) {
    switch (loop) {
        case Loop32::kBlendKeepAlpha:
            for (std::size_t i = 0; i < n; ++i) {
                if ((s[i] >> 24) == 0)
                    continue;
                const auto d = static_cast<std::uint32_t>(Load<32>(dst, i));
                Store<32>(dst, i, raster_rows::BlendKeepAlpha(d, s[i]));
            }
            break;
        case Loop32::kAdd:
            for (std::size_t i = 0; i < n; ++i)
                Store<32>(dst, i, raster_rows::AddSaturate(static_cast<std::uint32_t>(Load<32>(dst, i)), s[i]));
            break;
        case Loop32::kAddAlpha:
            for (std::size_t i = 0; i < n; ++i) {
                if ((s[i] >> 24) == 0)
                    continue;
                Store<32>(dst, i, raster_rows::AddSaturateAlpha(static_cast<std::uint32_t>(Load<32>(dst, i)), s[i]));
            }
            break;
    }
}

// Rounds half up by truncating v + 0.5 toward zero, as the fixed-point positions do.
std::int64_t RoundHalfTrunc(double v) { return static_cast<std::int64_t>(v + 0.5); }

std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// ARGB of source pixels px0 .. px0 + n - 1 of row y, coordinates clamped to the raster.
void FetchArgbClamped(const Raster& src, int y, std::int64_t px0, std::size_t n, std::uint32_t* out) {
    // Fills out in three phases: copies of pixel 0 for negative columns, one unpack32 for the
    // columns inside, and copies of the last pixel beyond. Example: width 10, px0 -2, n 15 give
    // two copies of pixel 0, pixels 0 to 9, then three copies of pixel 9. The row must hold at
    // least one pixel.
    const auto& codec = pixel_codec::RowCodecFor(src.Format());
    const std::uint8_t* row = src.Row(y);
    const std::int64_t width = src.Width();
    std::size_t i = 0;
    if (px0 < 0) {
        const std::uint32_t edge = codec.toArgb32(codec.read(row, RowIndex(src, 0)));
        for (; i < n && px0 + static_cast<std::int64_t>(i) < 0; ++i)
            out[i] = edge;
    }
    // Counted from the first column not yet filled; when px0 already lies past the width, inside
    // is not positive and every value takes the right edge.
    const std::int64_t inside = width - (px0 + static_cast<std::int64_t>(i));
    if (inside > 0 && i < n) {
        const std::size_t k = static_cast<std::size_t>(inside) < n - i ? static_cast<std::size_t>(inside) : n - i;
        codec.unpack32(row, RowIndex(src, px0 + static_cast<std::int64_t>(i)), k, out + i);
        i += k;
    }
    if (i < n) {
        const std::uint32_t edge = codec.toArgb32(codec.read(row, RowIndex(src, width - 1)));
        for (; i < n; ++i)
            out[i] = edge;
    }
}

}  // namespace

// ---- BlitRect -------------------------------------------------------------------------------------------

void Raster::Blit(Raster& destination, int x, int y, DrawMode mode) const {
    // BlitRect does all clipping, so the whole source rectangle is passed as is.
    BlitRect(IntRect(0, 0, m_width, m_height), destination, x, y, mode);
}

void Raster::BlitRect(const IntRect& rect, Raster& dst, int x, int y, DrawMode mode) const {
    if (!HasRows(*this) || !HasRows(dst))
        return;
    // Widened to 64 bits so sums of origins and sizes near the int limits cannot overflow while
    // clipping.
    std::int64_t sx = rect.x, sy = rect.y, w = rect.width, h = rect.height, dx = x, dy = y;
    // The source rectangle clipped to the source, then the destination rectangle to the destination; the
    // other origin moves by what was clipped.
    if (sx < 0) {
        // Example: source x -3, width 10 drawn at x 5 has three columns that do not exist, so the
        // destination moves to 8, the width becomes 7 and the source starts at 0.
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (sx + w > m_width)
        w = m_width - sx;
    if (sy + h > m_height)
        h = m_height - sy;
    // Clipping at the destination moves the source origin the same way, so both stay aligned after
    // the two passes.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > dst.m_width)
        w = dst.m_width - dx;
    if (dy + h > dst.m_height)
        h = dst.m_height - dy;
    // Nothing is left: the rectangle misses either raster, or it had a size of zero or less.
    if (w <= 0 || h <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(w);
    const std::size_t srcX = RowIndex(*this, sx), dstX = RowIndex(dst, dx);
    const int rows = static_cast<int>(h);
    const int srcY = static_cast<int>(sy), dstY = static_cast<int>(dy);

    const bool alpha = (mode & kDrawAlpha) && PixelFormatHasAlpha(m_format);
    const std::uint32_t op = mode & kDrawOpMask;
    // Without alpha only the op is passed on, so kDrawAlpha for a source without alpha and any
    // other flag bits never reach CombineRow32.
    const DrawMode combineMode = alpha ? (mode & (kDrawOpMask | kDrawAlpha)) : op;

    // Copy mode: raw rows between compatible formats, otherwise ConvertPixel64 or 32-bit ARGB per pixel.
    if (op == 0 && !alpha) {
        // The converter is chosen once per call; each row then costs only one Convert call.
        const PixelRowConverter converter = PixelRowConverter::ForCopyBlit(m_format, dst.m_format);
        for (int j = 0; j < rows; ++j)
            converter.Convert(Row(srcY + j), srcX, dst.Row(dstY + j), dstX, n);
        return;
    }

    // Op 0 reaches this point only when alpha applies, so it means blending that keeps the
    // destination alpha; op 1 adds with saturation and honours alpha only when alpha applies.
    if (PixelFormatsCompatible(m_format, dst.m_format) && Bits() == 32 && op <= 1) {
        const Loop32 loop = op == 0 ? Loop32::kBlendKeepAlpha : (alpha ? Loop32::kAddAlpha : Loop32::kAdd);
        std::uint32_t s[kChunk];
        for (int j = 0; j < rows; ++j) {
            // Bytes are addressed as index * 4; for 32-bit formats the sub-byte offset is 0, as
            // AttachSubRect sets it only below 8 bits.
            const std::uint8_t* in = Row(srcY + j) + srcX * 4;
            std::uint8_t* out = dst.Row(dstY + j) + dstX * 4;
            // Rows are processed in chunks of kChunk so the fixed-size buffer s holds each batch.
            for (std::size_t i = 0; i < n; i += kChunk) {
                const std::size_t k = n - i < kChunk ? n - i : kChunk;
                for (std::size_t t = 0; t < k; ++t)
                    s[t] = static_cast<std::uint32_t>(Load<32>(in, i + t));
                RunLoop32(loop, out + i * 4, s, k);
            }
        }
        return;
    }

    const auto& srcCodec = pixel_codec::RowCodecFor(m_format);
    // A 16-bit-per-channel source into an 8-bit-per-channel destination takes this path whatever
    // the op.
    if (PixelFormatBitsPerChannel(m_format) == 16 && PixelFormatBitsPerChannel(dst.m_format) == 8) {
        // Each pixel converted with ConvertPixel64 into the destination format and combined as that format's
        // colour, keeping the source's alpha.
        const auto& dstCodec = pixel_codec::RowCodecFor(dst.m_format);
        std::uint64_t wide[kChunk];
        std::uint32_t s[kChunk];
        for (int j = 0; j < rows; ++j) {
            for (std::size_t i = 0; i < n; i += kChunk) {
                const std::size_t k = n - i < kChunk ? n - i : kChunk;
                srcCodec.unpack64(Row(srcY + j), srcX + i, k, wide);
                for (std::size_t t = 0; t < k; ++t) {
                    const std::uint32_t c = dstCodec.toArgb32(dstCodec.fromArgb64(wide[t]));
                    // RGB comes from the round trip through the destination format, alpha from the
                    // high byte of the source's 16-bit alpha. Example: 0xFFFF gives 0xFF and
                    // 0x8000 gives 0x80.
                    s[t] = (c & 0x00FFFFFF) | ((pixel_codec::A64(wide[t]) >> 8) << 24);
                }
                // The destination position is passed as a pixel coordinate, dx + i, not as a row
                // index.
                raster_rows::CombineRow32(dst, static_cast<int>(dx + static_cast<std::int64_t>(i)), dstY + j, s, k,
                                          combineMode);
            }
        }
        return;
    }

    // Everything else: each pixel as 32-bit ARGB, combined under the mode.
    std::uint32_t s[kChunk];
    for (int j = 0; j < rows; ++j) {
        for (std::size_t i = 0; i < n; i += kChunk) {
            const std::size_t k = n - i < kChunk ? n - i : kChunk;
            // unpack32 decodes k source pixels into ARGB starting at the offset-adjusted column
            // srcX + i.
            srcCodec.unpack32(Row(srcY + j), srcX + i, k, s);
            raster_rows::CombineRow32(dst, static_cast<int>(dx + static_cast<std::int64_t>(i)), dstY + j, s, k,
                                      combineMode);
        }
    }
}

// ---- StretchBlit ------------------------------------------------------------------------------------------

namespace {

// Output pixel i takes source index inX + xs[i], so inX carries the source's sub-byte offset and
// xs holds plain columns.
template <unsigned Bits>
void GatherRaw(const std::uint8_t* in, std::size_t inX, const std::int64_t* xs, std::uint8_t* out, std::size_t outX,
               std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        Store<Bits>(out, outX + i, Load<Bits>(in, inX + static_cast<std::size_t>(xs[i])));
}

using GatherRawFn = void (*)(const std::uint8_t*, std::size_t, const std::int64_t*, std::uint8_t*, std::size_t,
                             std::size_t);

// Only whole-byte pixel sizes have a gather; null for any other size sends StretchBlit to its
// converting paths.
GatherRawFn GatherRawFor(unsigned bits) {
    switch (bits) {
        case 8: return GatherRaw<8>;
        case 16: return GatherRaw<16>;
        case 24: return GatherRaw<24>;
        case 32: return GatherRaw<32>;
        case 48: return GatherRaw<48>;
        case 64: return GatherRaw<64>;
        default: return nullptr;
    }
}

}  // namespace

void Raster::StretchBlit(const FloatRect& rect, Raster& dst, int x, int y, int width, int height, DrawMode mode) const {
    if (width <= 0 || height <= 0 || !HasRows(*this) || !HasRows(dst))
        return;
    const std::int64_t x0 = x, y0 = y;
    // The destination rectangle is clipped to the destination; cx1 and cy1 are exclusive ends.
    const std::int64_t cx0 = x0 < 0 ? 0 : x0, cy0 = y0 < 0 ? 0 : y0;
    const std::int64_t cx1 = x0 + width > dst.m_width ? dst.m_width : x0 + width;
    const std::int64_t cy1 = y0 + height > dst.m_height ? dst.m_height : y0 + height;
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    // 16.16 fixed-point source positions; clipping at the left or top advances the start.
    const std::int64_t stepX = RoundHalfTrunc(65536.0 * rect.width) / width;
    const std::int64_t stepY = RoundHalfTrunc(65536.0 * rect.height) / height;
    // Clipped destination columns are skipped by advancing the start by their count times the
    // step, so visible pixels sample the same positions as without clipping.
    const std::int64_t startX = RoundHalfTrunc(65536.0 * rect.x) + (cx0 - x0) * stepX;
    const std::int64_t startY = RoundHalfTrunc(65536.0 * rect.y) + (cy0 - y0) * stepY;
    const std::size_t n = static_cast<std::size_t>(cx1 - cx0);
    const std::int64_t lastX = m_width - 1, lastY = m_height - 1;

    const bool alpha = (mode & kDrawAlpha) && PixelFormatHasAlpha(m_format);
    const std::uint32_t op = mode & kDrawOpMask;
    const bool compatible = PixelFormatsCompatible(m_format, dst.m_format);
    // Raw gathering is used only for compatible formats under a plain copy. Otherwise compatible
    // 32-bit formats with op 0 or 1 use RunLoop32, and everything else converts each pixel to
    // ARGB.
    const GatherRawFn gatherRaw = compatible && op == 0 && !alpha ? GatherRawFor(Bits()) : nullptr;
    const bool loop32 = !gatherRaw && compatible && Bits() == 32 && op <= 1;
    const Loop32 loop = op == 0 ? Loop32::kBlendKeepAlpha : (alpha ? Loop32::kAddAlpha : Loop32::kAdd);
    // A raw copy from a format without alpha into a compatible one with alpha gets full alpha set
    // after the gather, as the source has none to give.
    const bool fillAlpha = gatherRaw && !PixelFormatHasAlpha(m_format) && PixelFormatHasAlpha(dst.m_format);
    const DrawMode combineMode = alpha ? (mode & (kDrawOpMask | kDrawAlpha)) : op;
    const auto& codec = pixel_codec::RowCodecFor(m_format);

    std::int64_t xs[kChunk];
    std::uint32_t s[kChunk];
    // Span buffer: the source pixels under one chunk of destination pixels, read once when they are few.
    constexpr std::size_t kSpan = 4 * kChunk;
    std::uint32_t span[kSpan];
    for (std::int64_t j = 0; j < cy1 - cy0; ++j) {
        // The source row comes from the fixed-point position, clamped so positions past the edges
        // repeat the edge row.
        const int sy = static_cast<int>(Clamp64((startY + j * stepY) >> 16, 0, lastY));
        const std::uint8_t* in = Row(sy);
        const int dy = static_cast<int>(cy0 + j);
        std::uint8_t* out = dst.Row(dy);
        for (std::size_t i = 0; i < n; i += kChunk) {
            const std::size_t k = n - i < kChunk ? n - i : kChunk;
            // lo starts at lastX and hi at 0 so the first sample sets both; afterwards they bound
            // the columns this chunk reads.
            std::int64_t lo = lastX, hi = 0;
            for (std::size_t t = 0; t < k; ++t) {
                const std::int64_t fx = startX + static_cast<std::int64_t>(i + t) * stepX;
                xs[t] = Clamp64(fx >> 16, 0, lastX);
                lo = xs[t] < lo ? xs[t] : lo;
                hi = xs[t] > hi ? xs[t] : hi;
            }
            const std::size_t outX = RowIndex(dst, cx0 + static_cast<std::int64_t>(i));
            if (gatherRaw) {
                gatherRaw(in, FirstPixelOffset(), xs, out, outX, k);
                if (fillAlpha)
                    pixel_codec::SetFullAlpha(out, outX, k, dst.m_format);
                continue;
            }
            if (loop32) {
                for (std::size_t t = 0; t < k; ++t)
                    s[t] = static_cast<std::uint32_t>(Load<32>(in, static_cast<std::size_t>(xs[t])));
                RunLoop32(loop, out + outX * 4, s, k);
                continue;
            }
            // When a chunk's samples fall within kSpan columns, that span is unpacked once and
            // each sample is indexed from it, so repeated columns are decoded once; wider spans
            // read each sample on its own.
            const std::size_t spanCount = static_cast<std::size_t>(hi - lo + 1);
            if (spanCount <= kSpan) {
                codec.unpack32(in, RowIndex(*this, lo), spanCount, span);
                for (std::size_t t = 0; t < k; ++t)
                    s[t] = span[xs[t] - lo];
            } else {
                for (std::size_t t = 0; t < k; ++t)
                    s[t] = codec.toArgb32(codec.read(in, RowIndex(*this, xs[t])));
            }
            raster_rows::CombineRow32(dst, static_cast<int>(cx0 + static_cast<std::int64_t>(i)), dy, s, k, combineMode);
        }
    }
}

// ---- DrawScaled ---------------------------------------------------------------------------------------------

void Raster::DrawScaled(Raster& destination, int x, int y, int width, int height, DrawMode mode) const {
    // The whole source is scaled into the destination rectangle.
    DrawScaled(FloatRect(0, 0, m_width, m_height), destination, x, y, width, height, mode);
}

namespace {

bool NearWhole(double v, double tolerance) { return std::fabs(v - std::round(v)) < tolerance; }

// The k (0..3) with ratio = 2^k within tolerance, or -1.
int PowerOfTwo(double ratio, double tolerance) {
    // Only 1, 2, 4 and 8 are recognized, which keeps DrawBlocks's column buffer at kChunk * 8.
    for (int k = 0; k <= 3; ++k)
        if (std::fabs(ratio - static_cast<double>(1 << k)) < tolerance)
            return k;
    return -1;
}

// The pixels one destination pixel covers along one axis, in 10-bit fixed point (1024 = one pixel).
struct Cover {
    std::int64_t first;  // first source pixel
    std::int64_t count;  // pixels touched (0 for an empty area)
    std::int64_t wFirst;  // weight of the first pixel
    std::int64_t wLast;  // weight of the last pixel when count > 1
};

// Splits a span of size units, starting at start, into the source pixels it touches. Example:
// start 1536 (1.5 px) and size 2048 give first 1 and count 3 with weights 512, 1024, 512. A span
// inside one pixel gives count 1 and wFirst = size.
Cover MakeCover(std::int64_t start, std::int64_t size) {
    Cover c{start >> 10, 0, 0, 0};
    if (size <= 0)
        return c;
    const std::int64_t headRoom = 1024 - (start & 1023);
    c.wFirst = size < headRoom ? size : headRoom;
    const std::int64_t rest = size - c.wFirst;
    c.count = 1 + rest / 1024 + (rest % 1024 != 0 ? 1 : 0);
    // A rest that ends on a pixel boundary leaves a full last weight. Example: start 0 and size
    // 2048 give wFirst 1024, rest 1024, count 2, wLast 1024.
    c.wLast = rest % 1024 != 0 ? rest % 1024 : 1024;
    return c;
}

// k == 0 is tested first, so a one-pixel cover uses wFirst and never wLast.
std::int64_t CoverWeight(const Cover& c, std::int64_t k) {
    if (k == 0)
        return c.wFirst;
    return k == c.count - 1 ? c.wLast : 1024;
}

// Averages of 2^kx x 2^ky blocks of a 4-byte, 8-bit-per-channel source (formats 21, 22, 23), read once each.
void DrawBlocks(const Raster& src, Raster& dst, std::int64_t sx0, std::int64_t sy0, int kx, int ky, std::int64_t x0,
                std::int64_t y0, std::int64_t cx0, std::int64_t cy0, std::int64_t cx1, std::int64_t cy1, bool alpha) {
    // Each destination pixel averages bx x by source pixels; shifting by kx + ky divides by their
    // count.
    const int bx = 1 << kx, by = 1 << ky, shift = kx + ky;
    const std::int64_t lastX = src.Width() - 1, lastY = src.Height() - 1;
    const auto& codec = pixel_codec::RowCodecFor(src.Format());
    const std::size_t offset = src.FirstPixelOffset();  // 0 for these formats
    // Holds bx clamped source columns per destination pixel; bx is at most 8, so k * bx fits
    // kChunk * 8.
    std::int64_t columns[kChunk * 8];
    std::uint32_t rb[kChunk], ag[kChunk], averaged[kChunk], colours[kChunk];
    for (std::int64_t dy = cy0; dy < cy1; ++dy) {
        // Block rows past the source's edges are clamped to its first or last row when read.
        const std::int64_t blockY = sy0 + (dy - y0) * by;
        for (std::int64_t i = cx0; i < cx1; i += static_cast<std::int64_t>(kChunk)) {
            const std::size_t k =
                static_cast<std::size_t>(cx1 - i < static_cast<std::int64_t>(kChunk) ? cx1 - i : kChunk);
            for (std::size_t t = 0; t < k * static_cast<std::size_t>(bx); ++t)
                columns[t] = Clamp64(sx0 + (i - x0) * bx + static_cast<std::int64_t>(t), 0, lastX);
            for (std::size_t t = 0; t < k; ++t)
                rb[t] = ag[t] = 0;
            for (int r = 0; r < by; ++r) {
                const std::uint8_t* in = src.Row(static_cast<int>(Clamp64(blockY + r, 0, lastY)));
                for (std::size_t t = 0; t < k; ++t) {
                    const std::int64_t* col = columns + t * static_cast<std::size_t>(bx);
                    for (int c = 0; c < bx; ++c) {
                        const auto v =
                            static_cast<std::uint32_t>(Load<32>(in, offset + static_cast<std::size_t>(col[c])));
                        // Two 16-bit lanes per word: bytes 0 and 2 go to rb, bytes 1 and 3 to ag.
                        // The largest block of 64 pixels at 255 sums to 16320, below 65536, so no
                        // lane carries into the next.
                        rb[t] += v & 0x00FF00FF;
                        ag[t] += (v >> 8) & 0x00FF00FF;
                    }
                }
            }
            for (std::size_t t = 0; t < k; ++t)
                averaged[t] = ((rb[t] >> shift) & 0x00FF00FF) | (((ag[t] >> shift) & 0x00FF00FF) << 8);
            // The averaged source value as a colour, then stored or blended keeping the destination alpha.
            codec.unpack32(reinterpret_cast<const std::uint8_t*>(averaged), 0, k, colours);
            if (alpha)
                raster_rows::BlendKeepAlphaRow(dst, static_cast<int>(i), static_cast<int>(dy), colours, k);
            else
                raster_rows::CombineRow32(dst, static_cast<int>(i), static_cast<int>(dy), colours, k, 0);
        }
    }
}

// Area averages in 10-bit fixed point, combined under the mode.
void DrawAreaAverages(const Raster& src, Raster& dst, const FloatRect& rect, int width, int height, std::int64_t x0,
                      std::int64_t y0, std::int64_t cx0, std::int64_t cy0, std::int64_t cx1, std::int64_t cy1,
                      DrawMode mode) {
    // Steps count source pixels per destination pixel; positions then work in 10-bit fixed point.
    const double stepX = static_cast<double>(rect.width) / width;
    const double stepY = static_cast<double>(rect.height) / height;
    const std::int64_t originX = static_cast<std::int64_t>(static_cast<double>(rect.x) * 1024);
    const std::int64_t originY = static_cast<std::int64_t>(static_cast<double>(rect.y) * 1024);
    // Both ends come from the same expression, so the end of pixel i equals the start of pixel i +
    // 1 and the covers tile the area without gaps. Example: step 1.5 gives pixel 0 the span 0 to
    // 1536, first 0, count 2, weights 1024 and 512.
    auto coverAt = [](std::int64_t origin, double step, std::int64_t i) {
        const std::int64_t from = static_cast<std::int64_t>(step * static_cast<double>(i) * 1024);
        const std::int64_t to = static_cast<std::int64_t>(step * static_cast<double>(i + 1) * 1024);
        return MakeCover(origin + from, to - from);
    };
    const std::int64_t lastY = src.Height() - 1;
    Cover covers[kChunk];
    std::int64_t sums[kChunk][4], weights[kChunk];
    std::uint32_t colours[kChunk], pixels[kChunk];
    for (std::int64_t dy = cy0; dy < cy1; ++dy) {
        const Cover down = coverAt(originY, stepY, dy - y0);
        for (std::int64_t i = cx0; i < cx1; i += static_cast<std::int64_t>(kChunk)) {
            const std::size_t k =
                static_cast<std::size_t>(cx1 - i < static_cast<std::int64_t>(kChunk) ? cx1 - i : kChunk);
            for (std::size_t t = 0; t < k; ++t) {
                covers[t] = coverAt(originX, stepX, i - x0 + static_cast<std::int64_t>(t));
                sums[t][0] = sums[t][1] = sums[t][2] = sums[t][3] = 0;
                weights[t] = 0;
            }
            // Each row's horizontal sum is weighted by the row's vertical weight hy and scaled
            // back by >> 10, so sums and weights stay in the same units.
            for (std::int64_t r = 0; r < down.count; ++r) {
                const int sy = static_cast<int>(Clamp64(down.first + r, 0, lastY));
                const std::int64_t hy = CoverWeight(down, r);
                for (std::size_t t = 0; t < k; ++t) {
                    const Cover& across = covers[t];
                    std::int64_t rowSum[4] = {0, 0, 0, 0}, rowWeight = 0;
                    for (std::int64_t p = 0; p < across.count; p += static_cast<std::int64_t>(kChunk)) {
                        const std::size_t m = static_cast<std::size_t>(
                            across.count - p < static_cast<std::int64_t>(kChunk) ? across.count - p : kChunk);
                        // Columns outside the source read as the edge pixels; rows outside were
                        // clamped above.
                        FetchArgbClamped(src, sy, across.first + p, m, pixels);
                        for (std::size_t q = 0; q < m; ++q) {
                            const std::int64_t wx = CoverWeight(across, p + static_cast<std::int64_t>(q));
                            const std::uint32_t c = pixels[q];
                            rowSum[0] += static_cast<std::int64_t>(c >> 24) * wx;
                            rowSum[1] += static_cast<std::int64_t>((c >> 16) & 0xFF) * wx;
                            rowSum[2] += static_cast<std::int64_t>((c >> 8) & 0xFF) * wx;
                            rowSum[3] += static_cast<std::int64_t>(c & 0xFF) * wx;
                            rowWeight += wx;
                        }
                    }
                    for (int ch = 0; ch < 4; ++ch)
                        sums[t][ch] += (rowSum[ch] * hy) >> 10;
                    weights[t] += (rowWeight * hy) >> 10;
                }
            }
            for (std::size_t t = 0; t < k; ++t) {
                if (covers[t].count == 0 || down.count == 0) {
                    colours[t] = 0;  // an area of zero width or height averages to 0
                    continue;
                }
                // A zero total weight is replaced by 1 so the division is defined.
                const std::int64_t weight = weights[t] != 0 ? weights[t] : 1;
                std::uint32_t c = 0;
                // Channel 0 is alpha and is shifted into the top byte; each average is capped at
                // 255 before packing.
                for (int ch = 0; ch < 4; ++ch) {
                    std::int64_t v = sums[t][ch] / weight;
                    if (v > 255)
                        v = 255;
                    c = (c << 8) | static_cast<std::uint32_t>(v);
                }
                colours[t] = c;
            }
            // The averaged colours are combined under the caller's mode, with kDrawAlpha already
            // dropped for a source without alpha.
            raster_rows::CombineRow32(dst, static_cast<int>(i), static_cast<int>(dy), colours, k, mode);
        }
    }
}

}  // namespace

void Raster::DrawScaled(const FloatRect& rect, Raster& dst, int x, int y, int width, int height, DrawMode mode) const {
    if (width <= 0 || height <= 0 || !HasRows(*this) || !HasRows(dst))
        return;
    // The origin must lie within 1e-5 of whole pixels for the blit and block paths.
    const bool aligned = NearWhole(rect.x, 1e-5) && NearWhole(rect.y, 1e-5);
    // The same size at a whole-pixel origin is a plain blit of the rounded rectangle; the sizes
    // must match exactly in float.
    if (aligned && rect.width == static_cast<float>(width) && rect.height == static_cast<float>(height)) {
        BlitRect(IntRect(static_cast<std::int32_t>(std::lround(rect.x)), static_cast<std::int32_t>(std::lround(rect.y)),
                         width, height),
                 dst, x, y, mode);
        return;
    }
    // Enlarging or keeping the size on both axes uses nearest neighbour; reducing on either axis
    // averages areas.
    if (static_cast<double>(width) >= rect.width && static_cast<double>(height) >= rect.height) {
        StretchBlit(rect, dst, x, y, width, height, mode);
        return;
    }
    // Reduction in at least one direction.
    if (!PixelFormatHasAlpha(m_format))
        mode &= ~DrawMode{kDrawAlpha};
    // The destination rectangle is clipped to the destination with exclusive ends, as in
    // StretchBlit.
    const std::int64_t x0 = x, y0 = y;
    const std::int64_t cx0 = x0 < 0 ? 0 : x0, cy0 = y0 < 0 ? 0 : y0;
    const std::int64_t cx1 = x0 + width > dst.m_width ? dst.m_width : x0 + width;
    const std::int64_t cy1 = y0 + height > dst.m_height ? dst.m_height : y0 + height;
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    const double ratioX = static_cast<double>(rect.width) / width, ratioY = static_cast<double>(rect.height) / height;
    // Block averaging needs an aligned origin, a plain copy op and a 4-byte source of 8 bits per
    // channel.
    if (aligned && (mode & kDrawOpMask) == 0 && BytesPerPixel() == 4 && PixelFormatBitsPerChannel(m_format) == 8) {
        int kx = -1, ky = -1;
        // A ratio of 2 on both axes is accepted within 0.001; otherwise each axis must be 1, 2, 4
        // or 8 within 0.0001. Example: 64 x 64 into 16 x 32 gives kx 2 and ky 1.
        if (std::fabs(ratioX - 2) < 0.001 && std::fabs(ratioY - 2) < 0.001) {
            kx = ky = 1;
        } else {
            kx = PowerOfTwo(ratioX, 0.0001);
            ky = PowerOfTwo(ratioY, 0.0001);
        }
        if (kx >= 0 && ky >= 0) {
            DrawBlocks(*this, dst, std::lround(rect.x), std::lround(rect.y), kx, ky, x0, y0, cx0, cy0, cx1, cy1,
                       (mode & kDrawAlpha) != 0);
            return;
        }
    }
    // The rest ends here: other ratios, other formats or ops, unaligned origins, and enlargement
    // on one axis.
    DrawAreaAverages(*this, dst, rect, width, height, x0, y0, cx0, cy0, cx1, cy1, mode);
}
