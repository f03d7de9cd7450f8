// Per-format pixel codecs behind pixel_format.h, pixel_convert.h and the Raster: how one pixel of a format is
// loaded from and stored into a row, how its value maps to 32-bit ARGB (8-bit precision) and to 64-bit ARGB
// (16-bit precision, format 27's layout), and row loops built from them. The row loops are chosen once per
// format through PixelRowCodecFor, so no pixel loop switches on the format.
//
// Internal to the foundation: other layers use pixel_format.h, pixel_convert.h and raster.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/base/pixel_format.h"

namespace pixel_codec {

// ---- Storage of one pixel value --------------------------------------------------------------------------
// x counts pixels from `row`; sub-byte pixels lie in byte (x * bits) / 8 at bit (x mod (8 / bits)) * bits.

template <unsigned Bits>
inline std::uint64_t Load(const std::uint8_t* row, std::size_t x) {
    if constexpr (Bits < 8) {
        constexpr unsigned kPerByte = 8 / Bits;
        const unsigned shift = static_cast<unsigned>(x % kPerByte) * Bits;
        return (row[x / kPerByte] >> shift) & ((1u << Bits) - 1);
    } else if constexpr (Bits == 8) {
        return row[x];
    } else if constexpr (Bits == 16) {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        return v;
    } else if constexpr (Bits == 24) {
        const std::uint8_t* p = row + x * 3;
        return std::uint64_t{p[0]} | (std::uint64_t{p[1]} << 8) | (std::uint64_t{p[2]} << 16);
    } else if constexpr (Bits == 32) {
        std::uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return v;
    } else if constexpr (Bits == 48) {
        std::uint16_t w[3];
        std::memcpy(w, row + x * 6, 6);
        return std::uint64_t{w[0]} | (std::uint64_t{w[1]} << 16) | (std::uint64_t{w[2]} << 32);
    } else {
        static_assert(Bits == 64);
        std::uint64_t v;
        std::memcpy(&v, row + x * 8, 8);
        return v;
    }
}

template <unsigned Bits>
inline void Store(std::uint8_t* row, std::size_t x, std::uint64_t value) {
    if constexpr (Bits < 8) {
        constexpr unsigned kPerByte = 8 / Bits;
        constexpr unsigned kMask = (1u << Bits) - 1;
        const unsigned shift = static_cast<unsigned>(x % kPerByte) * Bits;
        std::uint8_t& b = row[x / kPerByte];
        b = static_cast<std::uint8_t>((b & ~(kMask << shift)) | ((static_cast<unsigned>(value) & kMask) << shift));
    } else if constexpr (Bits == 8) {
        row[x] = static_cast<std::uint8_t>(value);
    } else if constexpr (Bits == 16) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(row + x * 2, &v, 2);
    } else if constexpr (Bits == 24) {
        std::uint8_t* p = row + x * 3;
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
    } else if constexpr (Bits == 32) {
        const auto v = static_cast<std::uint32_t>(value);
        std::memcpy(row + x * 4, &v, 4);
    } else if constexpr (Bits == 48) {
        const std::uint16_t w[3] = {static_cast<std::uint16_t>(value), static_cast<std::uint16_t>(value >> 16),
                                    static_cast<std::uint16_t>(value >> 32)};
        std::memcpy(row + x * 6, w, 6);
    } else {
        static_assert(Bits == 64);
        std::memcpy(row + x * 8, &value, 8);
    }
}

// ---- Component rules --------------------------------------------------------------------------------------

// Widens an n-bit component to 8 bits by replicating its bits, so that full stays full.
template <unsigned N>
constexpr std::uint32_t Widen8(std::uint32_t v) {
    if constexpr (N == 1)
        return v * 255;
    else if constexpr (N == 2)
        return v * 0x55;
    else if constexpr (N == 4)
        return v * 0x11;
    else if constexpr (N == 5)
        return (v * 33) >> 2;
    else if constexpr (N == 6)
        return (v * 65) >> 4;
    else {
        static_assert(N == 8);
        return v;
    }
}

// Widens an n-bit component to 16 bits by replicating its bits, so that full stays full.
template <unsigned N>
constexpr std::uint32_t Widen16(std::uint32_t v) {
    if constexpr (N == 1)
        return v * 0xFFFF;
    else if constexpr (N == 2)
        return v * 0x5555;
    else if constexpr (N == 4)
        return v * 0x1111;
    else if constexpr (N == 5)
        return (v * 0x8421) >> 4;
    else if constexpr (N == 6)
        return (v * 0x41041) >> 8;
    else if constexpr (N == 8)
        return v * 0x101;
    else {
        static_assert(N == 16);
        return v;
    }
}

constexpr std::uint32_t MakeArgb32(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint64_t MakeArgb64(std::uint64_t a, std::uint64_t r, std::uint64_t g, std::uint64_t b) {
    return (a << 48) | (r << 32) | (g << 16) | b;
}
constexpr std::uint32_t A32(std::uint32_t c) { return c >> 24; }
constexpr std::uint32_t R32(std::uint32_t c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t G32(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t B32(std::uint32_t c) { return c & 0xFF; }
constexpr std::uint32_t A64(std::uint64_t c) { return static_cast<std::uint32_t>(c >> 48); }
constexpr std::uint32_t R64(std::uint64_t c) { return static_cast<std::uint32_t>(c >> 32) & 0xFFFF; }
constexpr std::uint32_t G64(std::uint64_t c) { return static_cast<std::uint32_t>(c >> 16) & 0xFFFF; }
constexpr std::uint32_t B64(std::uint64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFF; }

// 64-bit ARGB from 32-bit ARGB, each component times 257 (0xFF becomes 0xFFFF).
constexpr std::uint64_t WidenArgb(std::uint32_t c) {
    return MakeArgb64(A32(c) * 257ull, R32(c) * 257ull, G32(c) * 257ull, B32(c) * 257ull);
}
// 32-bit ARGB from 64-bit ARGB, keeping each component's high byte (narrowing truncates, never rounds).
constexpr std::uint32_t NarrowArgb(std::uint64_t c) {
    return MakeArgb32(A64(c) >> 8, R64(c) >> 8, G64(c) >> 8, B64(c) >> 8);
}

constexpr std::uint32_t SubClamp0(std::uint32_t full, std::uint32_t a, std::uint32_t b) {
    return a + b >= full ? 0 : full - a - b;
}
constexpr std::uint32_t Max3(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::uint32_t m = a > b ? a : b;
    return m > c ? m : c;
}

// Grey formats and paletted formats without a palette: the value is a grey level of that depth.
template <PixelFormat F>
constexpr unsigned GreyDepth() {
    if constexpr (F == 2 || F == 7)
        return 1;
    else if constexpr (F == 3 || F == 8)
        return 2;
    else if constexpr (F == 4 || F == 9)
        return 4;
    else if constexpr (F == 5 || F == 10)
        return 8;
    else if constexpr (F == 11)
        return 16;
    else
        return 0;
}

template <PixelFormat F>
constexpr unsigned FormatBits() {
    constexpr unsigned kBits[kPixelFormatCount] = {0,  0,  1,  2,  4,  8,  0,  1,  2,  4,  8,  16, 16, 32, 16,
                                                   16, 16, 16, 16, 24, 24, 32, 32, 32, 48, 48, 64, 64, 64};
    return kBits[F];
}

// ---- Per-format value conversions --------------------------------------------------------------------------

// Raw value -> 64-bit ARGB (the widening half of ConvertPixel64).
template <PixelFormat F>
constexpr std::uint64_t ToArgb64(std::uint64_t v) {
    constexpr std::uint64_t kA = 0xFFFFull << 48;
    if constexpr (GreyDepth<F>() != 0) {
        constexpr unsigned kDepth = GreyDepth<F>();
        const std::uint64_t g = Widen16<kDepth>(static_cast<std::uint32_t>(v) & ((1u << kDepth) - 1));
        return kA | (g << 32) | (g << 16) | g;
    } else if constexpr (F == 12) {
        const std::uint64_t g = (v & 0xFF) * 257, a = ((v >> 8) & 0xFF) * 257;
        return MakeArgb64(a, g, g, g);
    } else if constexpr (F == 13) {
        const std::uint64_t g = v & 0xFFFF, a = (v >> 16) & 0xFFFF;
        return MakeArgb64(a, g, g, g);
    } else if constexpr (F == 14 || F == 15) {
        const std::uint32_t x = static_cast<std::uint32_t>(v);
        const std::uint64_t a = F == 15 ? Widen16<4>((x >> 12) & 15) : 0xFFFF;
        return MakeArgb64(a, Widen16<4>((x >> 8) & 15), Widen16<4>((x >> 4) & 15), Widen16<4>(x & 15));
    } else if constexpr (F == 16 || F == 17) {
        const std::uint32_t x = static_cast<std::uint32_t>(v);
        const std::uint64_t a = F == 17 ? Widen16<1>((x >> 15) & 1) : 0xFFFF;
        return MakeArgb64(a, Widen16<5>((x >> 10) & 31), Widen16<5>((x >> 5) & 31), Widen16<5>(x & 31));
    } else if constexpr (F == 18) {
        const std::uint32_t x = static_cast<std::uint32_t>(v);
        return MakeArgb64(0xFFFF, Widen16<5>((x >> 11) & 31), Widen16<6>((x >> 5) & 63), Widen16<5>(x & 31));
    } else if constexpr (F == 19) {
        return MakeArgb64(0xFFFF, (v & 0xFF) * 257, ((v >> 8) & 0xFF) * 257, ((v >> 16) & 0xFF) * 257);
    } else if constexpr (F == 20 || F == 21) {
        return MakeArgb64(0xFFFF, ((v >> 16) & 0xFF) * 257, ((v >> 8) & 0xFF) * 257, (v & 0xFF) * 257);
    } else if constexpr (F == 22) {
        return WidenArgb(static_cast<std::uint32_t>(v));
    } else if constexpr (F == 23) {
        const std::uint32_t c = v & 0xFF, m = (v >> 8) & 0xFF, y = (v >> 16) & 0xFF, k = (v >> 24) & 0xFF;
        return MakeArgb64(0xFFFF, SubClamp0(255, c, k) * 257ull, SubClamp0(255, m, k) * 257ull,
                          SubClamp0(255, y, k) * 257ull);
    } else if constexpr (F == 24) {
        return MakeArgb64(0xFFFF, v & 0xFFFF, (v >> 16) & 0xFFFF, (v >> 32) & 0xFFFF);
    } else if constexpr (F == 25 || F == 26) {
        return MakeArgb64(0xFFFF, (v >> 32) & 0xFFFF, (v >> 16) & 0xFFFF, v & 0xFFFF);
    } else if constexpr (F == 27) {
        return v;
    } else if constexpr (F == 28) {
        const std::uint32_t c = v & 0xFFFF, m = (v >> 16) & 0xFFFF, y = (v >> 32) & 0xFFFF, k = (v >> 48) & 0xFFFF;
        return MakeArgb64(0xFFFF, SubClamp0(0xFFFF, c, k), SubClamp0(0xFFFF, m, k), SubClamp0(0xFFFF, y, k));
    } else {
        return 0;
    }
}

// 64-bit ARGB -> raw value (the narrowing half of ConvertPixel64).
template <PixelFormat F>
constexpr std::uint64_t FromArgb64(std::uint64_t c) {
    const std::uint32_t a = A64(c), r = R64(c), g = G64(c), b = B64(c);
    // Grey from colour: the 8-bit grey weights (21, 27, 16 of 64) applied to the 16-bit components.
    const std::uint32_t grey = (21 * r + 27 * g + 16 * b) >> 6;
    if constexpr (GreyDepth<F>() != 0) {
        return grey >> (16 - GreyDepth<F>());
    } else if constexpr (F == 12) {
        return (grey >> 8) | ((a >> 8) << 8);
    } else if constexpr (F == 13) {
        return grey | (std::uint64_t{a} << 16);
    } else if constexpr (F == 14 || F == 15) {
        const std::uint64_t x = ((r >> 12) << 8) | ((g >> 12) << 4) | (b >> 12);
        return F == 15 ? x | ((a >> 12) << 12) : x;
    } else if constexpr (F == 16 || F == 17) {
        const std::uint64_t x = ((r >> 11) << 10) | ((g >> 11) << 5) | (b >> 11);
        return F == 17 ? x | ((a >> 15) << 15) : x;
    } else if constexpr (F == 18) {
        return ((r >> 11) << 11) | ((g >> 10) << 5) | (b >> 11);
    } else if constexpr (F == 19) {
        return (r >> 8) | ((g >> 8) << 8) | ((b >> 8) << 16);
    } else if constexpr (F == 20 || F == 21) {
        return (b >> 8) | ((g >> 8) << 8) | ((r >> 8) << 16);
    } else if constexpr (F == 22) {
        return NarrowArgb(c);
    } else if constexpr (F == 23) {
        // Red, green and blue narrowed into the destination's precision, then CMYK from RGB with full = 255:
        // black is full minus the largest component, and each ink is that largest minus its own component.
        const std::uint32_t r8 = r >> 8, g8 = g >> 8, b8 = b >> 8, k = Max3(r8, g8, b8);
        return (k - r8) | ((k - g8) << 8) | ((k - b8) << 16) | (std::uint64_t{255 - k} << 24);
    } else if constexpr (F == 24) {
        return std::uint64_t{r} | (std::uint64_t{g} << 16) | (std::uint64_t{b} << 32);
    } else if constexpr (F == 25 || F == 26) {
        return std::uint64_t{b} | (std::uint64_t{g} << 16) | (std::uint64_t{r} << 32);
    } else if constexpr (F == 27) {
        return c;
    } else if constexpr (F == 28) {
        const std::uint64_t k = Max3(r, g, b);
        return (k - r) | ((k - g) << 16) | ((k - b) << 32) | ((0xFFFF - k) << 48);
    } else {
        return 0;
    }
}

// Raw value -> 32-bit ARGB at 8-bit precision (PixelToArgb32 for formats up to 32 bits; for deeper formats
// the value converted with ConvertPixel64 to format 22, as Raster::GetPixel32 reads them).
template <PixelFormat F>
constexpr std::uint32_t ToArgb32(std::uint64_t v) {
    constexpr std::uint32_t kA = 0xFF000000u;
    const std::uint32_t x = static_cast<std::uint32_t>(v);
    if constexpr (GreyDepth<F>() != 0 && GreyDepth<F>() <= 8) {
        constexpr unsigned kDepth = GreyDepth<F>();
        return kA | (Widen8<kDepth>(x & ((1u << kDepth) - 1)) * 0x010101u);
    } else if constexpr (F == 11) {
        return kA | (((x >> 8) & 0xFF) * 0x010101u);
    } else if constexpr (F == 12) {
        return ((x >> 8) & 0xFF) << 24 | ((x & 0xFF) * 0x010101u);
    } else if constexpr (F == 13) {
        return (x >> 24) << 24 | (((x >> 8) & 0xFF) * 0x010101u);
    } else if constexpr (F == 14 || F == 15) {
        const std::uint32_t a = F == 15 ? Widen8<4>((x >> 12) & 15) : 255;
        return MakeArgb32(a, Widen8<4>((x >> 8) & 15), Widen8<4>((x >> 4) & 15), Widen8<4>(x & 15));
    } else if constexpr (F == 16 || F == 17) {
        const std::uint32_t a = F == 17 ? Widen8<1>((x >> 15) & 1) : 255;
        return MakeArgb32(a, Widen8<5>((x >> 10) & 31), Widen8<5>((x >> 5) & 31), Widen8<5>(x & 31));
    } else if constexpr (F == 18) {
        return MakeArgb32(255, Widen8<5>((x >> 11) & 31), Widen8<6>((x >> 5) & 63), Widen8<5>(x & 31));
    } else if constexpr (F == 19) {
        return MakeArgb32(255, x & 0xFF, (x >> 8) & 0xFF, (x >> 16) & 0xFF);
    } else if constexpr (F == 20 || F == 21) {
        return kA | (x & 0xFFFFFF);
    } else if constexpr (F == 22) {
        return x;
    } else if constexpr (F == 23) {
        const std::uint32_t c = x & 0xFF, m = (x >> 8) & 0xFF, y = (x >> 16) & 0xFF, k = x >> 24;
        return MakeArgb32(255, SubClamp0(255, c, k), SubClamp0(255, m, k), SubClamp0(255, y, k));
    } else if constexpr (F >= 24 && F <= 28) {
        return NarrowArgb(ToArgb64<F>(v));
    } else {
        return 0;
    }
}

// 32-bit ARGB -> raw value at 8-bit precision (PixelFromArgb32 for formats up to 32 bits; for deeper formats
// the components widened by 257 into the format's own layout, as Raster::SetPixel32 stores them).
template <PixelFormat F>
constexpr std::uint64_t FromArgb32(std::uint32_t c) {
    const std::uint32_t a = A32(c), r = R32(c), g = G32(c), b = B32(c);
    if constexpr (GreyDepth<F>() != 0 && GreyDepth<F>() <= 8) {
        return Grey8FromRgb8(r, g, b) >> (8 - GreyDepth<F>());
    } else if constexpr (F == 11) {
        return Grey16FromRgb8(r, g, b);
    } else if constexpr (F == 12) {
        return Grey8FromRgb8(r, g, b) | (a << 8);
    } else if constexpr (F == 13) {
        return Grey16FromRgb8(r, g, b) | (std::uint64_t{a * 257} << 16);
    } else if constexpr (F == 14 || F == 15) {
        const std::uint32_t x = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        return F == 15 ? x | ((a >> 4) << 12) : x;
    } else if constexpr (F == 16 || F == 17) {
        const std::uint32_t x = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        return F == 17 ? x | ((a >> 7) << 15) : x;
    } else if constexpr (F == 18) {
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    } else if constexpr (F == 19) {
        return r | (g << 8) | (b << 16);
    } else if constexpr (F == 20 || F == 21) {
        return c & 0xFFFFFF;
    } else if constexpr (F == 22) {
        return c;
    } else if constexpr (F == 23) {
        const std::uint32_t k = Max3(r, g, b);
        return (k - r) | ((k - g) << 8) | ((k - b) << 16) | (std::uint64_t{255 - k} << 24);
    } else if constexpr (F >= 24 && F <= 28) {
        return FromArgb64<F>(WidenArgb(c));
    } else {
        return 0;
    }
}

// ---- Row codecs ---------------------------------------------------------------------------------------------
// Each function works on n pixels starting at pixel x of row (x in pixels; sub-byte formats address bits).
// Formats without a layout get functions that read zeros and write nothing.

using ReadRawFn = std::uint64_t (*)(const std::uint8_t* row, std::size_t x);
using WriteRawFn = void (*)(std::uint8_t* row, std::size_t x, std::uint64_t value);
using Unpack32Fn = void (*)(const std::uint8_t* row, std::size_t x, std::size_t n, std::uint32_t* out);
using Pack32Fn = void (*)(std::uint8_t* row, std::size_t x, std::size_t n, const std::uint32_t* in);
using Unpack64Fn = void (*)(const std::uint8_t* row, std::size_t x, std::size_t n, std::uint64_t* out);
using Pack64Fn = void (*)(std::uint8_t* row, std::size_t x, std::size_t n, const std::uint64_t* in);
using ValueToArgb32Fn = std::uint32_t (*)(std::uint64_t value);
using ValueFromArgb32Fn = std::uint64_t (*)(std::uint32_t argb);
using ValueToArgb64Fn = std::uint64_t (*)(std::uint64_t value);
using ValueFromArgb64Fn = std::uint64_t (*)(std::uint64_t argb);

struct RowCodec {
    unsigned bits;
    ReadRawFn read;  // raw value of one pixel
    WriteRawFn write;  // stores a raw value (sub-byte: clears the pixel's bits and ORs the value in)
    Unpack32Fn unpack32;  // ToArgb32 of each pixel
    Pack32Fn pack32;  // stores FromArgb32 of each colour
    Unpack64Fn unpack64;  // ToArgb64 of each pixel
    Pack64Fn pack64;  // stores FromArgb64 of each colour
    ValueToArgb32Fn toArgb32;
    ValueFromArgb32Fn fromArgb32;
    ValueToArgb64Fn toArgb64;
    ValueFromArgb64Fn fromArgb64;
};

// The codec of a format; ids outside the table give the codec of the empty row.
const RowCodec& RowCodecFor(PixelFormat format);

// Copies n pixels of `bits` bits from pixel sx of src to pixel dx of dst as raw bits. Bits of dst outside the
// run keep their value. The runs must not overlap unless they are the same run.
void CopyPixelBits(std::uint8_t* dst, std::size_t dx, const std::uint8_t* src, std::size_t sx, std::size_t n,
                   unsigned bits);

// Fills n pixels of `bits` bits from pixel x of row with one raw value (every pixel size of the table).
void FillPixels(std::uint8_t* row, std::size_t x, std::size_t n, unsigned bits, std::uint64_t value);

// Sets the alpha bits of n pixels of an alpha format of a compatible pair (15, 17, 22, 27) to full alpha.
void SetFullAlpha(std::uint8_t* row, std::size_t x, std::size_t n, PixelFormat format);

}  // namespace pixel_codec
