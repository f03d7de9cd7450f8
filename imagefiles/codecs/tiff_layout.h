// How the pixel formats the TIFF codec reads and writes lie in a TIFF file: photometric interpretation,
// samples and their order, and the conversion of rows between TIFF samples and pixel values.
//
// In the file the samples of a pixel follow in TIFF order (grey, alpha; red, green, blue, alpha; cyan,
// magenta, yellow, black); a pixel value holds the same components from its least significant part up in
// the order of its format (formats 22 and 27 hold blue lowest, so there red and blue change places).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/base/pixel_format.h"

struct TiffLayout {
    PixelFormat format;
    std::uint16_t photometric;
    std::uint16_t bitsPerSample;
    std::uint16_t channels;  // samples of the value, alpha included
    bool hasAlpha;  // the last channel is unassociated alpha (an extra sample)
    // The TIFF sample index of each component of the value, from its least significant part up.
    std::array<std::uint8_t, 4> sampleOfComponent;
};

// The layout of a format the writer stores (10, 11, 19, 22, 23, 24, 27, 28) or the reader gives (also 7,
// 12, 13); nothing for any other.
std::optional<TiffLayout> TiffLayoutOf(PixelFormat format);

// How the samples of a file's rows are read.
enum class TiffSampleKind : std::uint8_t {
    kUnsigned,  // 8-, 16- or 32-bit unsigned integers; 32-bit ones keep their high 16 bits
    kFloat,  // 32-bit IEEE floating point, clamped to 0..65535 and truncated
};

struct TiffRowSource {
    std::uint16_t samplesPerPixel;  // in the file, extra samples included
    std::uint16_t bitsPerSample;  // 8, 16 or 32
    TiffSampleKind kind;
    bool minIsWhite;  // grey is stored inverted (photometric 0)
    bool associatedAlpha;  // colours are stored premultiplied by the alpha (extra sample type 1)
};

// Turns a row of interleaved TIFF samples into width pixel values (straight colour); chosen once for a
// file.
class TiffRowReader {
public:
    // Nothing when the layout cannot come from that source (1-bit rows are reordered, not read here).
    static std::optional<TiffRowReader> For(const TiffLayout& layout, const TiffRowSource& source);
    void Read(const std::uint8_t* samples, std::uint8_t* pixels, std::size_t width) const;

    struct Plan {
        std::uint16_t samplesPerPixel;
        std::uint16_t channels;
        std::array<std::uint8_t, 4> sampleOfComponent;
        bool invertGrey;
        std::uint32_t bytesPerPixel;  // of the value
    };
    using RowFunction = void (*)(const Plan& plan, const std::uint8_t* samples, std::uint8_t* pixels,
                                 std::size_t width);

private:
    TiffRowReader(const Plan& plan, RowFunction function) : m_plan(plan), m_function(function) {}

    Plan m_plan;
    RowFunction m_function;
};

// Turns width pixel values of a stored format into interleaved TIFF samples (native 8- or 16-bit).
void TiffSamplesFromPixels(const TiffLayout& layout, const std::uint8_t* pixels, std::uint8_t* samples,
                           std::size_t width);
