/*
 * Moves pixels between a method's stored rows and rows of 16-bit samples, one per channel. Reads
 * clamp the row to the bound source height and fill columns outside a row with its edge pixels, so
 * kernels may reach past the borders. 8- and 16-bit channels are scaled or copied directly; other
 * depths go through a pixel-row converter. With alpha weighting on, samples are premultiplied as
 * they are read and divided again as they are written.
 */
#include "engine/method_row_io.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/alpha_weighting.h"
#include "foundation/base/pixel_convert.h"

namespace {

// Where a pixel's samples lie in its bytes. A pad component (32-bit and 64-bit RGB) holds the high bits of
// the native pixel value, so it follows the channels in memory on a little-endian machine.
struct SampleLayout {
    std::uint32_t bitsPerChannel;
    std::uint32_t channels;
    std::size_t bytesPerPixel;
    std::size_t channelOffset;  // bytes before the first channel
    bool padded;
};

SampleLayout LayoutOf(PixelFormat format) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    // Bytes per pixel round the bits up: 24 bits give 3, 1 bit gives 1.
    SampleLayout layout{info.bitsPerChannel, info.channels, (info.bitsPerPixel + 7) / 8, 0, false};
    const std::size_t channelBytes = std::size_t{layout.channels} * (layout.bitsPerChannel / 8);
    // A pixel with more bytes than its channels need is padded: 4 bytes holding three 8-bit
    // channels give padded, and on a big-endian machine the channels start 1 byte in.
    layout.padded = layout.bytesPerPixel > channelBytes;
    if (layout.padded && std::endian::native == std::endian::big)
        layout.channelOffset = layout.bytesPerPixel - channelBytes;
    return layout;
}

// The formats between which pixels that are neither 8 nor 16 bits per channel are converted to and from
// samples. Paletted indexes carry no colour here: like 8-bit indexes they become one sample each, scaled
// as grey levels of their depth (the working type's three channels would not fit the sample row).
struct SampleConversion {
    PixelFormat packed;
    PixelFormat samples;
};

SampleConversion ConversionOf(PixelFormat format, PixelFormat working) {
    // Relies on the paletted formats lying in the same order as the grey ones: the format k steps
    // after kPixelFormatPaletted1 becomes the one k steps after kPixelFormatGrey1.
    if (PixelFormatModel(format) == kColourModelPaletted)
        return {static_cast<PixelFormat>(kPixelFormatGrey1 + (format - kPixelFormatPaletted1)), kPixelFormatGrey16};
    return {format, working};
}

}  // namespace

// Each listed model works in 16 bits per channel; RGB and BGR share kPixelFormatRGB48, and any
// other model gets kPixelFormatRGB24.
PixelFormat WorkingPixelTypeForModel(ColourModel model) {
    switch (model) {
        case kColourModelGrey: return kPixelFormatGrey16;
        case kColourModelGreyAlpha: return kPixelFormatAlphaGrey16;
        case kColourModelRGB:
        case kColourModelBGR: return kPixelFormatRGB48;
        case kColourModelARGB: return kPixelFormatARGB64;
        case kColourModelCMYK: return kPixelFormatCMYK64;
        default: return kPixelFormatRGB24;
    }
}

// Must come before the clamped reads, which take their last row from this height.
void MethodRowIO::Bind(MethodJob* job, std::uint32_t sourceHeight) {
    m_job = job;
    m_sourceHeight = sourceHeight;
}

void MethodRowIO::ReadRowClamped(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) {
    // A source without rows reads row 0 rather than row -1.
    const std::int64_t lastRow = std::max<std::int64_t>(std::int64_t{m_sourceHeight} - 1, 0);
    // Clamping in 64 bits keeps height - 1 from wrapping: with height 100, y = -3 reads row 0 and
    // y = 105 reads row 99.
    ReadRow(x, count, static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, lastRow)), out);
}

SourceRowPixels MethodRowIO::PixelsOfRowClamped(std::int32_t y) {
    const std::int64_t lastRow = std::max<std::int64_t>(std::int64_t{m_sourceHeight} - 1, 0);
    return PixelsOfRow(static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, lastRow)));
}

void MethodRowIO::SamplesOfRowPixels(const SourceRowPixels& row, std::int32_t x, std::uint32_t count,
                                     std::uint16_t* out, std::vector<std::uint8_t>& scratch) const {
    const PixelFormat type = GetPixelType();
    if (row.type == type) {
        ReadPixels(x, count, row.data, row.width, out);
        return;
    }
    // The conversion a reader makes when asked for another type, so the rows are those of a load in it.
    scratch.resize(static_cast<std::size_t>(RowStride(PixelFormatBits(type), row.width)));
    // The whole row is converted, not just the requested columns, because ReadPixels repeats
    // columns 0 and width - 1 for positions outside it; the caller's scratch is reused from row to
    // row.
    ConvertPixelRow(row.data, scratch.data(), row.type, type, row.width);
    ReadPixels(x, count, scratch.data(), row.width, out);
}

void MethodRowIO::AddSamplesOfRowPixels(const SourceRowPixels& row, std::int32_t x, std::uint32_t count, bool first,
                                        std::uint32_t* sums, std::vector<std::uint16_t>& samples,
                                        std::vector<std::uint8_t>& scratch) const {
    const SampleLayout layout = LayoutOf(GetPixelType());
    const std::size_t channels = layout.channels;
    auto add = [&](const std::uint16_t* in, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            sums[i] = (first ? 0 : sums[i]) + in[i];
        sums += n;
    };
    // The direct byte path takes only a row already of this type, with unpadded 8-bit channels, at
    // least one pixel and no alpha weighting; anything else is read into samples and added from
    // there. With first set, sums are overwritten, so the caller need not clear them.
    if (row.type != GetPixelType() || layout.bitsPerChannel != 8 || layout.padded || row.width == 0 ||
        WeighingAlphaIndex()) {
        samples.resize(std::size_t{count} * channels);
        SamplesOfRowPixels(row, x, count, samples.data(), scratch);
        add(samples.data(), samples.size());
        return;
    }
    // Columns outside the row repeat its edge pixels.
    samples.resize(channels);
    auto addEdge = [&](std::uint32_t column, std::uint64_t times) {
        ToSamples16(column, 1, row.data, samples.data());
        for (std::uint64_t i = 0; i < times; ++i)
            add(samples.data(), channels);
    };
    const std::int64_t end = std::int64_t{x} + count;
    const std::int64_t from = std::clamp<std::int64_t>(x, 0, row.width);
    const std::int64_t to = std::clamp<std::int64_t>(end, from, row.width);
    // Left-edge copies cover the columns before 0: x = -2, count = 5, width 10 gives end 3, two
    // copies of column 0, then columns 0 to 2 directly and no right-edge copies.
    addEdge(0, static_cast<std::uint64_t>(std::max<std::int64_t>(std::min<std::int64_t>(end, 0) - x, 0)));
    const std::uint8_t* in = row.data + static_cast<std::size_t>(from) * layout.bytesPerPixel;
    const auto n = static_cast<std::size_t>(to - from) * channels;
    // Scaling by 257 matches ToSamples16: 255 becomes 65535 and 0 stays 0.
    if (first)
        for (std::size_t i = 0; i < n; ++i)
            sums[i] = in[i] * 257u;
    else
        for (std::size_t i = 0; i < n; ++i)
            sums[i] += in[i] * 257u;
    sums += n;
    // Right-edge copies cover columns at or past width: x = 8, count = 5, width 10 gives three
    // copies of column 9; a span wholly right of the row, x = 12, gets all five here, since from
    // and to are both 10.
    addEdge(row.width - 1, static_cast<std::uint64_t>(std::max<std::int64_t>(end - std::max<std::int64_t>(x, to), 0)));
}

std::uint32_t MethodRowIO::GetChannelCount() const { return PixelFormatChannels(GetPixelType()); }

std::optional<std::uint32_t> MethodRowIO::WeighingAlphaIndex() const {
    return m_alphaWeighted ? AlphaSampleIndex(GetPixelType()) : std::nullopt;
}

// Weighting needs alpha on both sides, since colour premultiplied as the source is read is divided
// again only as the sink is written.
bool CanWeighColourByAlpha(const MethodRowIO& source, const MethodRowIO& sink) {
    return PixelFormatHasAlpha(source.GetPixelType()) && PixelFormatHasAlpha(sink.GetPixelType());
}

ColourModel MethodRowIO::GetColourModel() const { return PixelFormatModel(GetPixelType()); }

PixelFormat MethodRowIO::GetWorkingPixelType() const { return WorkingPixelTypeForModel(GetColourModel()); }

void MethodRowIO::ReadPixels(std::int32_t x, std::uint32_t count, const std::uint8_t* rowData, std::uint32_t width,
                             std::uint16_t* out) const {
    const std::size_t channels = GetChannelCount();
    // An empty row has no edge pixel to repeat, so every sample becomes 0.
    if (width == 0) {
        std::fill_n(out, std::size_t{count} * channels, std::uint16_t{0});
        return;
    }
    std::uint16_t* const first = out;
    // Converts one edge pixel and repeats it `times` times.
    auto repeat = [&](std::uint32_t column, std::uint64_t times) {
        ToSamples16(column, 1, rowData, out);
        for (std::uint64_t i = 1; i < times; ++i)
            std::copy_n(out, channels, out + i * channels);
        out += times * channels;
    };
    std::int64_t column = x;
    std::uint64_t left = count;
    // Columns left of 0 repeat column 0 and columns from width on repeat column width - 1: x = 1,
    // count = 5, width 3 converts columns 1 and 2, then repeats column 2 three times.
    if (left > 0 && column < 0) {
        const std::uint64_t lead = std::min<std::uint64_t>(static_cast<std::uint64_t>(-column), left);
        repeat(0, lead);
        column += static_cast<std::int64_t>(lead);
        left -= lead;
    }
    if (left > 0 && column < width) {
        const std::uint64_t n = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(width - column));
        ToSamples16(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(n), rowData, out);
        out += n * channels;
        left -= n;
    }
    if (left > 0)
        repeat(width - 1, left);
    // Premultiplying runs over all count pixels, repeated edges included, once they are all in
    // place.
    if (const std::optional<std::uint32_t> alpha = WeighingAlphaIndex())
        PremultiplySamples(first, count, static_cast<std::uint32_t>(channels), *alpha);
}

void MethodRowIO::ToSamples16(std::uint32_t x, std::uint32_t n, const std::uint8_t* rowData, std::uint16_t* out) const {
    const SampleLayout layout = LayoutOf(GetPixelType());
    const std::uint8_t* pixel = rowData + std::size_t{x} * layout.bytesPerPixel + layout.channelOffset;
    // 8-bit channels are scaled by 257 and 16-bit ones copied in native byte order; padded layouts
    // step pixel by pixel to skip the pad.
    if (layout.bitsPerChannel == 8 && !layout.padded) {
        // Channels follow one another with nothing between: one flat loop the compiler vectorises.
        const std::size_t samples = std::size_t{n} * layout.channels;
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = static_cast<std::uint16_t>(pixel[i] * 257);
    } else if (layout.bitsPerChannel == 8) {
        for (std::uint32_t i = 0; i < n; ++i, pixel += layout.bytesPerPixel)
            for (std::uint32_t c = 0; c < layout.channels; ++c)
                *out++ = static_cast<std::uint16_t>(pixel[c] * 257);
    } else if (layout.bitsPerChannel == 16 && !layout.padded) {
        std::memcpy(out, pixel, std::size_t{n} * layout.bytesPerPixel);
    } else if (layout.bitsPerChannel == 16) {
        for (std::uint32_t i = 0; i < n; ++i, pixel += layout.bytesPerPixel, out += layout.channels)
            std::memcpy(out, pixel, std::size_t{layout.channels} * 2);
    } else {
        // The converter takes column x itself, so it gets the row start rather than pixel.
        const SampleConversion conversion = ConversionOf(GetPixelType(), GetWorkingPixelType());
        PixelRowConverter(conversion.packed, conversion.samples).Convert(rowData, x, out, 0, n);
    }
}

void MethodRowIO::FromSamples16(std::uint32_t n, const std::uint16_t* samples, std::uint8_t* destination) {
    const std::optional<std::uint32_t> alpha = WeighingAlphaIndex();
    if (!alpha) {
        ConvertFromSamples16(n, samples, destination);
        return;
    }
    const std::uint32_t channels = GetChannelCount();
    // The samples are const, so division works on a member copy reused across rows and the
    // caller's buffer stays premultiplied.
    m_dividedSamples.assign(samples, samples + std::size_t{n} * channels);
    DividePremultipliedSamples(m_dividedSamples.data(), n, channels, *alpha, PixelFormatBitsPerChannel(GetPixelType()));
    ConvertFromSamples16(n, m_dividedSamples.data(), destination);
}

void MethodRowIO::ConvertFromSamples16(std::uint32_t n, const std::uint16_t* samples, std::uint8_t* destination) const {
    const SampleLayout layout = LayoutOf(GetPixelType());
    std::uint8_t* pixel = destination + layout.channelOffset;
    // Shifting right by 8 undoes the read's scaling exactly: 8-bit k was read as 257 k, and 257 k
    // >> 8 is k for every k up to 255, so an 8-bit row survives the round trip.
    if (layout.bitsPerChannel == 8 && !layout.padded) {
        const std::size_t count = std::size_t{n} * layout.channels;
        for (std::size_t i = 0; i < count; ++i)
            pixel[i] = static_cast<std::uint8_t>(samples[i] >> 8);
    } else if (layout.bitsPerChannel == 8) {
        for (std::uint32_t i = 0; i < n; ++i, pixel += layout.bytesPerPixel)
            for (std::uint32_t c = 0; c < layout.channels; ++c)
                pixel[c] = static_cast<std::uint8_t>(*samples++ >> 8);
    } else if (layout.bitsPerChannel == 16 && !layout.padded) {
        std::memcpy(pixel, samples, std::size_t{n} * layout.bytesPerPixel);
    } else if (layout.bitsPerChannel == 16) {
        for (std::uint32_t i = 0; i < n; ++i, pixel += layout.bytesPerPixel, samples += layout.channels)
            std::memcpy(pixel, samples, std::size_t{layout.channels} * 2);
    } else {
        // Other depths convert back from the same sample format the read used.
        const SampleConversion conversion = ConversionOf(GetPixelType(), GetWorkingPixelType());
        PixelRowConverter(conversion.samples, conversion.packed).Convert(samples, 0, destination, 0, n);
    }
}
