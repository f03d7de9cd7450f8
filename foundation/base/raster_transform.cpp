// Raster::Transform and Raster::CopyTransformed: quarter turns and mirrors.
#include <algorithm>
#include <cstring>

#include "foundation/base/memory.h"
#include "foundation/base/pixel_codec.h"
#include "foundation/base/raster.h"

namespace {

using pixel_codec::Load;
using pixel_codec::Store;

// Exchanges pixels a and b of Bytes bytes each.
template <unsigned Bytes>
inline void SwapPixel(std::uint8_t* a, std::uint8_t* b) {
    std::uint8_t t[Bytes];
    std::memcpy(t, a, Bytes);
    std::memcpy(a, b, Bytes);
    std::memcpy(b, t, Bytes);
}

// Mirrors n pixels of one row in place.
template <unsigned Bytes>
void MirrorRow(std::uint8_t* row, std::size_t n) {
    for (std::size_t x = 0, r = n - 1; x < n / 2; ++x, --r)
        SwapPixel<Bytes>(row + x * Bytes, row + r * Bytes);
}

// Exchanges pixel x of row a with pixel n - 1 - x of row b, for every x.
template <unsigned Bytes>
void ExchangeReversed(std::uint8_t* a, std::uint8_t* b, std::size_t n) {
    for (std::size_t x = 0, r = n - 1; x < n; ++x, --r)
        SwapPixel<Bytes>(a + x * Bytes, b + r * Bytes);
}

struct InPlaceOps {
    void (*mirror)(std::uint8_t*, std::size_t);
    void (*exchangeReversed)(std::uint8_t*, std::uint8_t*, std::size_t);
};

template <unsigned Bytes>
constexpr InPlaceOps kInPlace = {MirrorRow<Bytes>, ExchangeReversed<Bytes>};

const InPlaceOps* InPlaceFor(unsigned bytes) {
    switch (bytes) {
        case 1: return &kInPlace<1>;
        case 2: return &kInPlace<2>;
        case 3: return &kInPlace<3>;
        case 4: return &kInPlace<4>;
        case 6: return &kInPlace<6>;
        case 8: return &kInPlace<8>;
        default: return nullptr;
    }
}

// Case c of the transform table: quarter turns 0-3, plus 4 when mirrored.
int TransformCase(int quarterTurns, bool mirror) { return ((quarterTurns % 4) + 4) % 4 + (mirror ? 4 : 0); }

// True when case c is done on the pixels where they are: an upside-down flip in any depth, a mirror or a half
// turn of whole-byte pixels.
bool IsInPlace(int c, std::uint32_t bits) {
    return c == 0 || c == 6 || ((c == 2 || c == 4) && bits % 8 == 0 && InPlaceFor(bits / 8));
}

// The copy path: destination pixel (x, y) from source pixel (sx0 + x * dx + y * ex, sy0 + x * dy + y * ey).
struct Walk {
    std::ptrdiff_t sx0, sy0, dx, dy, ex, ey;
};

Walk WalkOf(int c, const Raster& src) {
    // (a, b, dx, dy, ex, ey) per case c; destination (0, 0) comes from ((w - 1) * a, (h - 1) * b).
    static constexpr int kWalks[8][6] = {
        {0, 0, 1, 0, 0, 1},  {0, 1, 0, -1, 1, 0},  {1, 1, -1, 0, 0, -1}, {1, 0, 0, 1, -1, 0},
        {1, 0, -1, 0, 0, 1}, {1, 1, 0, -1, -1, 0}, {0, 1, 1, 0, 0, -1},  {0, 0, 0, 1, 1, 0},
    };
    const int* k = kWalks[c];
    return {static_cast<std::ptrdiff_t>(src.Width() - 1) * k[0],
            static_cast<std::ptrdiff_t>(src.Height() - 1) * k[1],
            k[2],
            k[3],
            k[4],
            k[5]};
}

// Square tiles of the destination: a turn reads the source down its columns, and within a tile the source
// rows it touches stay in the cache until every destination row of the tile has used them.
constexpr int kTile = 32;

template <unsigned Bits>
void CopyTile(const Raster& src, Raster& dst, const Walk& walk, int x0, int y0) {
    const std::size_t srcOffset = src.FirstPixelOffset(), dstOffset = dst.FirstPixelOffset();
    const std::ptrdiff_t step = walk.dy * src.Stride();
    const int x1 = std::min(x0 + kTile, dst.Width()), y1 = std::min(y0 + kTile, dst.Height());
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* out = dst.Row(y);
        std::ptrdiff_t sx = walk.sx0 + x0 * walk.dx + y * walk.ex;
        const std::uint8_t* in = src.Row(static_cast<int>(walk.sy0 + x0 * walk.dy + y * walk.ey));
        for (int x = x0;;) {
            Store<Bits>(out, dstOffset + static_cast<std::size_t>(x),
                        Load<Bits>(in, srcOffset + static_cast<std::size_t>(sx)));
            if (++x == x1)
                break;  // never step past the last source row
            sx += walk.dx;
            in += step;
        }
    }
}

template <unsigned Bits>
void CopyWalk(const Raster& src, Raster& dst, const Walk& walk) {
    for (int y0 = 0; y0 < dst.Height(); y0 += kTile)
        for (int x0 = 0; x0 < dst.Width(); x0 += kTile)
            CopyTile<Bits>(src, dst, walk, x0, y0);
}

using CopyWalkFn = void (*)(const Raster&, Raster&, const Walk&);

CopyWalkFn CopyWalkFor(unsigned bits) {
    switch (bits) {
        case 1: return CopyWalk<1>;
        case 2: return CopyWalk<2>;
        case 4: return CopyWalk<4>;
        case 8: return CopyWalk<8>;
        case 16: return CopyWalk<16>;
        case 24: return CopyWalk<24>;
        case 32: return CopyWalk<32>;
        case 48: return CopyWalk<48>;
        case 64: return CopyWalk<64>;
        default: return nullptr;
    }
}

}  // namespace

bool Raster::Transform(int quarterTurns, bool mirror) {
    const int c = TransformCase(quarterTurns, mirror);
    if (c == 0 || IsEmpty() || !m_row0)
        return true;
    if (IsInPlace(c, Bits()))
        return TransformInPlace(c);
    if (c % 2 != 0) {
        // Turned straight into a new raster: no copy of the pixels as they are.
        Raster turned(m_format);
        if (!turned.CopyTransformed(*this, quarterTurns, mirror))
            return false;
        Swap(turned);
        return true;
    }
    // A mirror or half turn of sub-byte pixels stays within the raster's own, maybe borrowed, area.
    const CopyWalkFn copyWalk = CopyWalkFor(Bits());
    Raster copy(m_format);
    if (!copyWalk || !CopyPixels(*this, copy, 0))
        return false;
    copyWalk(copy, *this, WalkOf(c, copy));
    return true;
}

bool Raster::CopyTransformed(const Raster& src, int quarterTurns, bool mirror) {
    const int c = TransformCase(quarterTurns, mirror);
    if (IsInPlace(c, src.Bits()))
        return CopyPixels(src, *this, 0) && Transform(quarterTurns, mirror);
    const CopyWalkFn copyWalk = CopyWalkFor(src.Bits());
    const bool odd = c % 2 != 0;
    if (!copyWalk || !Create(odd ? src.m_height : src.m_width, odd ? src.m_width : src.m_height, src.m_format, 0))
        return false;
    if (!IsEmpty())
        copyWalk(src, *this, WalkOf(c, src));
    return true;
}

bool Raster::TransformInPlace(int c) {
    const std::size_t width = static_cast<std::size_t>(m_width);
    if (c == 6)
        return FlipRowsInPlace();
    const InPlaceOps* ops = InPlaceFor(Bits() / 8);
    if (c == 4) {
        for (int y = 0; y < m_height; ++y)
            ops->mirror(Row(y), width);
        return true;
    }
    if (c == 2) {
        for (int i = 0, j = m_height - 1; i < m_height / 2; ++i, --j)
            ops->exchangeReversed(Row(i), Row(j), width);
        if (m_height % 2 != 0)
            ops->mirror(Row(m_height / 2), width);
    }
    return true;
}

bool Raster::FlipRowsInPlace() {
    if (m_height < 2)
        return true;
    // Rows i and height - 1 - i are exchanged through a scratch row.
    const std::uint32_t bits = Bits();
    const std::size_t width = static_cast<std::size_t>(m_width);
    const std::size_t scratchBytes = static_cast<std::size_t>(BytesForPixels(bits, width + m_pixelOffset));
    auto* scratch = static_cast<std::uint8_t*>(MemAlloc(scratchBytes));
    if (!scratch)
        return false;
    for (int i = 0, j = m_height - 1; i < m_height / 2; ++i, --j) {
        std::uint8_t* a = Row(i);
        std::uint8_t* b = Row(j);
        if (m_pixelOffset == 0 && (bits >= 8 || (width * bits) % 8 == 0)) {
            const std::size_t rowBytes = RowBytes();
            MemCopy(scratch, a, rowBytes);
            MemCopy(a, b, rowBytes);
            MemCopy(b, scratch, rowBytes);
        } else {
            // Sub-byte rows that share bytes with pixels outside the raster: copy exactly the row's bits.
            pixel_codec::CopyPixelBits(scratch, m_pixelOffset, a, m_pixelOffset, width, bits);
            pixel_codec::CopyPixelBits(a, m_pixelOffset, b, m_pixelOffset, width, bits);
            pixel_codec::CopyPixelBits(b, m_pixelOffset, scratch, m_pixelOffset, width, bits);
        }
    }
    MemFree(scratch);
    return true;
}
