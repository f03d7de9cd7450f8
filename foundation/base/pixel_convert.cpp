/*
 * Converts runs of pixels between formats by choosing, once per PixelRowConverter, a Plan that
 * holds one routine: a raw copy, a component-by-component widening or narrowing within one colour
 * model, or a chunked unpack and repack through 32- or 64-bit values. RowPlan tries the copy and
 * component routines and otherwise falls back to BlitCopyPlan, which ForCopyBlit uses directly.
 * Convert either calls the plan's routine on the whole run, or first looks up palette entries into
 * a stack buffer and runs the plan from that buffer chunk by chunk.
 */
#include "foundation/base/pixel_convert.h"

#include "foundation/base/pixel_codec.h"

namespace {

using pixel_codec::Load;
using pixel_codec::RowCodecFor;
using pixel_codec::Store;
using Plan = PixelRowConverter::Plan;

// Pixels converted through one stack buffer at a time: big enough to amortise the two calls, small enough
// to stay in the first-level cache (2 KB of 64-bit colours). A multiple of 8, so chunks of sub-byte rows
// start on byte boundaries.
constexpr std::size_t kChunk = 256;

// Routine of plans with an invalid format on either side, so Convert needs no format test per
// call.
void RunNothing(const Plan&, const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, std::size_t) {}

void RunCopy(const Plan& plan, const std::uint8_t* src, std::size_t sx, std::uint8_t* dst, std::size_t dx,
             std::size_t n) {
    const unsigned bits = PixelFormatBits(plan.to);
    // An in-place call between equal formats at the same start pixel returns without touching
    // memory.
    if (src == dst && sx == dx)
        return;
    // Compatible pairs share their pixel size, so the bit count of `to` serves both sides.
    pixel_codec::CopyPixelBits(dst, dx, src, sx, n, bits);
    if (plan.fillAlpha)
        pixel_codec::SetFullAlpha(dst, dx, n, plan.to);
}

void RunVia32(const Plan& plan, const std::uint8_t* src, std::size_t sx, std::uint8_t* dst, std::size_t dx,
              std::size_t n) {
    // The source's unpack and the target's pack meet in a shared 32-bit form, one chunk at a time,
    // e.g. 600 pixels as 256, 256 and 88, with both offsets advanced by i.
    const auto unpack = RowCodecFor(plan.from).unpack32;
    const auto pack = RowCodecFor(plan.to).pack32;
    std::uint32_t buffer[kChunk];
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t k = n - i < kChunk ? n - i : kChunk;
        unpack(src, sx + i, k, buffer);
        pack(dst, dx + i, k, buffer);
    }
}

void RunVia64(const Plan& plan, const std::uint8_t* src, std::size_t sx, std::uint8_t* dst, std::size_t dx,
              std::size_t n) {
    // As RunVia32 with 64-bit values, for the pairs BlitCopyPlan sends here.
    const auto unpack = RowCodecFor(plan.from).unpack64;
    const auto pack = RowCodecFor(plan.to).pack64;
    std::uint64_t buffer[kChunk];
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t k = n - i < kChunk ? n - i : kChunk;
        unpack(src, sx + i, k, buffer);
        pack(dst, dx + i, k, buffer);
    }
}

// Component by component between formats of the same colour model (ConvertPixelRow's path that needs no
// colour conversion).
// SB, DB: bits per pixel; SC, DC: bits per channel (8 or 16); Ch: channels converted. Components lie in the
// value from bit 0 up.
template <unsigned SB, unsigned DB, unsigned SC, unsigned DC, unsigned Ch>
void RunComponents(const Plan&, const std::uint8_t* __restrict src, std::size_t sx, std::uint8_t* __restrict dst,
                   std::size_t dx, std::size_t n) {
    // Example: 24 to 32 bits with 3 channels of 8 (20 to 21) has 24 < 32, so kKeepMask covers the
    // destination's top byte.
    constexpr bool kHasPad = Ch * DC < DB;
    constexpr std::uint64_t kKeepMask = kHasPad ? ~((std::uint64_t{1} << (Ch * DC)) - 1) : 0;
    // Drops a source pad such as the top byte of format 21; at 64 bits the mask is all ones, since
    // shifting 1 by 64 is undefined.
    constexpr std::uint64_t kInMask = Ch * SC >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (Ch * SC)) - 1;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t out = Load<SB>(src, sx + i) & kInMask;
        if constexpr (SC == 8 && DC == 16) {
            // Spread the bytes into 16-bit lanes, then times 257 (each byte into both halves of its lane).
            out = (out | (out << 16)) & 0x0000'FFFF'0000'FFFFull;
            out = (out | (out << 8)) & 0x00FF'00FF'00FF'00FFull;
            // Example: channel bytes 0x56, 0x34, 0x12 (lowest first) spread to lanes 0x0056,
            // 0x0034, 0x0012 and become 0x5656, 0x3434, 0x1212.
            out |= out << 8;
        } else if constexpr (SC == 16 && DC == 8) {
            // The high byte of each 16-bit lane, gathered into consecutive bytes.
            out = (out >> 8) & 0x00FF'00FF'00FF'00FFull;
            out = (out | (out >> 8)) & 0x0000'FFFF'0000'FFFFull;
            // Example: lanes 0xABCD and 0x1234 give the bytes 0xAB and 0x12; each shift pulls
            // single bytes, then byte pairs, together.
            out = (out | (out >> 16)) & 0x0000'0000'FFFF'FFFFull;
        }
        // The destination pixel is read first so its pad bits survive the store; the destination
        // must therefore hold readable pixels.
        if constexpr (kHasPad)
            out |= Load<DB>(dst, dx + i) & kKeepMask;  // the pad component is not written
        Store<DB>(dst, dx + i, out);
    }
}

// The component routine of a pair (bits per pixel sb -> db, ch channels), or null.
template <unsigned SC, unsigned DC>
PixelRowConverter::RunFn SelectComponents(unsigned sb, unsigned db, unsigned ch) {
// Each line returns the RunComponents instantiation for one listed triple; any other triple gets
// null, and RowPlan then falls back to BlitCopyPlan.
#define ORVALE_COMPONENTS(S, D, C)     \
    if (sb == S && db == D && ch == C) \
        return RunComponents<S, D, SC, DC, C>;
    // SC and DC are compile-time, so only the triples of the matching depth pair are instantiated;
    // because RowPlan already demands one colour model, (24, 48, 3) serves both 20 to 25 and 19 to
    // 24.
    if constexpr (SC == 8 && DC == 16) {
        ORVALE_COMPONENTS(8, 16, 1)  // 10 -> 11
        ORVALE_COMPONENTS(16, 32, 2)  // 12 -> 13
        ORVALE_COMPONENTS(24, 48, 3)  // 20 -> 25, 19 -> 24
        ORVALE_COMPONENTS(24, 64, 3)  // 20 -> 26
        ORVALE_COMPONENTS(32, 48, 3)  // 21 -> 25
        ORVALE_COMPONENTS(32, 64, 3)  // 21 -> 26
        ORVALE_COMPONENTS(32, 64, 4)  // 22 -> 27, 23 -> 28
    } else if constexpr (SC == 16 && DC == 8) {
        ORVALE_COMPONENTS(16, 8, 1)
        ORVALE_COMPONENTS(32, 16, 2)
        ORVALE_COMPONENTS(48, 24, 3)
        ORVALE_COMPONENTS(64, 24, 3)
        ORVALE_COMPONENTS(48, 32, 3)
        ORVALE_COMPONENTS(64, 32, 3)
        ORVALE_COMPONENTS(64, 32, 4)
    } else if constexpr (SC == 8 && DC == 8) {
        ORVALE_COMPONENTS(24, 32, 3)  // 20 -> 21
        ORVALE_COMPONENTS(32, 24, 3)
    } else {
        ORVALE_COMPONENTS(48, 64, 3)  // 25 -> 26
        ORVALE_COMPONENTS(64, 48, 3)
    }
#undef ORVALE_COMPONENTS
    return nullptr;
}

// Non-compatible pairs take the 64-bit path when the source has 16 bits per channel or either side
// exceeds 32 bits per pixel. Example: 10 to 13 (8 to 16 bits per channel, 8 and 32 bits per pixel)
// takes RunVia32.
Plan BlitCopyPlan(PixelFormat from, PixelFormat to) {
    Plan plan;
    plan.from = from;
    plan.to = to;
    if (!PixelFormatIsValid(from) || !PixelFormatIsValid(to)) {
        plan.run = RunNothing;
        return plan;
    }
    if (PixelFormatsCompatible(from, to)) {
        plan.run = RunCopy;
        // Set only from the alpha-less member, e.g. 16 to 17 but not 17 to 16.
        plan.fillAlpha = !PixelFormatHasAlpha(from) && PixelFormatHasAlpha(to);
        return plan;
    }
    const unsigned sc = PixelFormatBitsPerChannel(from), dc = PixelFormatBitsPerChannel(to);
    if ((sc == 16 && dc == 8) || (sc == 16 && dc == 16) || PixelFormatBits(from) > 32 || PixelFormatBits(to) > 32)
        plan.run = RunVia64;
    else
        plan.run = RunVia32;
    return plan;
}

// Example: 20 to 21 gets RunComponents<24, 32, 8, 8, 3>, while 19 to 21 differs in model (BGR and
// RGB) and gets BlitCopyPlan, as do invalid formats.
Plan RowPlan(PixelFormat from, PixelFormat to) {
    if (from == to && PixelFormatIsValid(from)) {
        Plan plan;
        plan.from = from;
        plan.to = to;
        plan.run = RunCopy;
        return plan;
    }
    const unsigned sc = PixelFormatBitsPerChannel(from), dc = PixelFormatBitsPerChannel(to);
    // Paletted and sub-byte grey formats and the packed 4- and 5-bit formats never qualify.
    const bool deepEnough = (sc == 8 || sc == 16) && (dc == 8 || dc == 16);
    if (deepEnough && PixelFormatModel(from) == PixelFormatModel(to) && PixelFormatIsValid(from) &&
        PixelFormatIsValid(to)) {
        const unsigned sb = PixelFormatBits(from), db = PixelFormatBits(to), ch = PixelFormatChannels(from);
        PixelRowConverter::RunFn run = nullptr;
        if (sc == 8 && dc == 16)
            run = SelectComponents<8, 16>(sb, db, ch);
        else if (sc == 16 && dc == 8)
            run = SelectComponents<16, 8>(sb, db, ch);
        else if (sc == 8)
            run = SelectComponents<8, 8>(sb, db, ch);
        else
            run = SelectComponents<16, 16>(sb, db, ch);
        if (run) {
            Plan plan;
            plan.from = from;
            plan.to = to;
            plan.run = run;
            return plan;
        }
    }
    return BlitCopyPlan(from, to);
}

}  // namespace

// The palette applies to any source of 1 to 8 bits, paletted or grey alike, and the plan then
// starts from format 22, the entries' layout. An invalid `from` has 0 bits, so its palette is
// ignored and the plan does nothing.
PixelRowConverter::PixelRowConverter(PixelFormat from, PixelFormat to, const std::uint32_t* palette)
    : m_from(from), m_to(to) {
    const unsigned bits = PixelFormatBits(from);
    if (palette && bits != 0 && bits <= 8) {
        m_palette = palette;
        m_indexBits = bits;
        m_plan = RowPlan(kPixelFormatARGB32, to);
    } else {
        m_plan = RowPlan(from, to);
    }
}

PixelRowConverter PixelRowConverter::ForCopyBlit(PixelFormat from, PixelFormat to) {
    PixelRowConverter converter;
    converter.m_from = from;
    converter.m_to = to;
    converter.m_plan = BlitCopyPlan(from, to);
    return converter;
}

void PixelRowConverter::Convert(const void* src, std::size_t srcX, void* dst, std::size_t dstX,
                                std::size_t count) const {
    if (count == 0 || !m_plan.run)
        return;
    const auto* s = static_cast<const std::uint8_t*>(src);
    auto* d = static_cast<std::uint8_t*>(dst);
    if (!m_palette) {
        m_plan.run(m_plan, s, srcX, d, dstX, count);
        return;
    }
    // Each source pixel's palette entry into a scratch run of format 22, then on to the destination.
    std::uint32_t scratch[kChunk];
    const auto* scratchBytes = reinterpret_cast<const std::uint8_t*>(scratch);
    for (std::size_t i = 0; i < count; i += kChunk) {
        const std::size_t k = count - i < kChunk ? count - i : kChunk;
        // m_indexBits can only be 1, 2, 4 or 8, so the default case handles 1-bit indexes; a 4-bit
        // index 0xA reads entry 10.
        switch (m_indexBits) {
            case 8:
                for (std::size_t j = 0; j < k; ++j)
                    scratch[j] = m_palette[s[srcX + i + j]];
                break;
            case 4:
                for (std::size_t j = 0; j < k; ++j)
                    scratch[j] = m_palette[Load<4>(s, srcX + i + j)];
                break;
            case 2:
                for (std::size_t j = 0; j < k; ++j)
                    scratch[j] = m_palette[Load<2>(s, srcX + i + j)];
                break;
            default:
                for (std::size_t j = 0; j < k; ++j)
                    scratch[j] = m_palette[Load<1>(s, srcX + i + j)];
                break;
        }
        // The scratch is read from pixel 0 as native 32-bit values; only the destination offset
        // advances.
        m_plan.run(m_plan, scratchBytes, 0, d, dstX + i, k);
    }
}

void ConvertPixelRow(const void* src, void* dst, PixelFormat from, PixelFormat to, std::size_t count,
                     const std::uint32_t* palette) {
    // A new converter each call chooses the plan again for every row; a caller converting many
    // rows can keep one PixelRowConverter instead.
    PixelRowConverter(from, to, palette).Convert(src, dst, count);
}
