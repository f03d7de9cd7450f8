// Conversion of a run of pixels between two pixel formats (ConvertPixelRow).
//
// The routine for a (source, target) pair is chosen once, when a PixelRowConverter is made (ConvertPixelRow
// makes one per call, that is per row); its pixel loops never switch on a format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/pixel_format.h"

class PixelRowConverter {
public:
    // The conversion of ConvertPixelRow from `from` to `to`. With a palette (an array of 32-bit ARGB entries,
    // one for each index value of the source, so 2^bits entries) the source pixels of a format of at most
    // 8 bits are indexes into it; a palette is ignored for deeper sources.
    PixelRowConverter(PixelFormat from, PixelFormat to, const std::uint32_t* palette = nullptr);

    // The conversion that Raster::BlitRect uses in copy mode (op 0 without alpha): raw copies between
    // compatible formats (full alpha when the source has none), ConvertPixel64 when a side has 16 bits per
    // channel or more than 32 bits per pixel, else 32-bit ARGB.
    static PixelRowConverter ForCopyBlit(PixelFormat from, PixelFormat to);

    // Converts count pixels from src to dst. The runs must not overlap (the same address is allowed only for
    // equal formats). Sub-byte destinations keep the bits of pixels outside the run.
    void Convert(const void* src, void* dst, std::size_t count) const { Convert(src, 0, dst, 0, count); }
    // The same, starting at pixel srcX of src and pixel dstX of dst (for sub-byte formats: pixels counted from
    // the lowest bits of the first byte).
    void Convert(const void* src, std::size_t srcX, void* dst, std::size_t dstX, std::size_t count) const;

    PixelFormat From() const { return m_from; }
    PixelFormat To() const { return m_to; }

    struct Plan;
    using RunFn = void (*)(const Plan& plan, const std::uint8_t* src, std::size_t sx, std::uint8_t* dst, std::size_t dx,
                           std::size_t n);
    // What runs a conversion without a palette (one routine and its parameters).
    struct Plan {
        RunFn run = nullptr;
        PixelFormat from = 0, to = 0;
        bool fillAlpha = false;  // compatible copies from the no-alpha member of a pair
    };

private:
    PixelRowConverter() = default;

    PixelFormat m_from = 0, m_to = 0;
    Plan m_plan;  // the conversion itself, or from 22 to `to` with a palette
    const std::uint32_t* m_palette = nullptr;  // set when the palette is used
    unsigned m_indexBits = 0;
};

// Converts count pixels from src (format `from`) to dst (format `to`), optionally through a palette.
// 1. With a palette: each source pixel's entry, then from format 22 to the destination as below.
// 2. Equal formats copy the bytes.
// 3. Formats of 8 or 16 bits per channel of the same colour model convert component by component (8 to 16
//    bits times 257, 16 to 8 the high byte); a pad component (formats 21 and 26) is not written.
// 4. Otherwise as Raster::BlitRect in copy mode (PixelRowConverter::ForCopyBlit).
void ConvertPixelRow(const void* src, void* dst, PixelFormat from, PixelFormat to, std::size_t count,
                     const std::uint32_t* palette = nullptr);
