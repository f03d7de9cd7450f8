/*
 * Implements the per-format row codecs and the raw-bit row helpers declared in pixel_codec.h.
 * Rows<F> wraps one format's Load and Store and its ToArgb/FromArgb conversions as plain functions
 * and gathers them into one constant RowCodec. MakeCodecTable instantiates Rows for every format
 * id, and RowCodecFor indexes the resulting table. CopyPixelBits, FillPixels and SetFullAlpha work
 * on raw bits and are chosen by depth or format, not through the table.
 */
#include "foundation/base/pixel_codec.h"

#include <array>
#include <utility>

#include "foundation/base/memory.h"

namespace pixel_codec {

namespace {

template <PixelFormat F>
struct Rows {
    // Formats whose table entry is 0 bits have no layout; every function below checks kBits so
    // that Load<0> and Store<0> are never instantiated, since their sub-byte branch would divide
    // by zero.
    static constexpr unsigned kBits = FormatBits<F>();

    static std::uint64_t Read(const std::uint8_t* row, std::size_t x) {
        if constexpr (kBits == 0)
            return 0;
        else
            return Load<kBits>(row, x);
    }
    static void Write(std::uint8_t* row, std::size_t x, std::uint64_t v) {
        if constexpr (kBits != 0)
            Store<kBits>(row, x, v);
    }
    static void Unpack32(const std::uint8_t* row, std::size_t x, std::size_t n, std::uint32_t* out) {
        if constexpr (kBits == 0) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = 0;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = ToArgb32<F>(Load<kBits>(row, x + i));
        }
    }
    static void Pack32(std::uint8_t* row, std::size_t x, std::size_t n, const std::uint32_t* in) {
        if constexpr (kBits != 0) {
            for (std::size_t i = 0; i < n; ++i)
                Store<kBits>(row, x + i, FromArgb32<F>(in[i]));
        }
    }
    static void Unpack64(const std::uint8_t* row, std::size_t x, std::size_t n, std::uint64_t* out) {
        if constexpr (kBits == 0) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = 0;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = ToArgb64<F>(Load<kBits>(row, x + i));
        }
    }
    static void Pack64(std::uint8_t* row, std::size_t x, std::size_t n, const std::uint64_t* in) {
        if constexpr (kBits != 0) {
            for (std::size_t i = 0; i < n; ++i)
                Store<kBits>(row, x + i, FromArgb64<F>(in[i]));
        }
    }
    static std::uint32_t ValueToArgb32(std::uint64_t v) { return ToArgb32<F>(v); }
    static std::uint64_t ValueFromArgb32(std::uint32_t c) { return FromArgb32<F>(c); }
    static std::uint64_t ValueToArgb64(std::uint64_t v) { return ToArgb64<F>(v); }
    static std::uint64_t ValueFromArgb64(std::uint64_t c) { return FromArgb64<F>(c); }

    // Aggregate initialisation: the order here must follow RowCodec's field order, or functions
    // land in the wrong slots.
    static constexpr RowCodec kCodec = {kBits,  Read,          Write,           Unpack32,      Pack32,         Unpack64,
                                        Pack64, ValueToArgb32, ValueFromArgb32, ValueToArgb64, ValueFromArgb64};
};

template <std::size_t... I>
constexpr auto MakeCodecTable(std::index_sequence<I...>) {
    return std::array<const RowCodec*, sizeof...(I)>{&Rows<static_cast<PixelFormat>(I)>::kCodec...};
}

constexpr auto kCodecs = MakeCodecTable(std::make_index_sequence<kPixelFormatCount>{});

}  // namespace

// An id at or past kPixelFormatCount falls back to entry 0, a zero-bit format whose codec reads
// zeros and writes nothing.
const RowCodec& RowCodecFor(PixelFormat format) { return *kCodecs[format < kPixelFormatCount ? format : 0]; }

void CopyPixelBits(std::uint8_t* dst, std::size_t dx, const std::uint8_t* src, std::size_t sx, std::size_t n,
                   unsigned bits) {
    if (n == 0 || bits == 0)
        return;
    // Whole-byte pixels are whole-byte runs; for example 24 bits, sx 2 and n 3 move 9 bytes
    // starting at src byte 6.
    if (bits >= 8) {
        const std::size_t bytes = bits / 8;
        MemMove(dst + dx * bytes, src + sx * bytes, n * bytes);
        return;
    }
    // Positions in bits; for example 2-bit pixels with dx 3 start at bit 6 of byte 0.
    std::size_t dBit = dx * bits, sBit = sx * bits, total = n * bits;
    // Only when both runs start at the same bit inside a byte can whole bytes be copied directly.
    if ((dBit & 7) == (sBit & 7)) {
        // Same position inside the byte: a masked head, whole bytes, a masked tail.
        std::uint8_t* d = dst + dBit / 8;
        const std::uint8_t* s = src + sBit / 8;
        unsigned lead = static_cast<unsigned>(dBit & 7);
        if (lead != 0) {
            // The head fills up to the byte's end or the run's end; for example lead 6 and total
            // 10 take 2 bits with mask 0xC0, leaving 8 bits.
            const std::size_t take = total < 8 - lead ? total : 8 - lead;
            const unsigned mask = ((1u << take) - 1) << lead;
            *d = static_cast<std::uint8_t>((*d & ~mask) | (*s & mask));
            ++d;
            ++s;
            total -= take;
        }
        // d and s are byte-aligned here, so the middle is plain bytes.
        const std::size_t whole = total / 8;
        MemMove(d, s, whole);
        total -= whole * 8;
        if (total != 0) {
            // The tail is the low bits of the next byte; 3 bits left give mask 0x07.
            const unsigned mask = (1u << total) - 1;
            d[whole] = static_cast<std::uint8_t>((d[whole] & ~mask) | (s[whole] & mask));
        }
        return;
    }
    // Different positions: pixel by pixel through the raw loads and stores of the depth.
    switch (bits) {
        case 1:
            for (std::size_t i = 0; i < n; ++i)
                Store<1>(dst, dx + i, Load<1>(src, sx + i));
            break;
        case 2:
            for (std::size_t i = 0; i < n; ++i)
                Store<2>(dst, dx + i, Load<2>(src, sx + i));
            break;
        // Only 1, 2 and 4 reach this switch, so the default serves 4-bit pixels.
        default:
            for (std::size_t i = 0; i < n; ++i)
                Store<4>(dst, dx + i, Load<4>(src, sx + i));
            break;
    }
}

void FillPixels(std::uint8_t* row, std::size_t x, std::size_t n, unsigned bits, std::uint64_t value) {
    if (n == 0)
        return;
    switch (bits) {
        case 1:
        case 2:
        case 4: {
            const unsigned perByte = 8 / bits;
            const unsigned pixelMask = (1u << bits) - 1;
            // Repeats the pixel value across a byte; for example 2-bit value 2 times 0xFF / 3 =
            // 0x55 gives 0xAA, four copies of 2.
            const auto pattern = static_cast<std::uint8_t>((value & pixelMask) * (0xFFu / pixelMask));
            auto setOne = [&](std::size_t p) {
                const unsigned mask = pixelMask << (static_cast<unsigned>(p % perByte) * bits);
                std::uint8_t& b = row[p / perByte];
                b = static_cast<std::uint8_t>((b & ~mask) | (pattern & mask));
            };
            // Pixels up to the next byte boundary, whole bytes, then the rest.
            std::size_t i = 0;
            // Single pixels until the position is byte-aligned, so the byte fill starts on a byte
            // boundary.
            for (; i < n && (x + i) % perByte != 0; ++i)
                setOne(x + i);
            // Counted from the pixels left after the head; any remainder goes to the tail loop.
            const std::size_t bytes = (n - i) / perByte;
            MemFill8(row + (x + i) / perByte, pattern, bytes);
            i += bytes * perByte;
            for (; i < n; ++i)
                setOne(x + i);
            break;
        }
        case 8: MemFill8(row + x, static_cast<std::uint8_t>(value), n); break;
        case 16: MemFill16(row + x * 2, static_cast<std::uint16_t>(value), n); break;
        case 24: MemFill24(row + x * 3, static_cast<std::uint32_t>(value), n); break;
        case 32: MemFill32(row + x * 4, static_cast<std::uint32_t>(value), n); break;
        case 48: {
            // The stored form of the value in an eight-byte area whose first six bytes are the pattern.
            std::uint8_t pattern[8] = {};
            // Store<48> gives the value's byte layout in a row, which MemFill48 repeats.
            Store<48>(pattern, 0, value);
            MemFill48(row + x * 6, pattern, n);
            break;
        }
        case 64: MemFill64(row + x * 8, value, n); break;
        // Depths outside the table leave the row untouched.
        default: break;
    }
}

// Sets each pixel's alpha bits with OR and keeps the colour bits; for example ARGB1555 gets bit
// 15. Other formats are left unchanged.
void SetFullAlpha(std::uint8_t* row, std::size_t x, std::size_t n, PixelFormat format) {
    switch (format) {
        case kPixelFormatARGB4444:
            for (std::size_t i = 0; i < n; ++i)
                Store<16>(row, x + i, Load<16>(row, x + i) | 0xF000);
            break;
        case kPixelFormatARGB1555:
            for (std::size_t i = 0; i < n; ++i)
                Store<16>(row, x + i, Load<16>(row, x + i) | 0x8000);
            break;
        case kPixelFormatARGB32:
            for (std::size_t i = 0; i < n; ++i)
                Store<32>(row, x + i, Load<32>(row, x + i) | 0xFF000000u);
            break;
        case kPixelFormatARGB64:
            for (std::size_t i = 0; i < n; ++i)
                Store<64>(row, x + i, Load<64>(row, x + i) | (0xFFFFull << 48));
            break;
        default: break;
    }
}

}  // namespace pixel_codec
