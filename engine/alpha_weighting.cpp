#include "engine/alpha_weighting.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint32_t kFull16 = 65535;
constexpr std::uint32_t kFull8 = 255;
// Alpha from here on counts as full: an 8-bit store keeps it as 255, and the kernels' fixed-point weights add
// up to a little less than one, so a wholly opaque source comes out a few levels short of full at 16 bits.
constexpr std::uint32_t kOpaqueFrom = kFull8 << 8;

}  // namespace

std::optional<std::uint32_t> AlphaSampleIndex(PixelFormat format) {
    if (!PixelFormatHasAlpha(format))
        return std::nullopt;
    return std::endian::native == std::endian::little ? PixelFormatChannels(format) - 1 : 0;
}

void PremultiplySamples(std::uint16_t* samples, std::size_t pixels, std::uint32_t channels, std::uint32_t alphaIndex) {
    for (std::size_t i = 0; i < pixels; ++i, samples += channels) {
        const std::uint32_t alpha = samples[alphaIndex];
        for (std::uint32_t c = 0; c < channels; ++c)
            if (c != alphaIndex)
                // Full alpha leaves the sample as it is: (v * 65535 + 32767) / 65535 = v.
                samples[c] = static_cast<std::uint16_t>((samples[c] * alpha + kFull16 / 2) / kFull16);
    }
}

void PremultiplyBytes(std::uint8_t* pixels, std::size_t count, std::size_t pixelBytes, std::uint32_t channels,
                      std::uint32_t alphaIndex) {
    for (std::size_t i = 0; i < count; ++i, pixels += pixelBytes) {
        const std::uint32_t alpha = pixels[alphaIndex];
        for (std::uint32_t c = 0; c < channels; ++c)
            if (c != alphaIndex)
                pixels[c] = static_cast<std::uint8_t>((pixels[c] * alpha + kFull8 / 2) / kFull8);
    }
}

void DividePremultipliedSamples(std::uint16_t* samples, std::size_t pixels, std::uint32_t channels,
                                std::uint32_t alphaIndex, std::uint32_t storedBitsPerChannel) {
    const bool eightBits = storedBitsPerChannel == 8;
    const std::uint32_t levels = eightBits ? kFull8 : kFull16;
    const std::uint32_t step = kFull16 / levels;
    for (std::size_t i = 0; i < pixels; ++i, samples += channels) {
        const std::uint32_t alpha = samples[alphaIndex];
        if (alpha >= kOpaqueFrom)
            continue;
        for (std::uint32_t c = 0; c < channels; ++c) {
            if (c == alphaIndex)
                continue;
            // Sharpening and negative lobes may leave more colour than alpha: it stays at full.
            const std::uint32_t level = alpha == 0 ? 0 : std::min((samples[c] * levels + alpha / 2) / alpha, levels);
            samples[c] = static_cast<std::uint16_t>(level * step);
        }
    }
}
