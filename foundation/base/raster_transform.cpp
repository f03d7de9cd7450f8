// Raster::Transform: quarter turns and mirrors in place.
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

// The copy path: destination pixel (x, y) of a w x h destination, row by row, from a source position that
// starts at (sx0, sy0), moves by (dx, dy) per column and by (ex, ey) per row.
struct Walk {
    std::ptrdiff_t sx0, sy0, dx, dy, ex, ey;
};

template <unsigned Bits>
void CopyWalk(const Raster& src, Raster& dst, const Walk& walk) {
    const std::size_t srcOffset = src.FirstPixelOffset(), dstOffset = dst.FirstPixelOffset();
    std::ptrdiff_t rowX = walk.sx0, rowY = walk.sy0;
    for (int y = 0; y < dst.Height(); ++y) {
        std::uint8_t* out = dst.Row(y);
        std::ptrdiff_t sx = rowX, sy = rowY;
        if (walk.dy == 0) {
            // Columns walk along one source row.
            const std::uint8_t* in = src.Row(static_cast<int>(sy));
            for (int x = 0; x < dst.Width(); ++x, sx += walk.dx)
                Store<Bits>(out, dstOffset + static_cast<std::size_t>(x),
                            Load<Bits>(in, srcOffset + static_cast<std::size_t>(sx)));
        } else {
            // Columns walk down or up one source column.
            const std::ptrdiff_t step = walk.dy * src.Stride();
            const std::uint8_t* in = src.Row(static_cast<int>(sy));
            const std::size_t column = srcOffset + static_cast<std::size_t>(sx);
            for (int x = 0; x < dst.Width(); ++x) {
                Store<Bits>(out, dstOffset + static_cast<std::size_t>(x), Load<Bits>(in, column));
                if (x + 1 < dst.Width())
                    in += step;  // never step past the last source row
            }
        }
        rowX += walk.ex;
        rowY += walk.ey;
    }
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

void Raster::Transform(int quarterTurns, bool mirror) {
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const int c = turns + (mirror ? 4 : 0);
    if (c == 0 || IsEmpty() || !m_row0)
        return;
    const std::uint32_t bits = Bits();
    const std::size_t width = static_cast<std::size_t>(m_width);

    if (c == 6) {
        // Vertical flip: exchange rows i and height - 1 - i through a scratch row.
        if (m_height < 2)
            return;
        const std::size_t scratchBytes = static_cast<std::size_t>(BytesForPixels(bits, width + m_pixelOffset));
        auto* scratch = static_cast<std::uint8_t*>(MemAlloc(scratchBytes));
        if (!scratch)
            return;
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
        return;
    }

    if ((c == 2 || c == 4) && bits % 8 == 0) {
        const InPlaceOps* ops = InPlaceFor(bits / 8);
        if (!ops)
            return;
        if (c == 4) {
            for (int y = 0; y < m_height; ++y)
                ops->mirror(Row(y), width);
            return;
        }
        for (int i = 0, j = m_height - 1; i < m_height / 2; ++i, --j)
            ops->exchangeReversed(Row(i), Row(j), width);
        if (m_height % 2 != 0)
            ops->mirror(Row(m_height / 2), width);
        return;
    }

    // Everything else: copy into an owned temporary, re-create for odd turns, then walk the temporary.
    const CopyWalkFn copyWalk = CopyWalkFor(bits);
    if (!copyWalk)
        return;
    Raster temp(m_format);
    if (!CopyPixels(*this, temp, 0))
        return;
    if (turns % 2 != 0) {
        if (!Create(temp.Height(), temp.Width(), m_format, 0)) {
            Swap(temp);  // keep the pixels, untransformed
            return;
        }
    }
    // (a, b, dx, dy, ex, ey) per case c; destination (x, y) starts from ((w - 1) * a, (h - 1) * b).
    static constexpr int kWalks[8][6] = {
        {0, 0, 1, 0, 0, 1},  {0, 1, 0, -1, 1, 0},  {1, 1, -1, 0, 0, -1}, {1, 0, 0, 1, -1, 0},
        {1, 0, -1, 0, 0, 1}, {1, 1, 0, -1, -1, 0}, {0, 1, 1, 0, 0, -1},  {0, 0, 0, 1, 1, 0},
    };
    const int* k = kWalks[c];
    const Walk walk = {static_cast<std::ptrdiff_t>(temp.Width() - 1) * k[0],
                       static_cast<std::ptrdiff_t>(temp.Height() - 1) * k[1],
                       k[2],
                       k[3],
                       k[4],
                       k[5]};
    copyWalk(temp, *this, walk);
}
