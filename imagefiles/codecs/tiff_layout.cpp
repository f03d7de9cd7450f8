/*
 * Maps each pixel format to its TIFF layout through kLayouts and builds the functions that convert
 * rows in either direction. For reading, TiffRowReader::For picks one ReadRowOf instance from the
 * sample type, the value width and the alpha handling. It picks a plain copy instead when the
 * samples already lie as the value's bytes, and Read then applies the choice to each row with the
 * stored Plan. For writing, TiffSamplesFromPixels copies when it can, or else splits each value
 * into 8- or 16-bit samples placed by sampleOfComponent. StoreValue and LoadValue hide how values
 * of each width lie in memory.
 */
#include "imagefiles/codecs/tiff_layout.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <tiff.h>

namespace {

constexpr std::array<std::uint8_t, 4> kInOrder{0, 1, 2, 3};
// Component 0, the lowest, comes from sample 2 (blue) and component 2 from sample 0 (red); alpha
// stays at sample 3.
constexpr std::array<std::uint8_t, 4> kBlueLowest{2, 1, 0, 3};

// TiffLayoutOf returns the first entry whose format matches.
constexpr std::array kLayouts{
    TiffLayout{kPixelFormatGrey1, PHOTOMETRIC_MINISBLACK, 1, 1, false, kInOrder},
    TiffLayout{kPixelFormatGrey8, PHOTOMETRIC_MINISBLACK, 8, 1, false, kInOrder},
    TiffLayout{kPixelFormatGrey16, PHOTOMETRIC_MINISBLACK, 16, 1, false, kInOrder},
    TiffLayout{kPixelFormatAlphaGrey8, PHOTOMETRIC_MINISBLACK, 8, 2, true, kInOrder},
    TiffLayout{kPixelFormatAlphaGrey16, PHOTOMETRIC_MINISBLACK, 16, 2, true, kInOrder},
    TiffLayout{kPixelFormatBGR24, PHOTOMETRIC_RGB, 8, 3, false, kInOrder},
    TiffLayout{kPixelFormatARGB32, PHOTOMETRIC_RGB, 8, 4, true, kBlueLowest},
    TiffLayout{kPixelFormatCMYK32, PHOTOMETRIC_SEPARATED, 8, 4, false, kInOrder},
    TiffLayout{kPixelFormatBGR48, PHOTOMETRIC_RGB, 16, 3, false, kInOrder},
    TiffLayout{kPixelFormatARGB64, PHOTOMETRIC_RGB, 16, 4, true, kBlueLowest},
    TiffLayout{kPixelFormatCMYK64, PHOTOMETRIC_SEPARATED, 16, 4, false, kInOrder},
};

// ---- Pixel values in memory: 8, 16, 32 and 64 bits native integers; 24 and 48 bits least significant byte
// or word first.

template <unsigned Bits>
void StoreValue(std::uint8_t* pixels, std::size_t x, std::uint64_t value) {
    // Three bytes or three 16-bit words, lowest part first: the 24-bit value 0x112233 is stored as
    // 33, 22, 11 starting at byte x*3.
    if constexpr (Bits == 24 || Bits == 48) {
        using Part = std::conditional_t<Bits == 24, std::uint8_t, std::uint16_t>;
        for (unsigned i = 0; i < 3; ++i) {
            const auto part = static_cast<Part>(value >> (i * 8 * sizeof(Part)));
            std::memcpy(pixels + (x * 3 + i) * sizeof(Part), &part, sizeof(Part));
        }
    } else {
        using Value =
            std::conditional_t<Bits == 8, std::uint8_t,
                               std::conditional_t<Bits == 16, std::uint16_t,
                                                  std::conditional_t<Bits == 32, std::uint32_t, std::uint64_t>>>;
        // The cast keeps the low Bits of value, and memcpy writes it without needing the row
        // buffer to be aligned.
        const auto stored = static_cast<Value>(value);
        std::memcpy(pixels + x * sizeof(Value), &stored, sizeof(Value));
    }
}

template <unsigned Bits>
std::uint64_t LoadValue(const std::uint8_t* pixels, std::size_t x) {
    // Reverse of StoreValue: each part is read back lowest first and shifted into its place.
    if constexpr (Bits == 24 || Bits == 48) {
        using Part = std::conditional_t<Bits == 24, std::uint8_t, std::uint16_t>;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < 3; ++i) {
            Part part;
            std::memcpy(&part, pixels + (x * 3 + i) * sizeof(Part), sizeof(Part));
            value |= std::uint64_t{part} << (i * 8 * sizeof(Part));
        }
        return value;
    } else {
        using Value =
            std::conditional_t<Bits == 8, std::uint8_t,
                               std::conditional_t<Bits == 16, std::uint16_t,
                                                  std::conditional_t<Bits == 32, std::uint32_t, std::uint64_t>>>;
        Value value;
        std::memcpy(&value, pixels + x * sizeof(Value), sizeof(Value));
        return value;
    }
}

// ---- Samples of the file, each turned into a component of 8 or 16 bits.

struct ByteSample {
    using In = std::uint8_t;
    static constexpr unsigned kBits = 8;
    static std::uint64_t Convert(In sample) { return sample; }
};

struct WordSample {
    using In = std::uint16_t;
    static constexpr unsigned kBits = 16;
    static std::uint64_t Convert(In sample) { return sample; }
};

struct LongSample {
    using In = std::uint32_t;
    static constexpr unsigned kBits = 16;
    // Only the high half survives: 0x12345678 becomes 0x1234.
    static std::uint64_t Convert(In sample) { return sample >> 16; }
};

struct FloatSample {
    using In = float;
    static constexpr unsigned kBits = 16;
    static std::uint64_t Convert(In sample) {
        // NaN and negatives give 0.
        if (!(sample > 0.0f))
            return 0;
        // At or above 65535 clamps to 65535, and smaller values truncate, so 1.9 gives 1.
        return sample >= 65535.0f ? 65535 : static_cast<std::uint64_t>(sample);
    }
};

using Components = std::array<std::uint64_t, 4>;

// Premultiplied colour back to straight colour: the alpha is the last component, the colours the others.
template <std::uint64_t Max>
void Unpremultiply(Components& components, unsigned channels) {
    // Example with Max 255, alpha 128 and colour 64: (64*255 + 64) / 128 = 128. A zero alpha
    // zeroes every colour, and results above Max are clamped.
    const std::uint64_t alpha = components[channels - 1];
    for (unsigned c = 0; c + 1 < channels; ++c)
        components[c] = alpha == 0 ? 0 : std::min(Max, (components[c] * Max + alpha / 2) / alpha);
}

template <typename Sample, unsigned ValueBits, bool Associated>
void ReadRowOf(const TiffRowReader::Plan& plan, const std::uint8_t* samples, std::uint8_t* pixels, std::size_t width) {
    using In = typename Sample::In;
    // 255 for 8-bit components and 65535 for 16-bit ones, including 32-bit and float samples that
    // Convert has already narrowed.
    constexpr std::uint64_t kMax = (std::uint64_t{1} << Sample::kBits) - 1;
    // The stride spans every sample of a file pixel, extra ones included, so samples past the
    // layout's channels are skipped.
    const std::size_t stride = std::size_t{plan.samplesPerPixel} * sizeof(In);
    // Grey is the lowest component of every grey format.
    const std::uint64_t invertGrey = plan.invertGrey ? kMax : 0;
    for (std::size_t x = 0; x < width; ++x, samples += stride) {
        Components components{};
        for (unsigned c = 0; c < plan.channels; ++c) {
            In sample;
            // sampleOfComponent names the sample of this pixel that becomes component c; in a
            // blue-lowest layout, sample 2 becomes component 0.
            std::memcpy(&sample, samples + std::size_t{plan.sampleOfComponent[c]} * sizeof(In), sizeof(In));
            components[c] = Sample::Convert(sample);
        }
        // Because grey is at most kMax, XOR with kMax equals kMax minus the grey: the 8-bit value
        // 10 becomes 245.
        components[0] ^= invertGrey;
        if constexpr (Associated)
            Unpremultiply<kMax>(components, plan.channels);
        std::uint64_t value = 0;
        for (unsigned c = 0; c < plan.channels; ++c)
            value |= components[c] << (c * Sample::kBits);
        StoreValue<ValueBits>(pixels, x, value);
    }
}

// A value that holds its components in TIFF order, each a whole byte or word with nothing between, lies in
// memory exactly as the file's samples do: 24- and 48-bit values always (they are stored part by part),
// the others on a little-endian machine.
bool SamplesAreValueBytes(std::uint32_t valueBits, std::uint32_t sampleBits, std::uint32_t channels,
                          const std::array<std::uint8_t, 4>& sampleOfComponent) {
    // Example: 8-bit grey with alpha, as a 16-bit value of two channels in order, passes on a
    // little-endian machine. 32-bit samples never pass.
    if ((sampleBits != 8 && sampleBits != 16) || valueBits != sampleBits * channels)
        return false;
    if (valueBits != 24 && valueBits != 48 && std::endian::native != std::endian::little)
        return false;
    for (std::uint32_t c = 0; c < channels; ++c)
        if (sampleOfComponent[c] != c)
            return false;
    return true;
}

void CopySamples(const TiffRowReader::Plan& plan, const std::uint8_t* samples, std::uint8_t* pixels,
                 std::size_t width) {
    // Used only when For has found that each file pixel is exactly the value's bytes, so
    // width*bytesPerPixel bytes can move unchanged.
    std::memcpy(pixels, samples, width * plan.bytesPerPixel);
}

template <typename Sample, bool Associated = false>
TiffRowReader::RowFunction RowFunctionFor(std::uint32_t valueBits) {
    // Only the value widths listed here have an instance; any other width gives nullptr, and For
    // then returns no reader.
    switch (valueBits) {
        case 8: return &ReadRowOf<Sample, 8, Associated>;
        case 16: return &ReadRowOf<Sample, 16, Associated>;
        case 24: return &ReadRowOf<Sample, 24, Associated>;
        case 32: return &ReadRowOf<Sample, 32, Associated>;
        case 48: return &ReadRowOf<Sample, 48, Associated>;
        case 64: return &ReadRowOf<Sample, 64, Associated>;
        default: return nullptr;
    }
}

TiffRowReader::RowFunction ChooseRowFunction(const TiffLayout& layout, const TiffRowSource& source) {
    const std::uint32_t valueBits = PixelFormatBits(layout.format);
    // Float samples are read only as 32-bit samples into 16-bit layouts.
    if (source.kind == TiffSampleKind::kFloat)
        return source.bitsPerSample == 32 && layout.bitsPerSample == 16 ? RowFunctionFor<FloatSample>(valueBits)
                                                                        : nullptr;
    // 32-bit unsigned samples also go only into 16-bit layouts, keeping their high half.
    if (source.bitsPerSample == 32)
        return layout.bitsPerSample == 16 ? RowFunctionFor<LongSample>(valueBits) : nullptr;
    // Otherwise the file's sample size must equal the layout's: 8 into 8, or 16 into 16.
    if (source.bitsPerSample != layout.bitsPerSample)
        return nullptr;
    // Colours are unpremultiplied only when the layout keeps an alpha and the file marks it as
    // associated; when the layout has no alpha, the colours are taken as stored.
    const bool associated = layout.hasAlpha && source.associatedAlpha;
    switch (source.bitsPerSample) {
        case 8: return associated ? RowFunctionFor<ByteSample, true>(valueBits) : RowFunctionFor<ByteSample>(valueBits);
        case 16:
            return associated ? RowFunctionFor<WordSample, true>(valueBits) : RowFunctionFor<WordSample>(valueBits);
        default: return nullptr;
    }
}

template <typename Sample, unsigned ValueBits>
void WriteSamplesOf(const TiffLayout& layout, const std::uint8_t* pixels, std::uint8_t* samples, std::size_t width) {
    // Width of one stored sample: 8 or 16 bits.
    constexpr unsigned kBits = 8 * sizeof(Sample);
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint64_t value = LoadValue<ValueBits>(pixels, x);
        // Each file pixel gets exactly channels samples, and sampleOfComponent puts every
        // component at its sample.
        std::uint8_t* pixel = samples + x * layout.channels * sizeof(Sample);
        for (unsigned c = 0; c < layout.channels; ++c) {
            // Example: the ARGB32 value 0x80112233 with kBlueLowest writes the samples 11, 22, 33,
            // 80, that is red, green, blue, alpha.
            const auto sample = static_cast<Sample>(value >> (c * kBits));
            std::memcpy(pixel + std::size_t{layout.sampleOfComponent[c]} * sizeof(Sample), &sample, sizeof(Sample));
        }
    }
}

using WriteFunction = void (*)(const TiffLayout& layout, const std::uint8_t* pixels, std::uint8_t* samples,
                               std::size_t width);

template <typename Sample>
WriteFunction WriteFunctionFor(std::uint32_t valueBits) {
    switch (valueBits) {
        case 8: return &WriteSamplesOf<Sample, 8>;
        case 16: return &WriteSamplesOf<Sample, 16>;
        case 24: return &WriteSamplesOf<Sample, 24>;
        case 32: return &WriteSamplesOf<Sample, 32>;
        case 48: return &WriteSamplesOf<Sample, 48>;
        case 64: return &WriteSamplesOf<Sample, 64>;
        default: return nullptr;
    }
}

}  // namespace

std::optional<TiffLayout> TiffLayoutOf(PixelFormat format) {
    const auto* found = std::find_if(kLayouts.begin(), kLayouts.end(),
                                     [format](const TiffLayout& layout) { return layout.format == format; });
    if (found == kLayouts.end())
        return std::nullopt;
    return *found;
}

std::optional<TiffRowReader> TiffRowReader::For(const TiffLayout& layout, const TiffRowSource& source) {
    // The file must hold at least the layout's channels per pixel; the row stride skips any
    // samples beyond them.
    if (source.samplesPerPixel < layout.channels)
        return std::nullopt;
    const RowFunction function = ChooseRowFunction(layout, source);
    if (!function)
        return std::nullopt;
    // Only grey layouts invert; minIsWhite has no effect on any other photometric.
    const bool grey = layout.photometric == PHOTOMETRIC_MINISBLACK;
    const bool invertGrey = grey && source.minIsWhite;
    const std::uint32_t valueBits = PixelFormatBits(layout.format);
    // bytesPerPixel is the value's width in bytes, which the straight copy uses to size the row.
    Plan plan{source.samplesPerPixel, layout.channels, layout.sampleOfComponent, invertGrey, valueBits / 8};
    // A straight copy needs unsigned samples of the layout's width, no extra samples, no inversion
    // and no unpremultiplying. Even then, SamplesAreValueBytes must confirm that the memory order
    // matches.
    const bool straight = source.kind == TiffSampleKind::kUnsigned && source.bitsPerSample == layout.bitsPerSample &&
                          source.samplesPerPixel == layout.channels && !invertGrey &&
                          !(layout.hasAlpha && source.associatedAlpha);
    if (straight && SamplesAreValueBytes(valueBits, layout.bitsPerSample, layout.channels, layout.sampleOfComponent))
        return TiffRowReader(plan, &CopySamples);
    return TiffRowReader(plan, function);
}

void TiffRowReader::Read(const std::uint8_t* samples, std::uint8_t* pixels, std::size_t width) const {
    // m_function is set in every reader, since only For constructs one and For returns nothing
    // instead of a reader without a function.
    m_function(m_plan, samples, pixels, width);
}

void TiffSamplesFromPixels(const TiffLayout& layout, const std::uint8_t* pixels, std::uint8_t* samples,
                           std::size_t width) {
    const std::uint32_t valueBits = PixelFormatBits(layout.format);
    // The same copy test as for reading: 8- or 16-bit samples in order, with the value equal to
    // the samples' bytes.
    if (SamplesAreValueBytes(valueBits, layout.bitsPerSample, layout.channels, layout.sampleOfComponent)) {
        std::memcpy(samples, pixels, width * (valueBits / 8));
        return;
    }
    // Every bit depth other than 8 uses the 16-bit sample writer.
    const auto write = layout.bitsPerSample == 8 ? WriteFunctionFor<std::uint8_t>(valueBits)
                                                 : WriteFunctionFor<std::uint16_t>(valueBits);
    // When the value width has no writer, samples is left untouched.
    if (write)
        write(layout, pixels, samples, width);
}
