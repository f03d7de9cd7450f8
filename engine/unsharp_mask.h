// The row stage between a resize method and its sink that sharpens output rows: a window of recent rows is
// convolved with (1 + k) times the pixel minus k times its Gaussian blur, in 12-bit fixed point, and the
// result is kept within limits around the local minimum and maximum so that edges do not ring. Rows reach the
// sink r rows after they came in; rows above and below the image and columns beside it repeat its edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/base/geometry.h"
#include "foundation/base/pixel_format.h"

class MethodRowIO;

class UnsharpMaskPostProcess {
public:
    // 12 fraction bits: weights scaled by 4096.
    static constexpr int kShift = 12;
    static constexpr std::int32_t kOne = 1 << kShift;

    // What one thread needs to sharpen lines.
    struct Scratch {
        // Per weight, the window samples it multiplies; then those of the neighbourhood that limits the result.
        std::vector<const std::uint16_t*> taps;
    };

    explicit UnsharpMaskPostProcess(MethodRowIO& sink) : m_sink(sink) {}

    void SetIntensity(double intensity) { m_intensity = intensity; }
    void SetRadius(double radius) { m_radius = radius; }
    // When the sink keeps only the top 8 bits of each sample, results are rounded to the nearest 8-bit level
    // (taken from Prepare on), so that the sink's truncation does not lower the picture's mean by half a level.
    void SetRoundsForEightBitSink(bool rounds) { m_roundsForEightBitSink = rounds; }

    // Builds the kernel and the window for the target rectangle and rows of the pixel type (the sink's
    // working type). The stage passes rows through unchanged when the intensity or the radius is below 0.01,
    // when the target is not taller than the kernel's half-width, or when the pixel type does not have
    // 16-bit samples. False when memory for the window runs out; the stage then passes rows through too.
    bool Prepare(const IntRect& target, PixelFormat pixelType);
    // Takes the next output row: absolute row y, in increasing order from the target's first row, with the
    // target's width of pixels.
    void WriteRow(std::int32_t y, std::uint32_t width, const std::uint16_t* row);
    // Frees the window and the kernel.
    void Release();

    // Rows the stage keeps while it runs with these settings: the window and the result line; none when the
    // settings are too weak for it to run.
    static std::uint32_t WindowRowsFor(double intensity, double radius);

    bool IsActive() const { return m_active; }
    // Half-width r of the kernel and its (2r + 1)^2 weights, row by row.
    std::int32_t GetKernelRadius() const { return m_r; }
    const std::vector<std::int32_t>& GetKernel() const { return m_kernel; }
    std::uint32_t GetChannels() const { return m_channels; }

    // ---- For callers that keep their own window of rows (threads that sharpen lines side by side) ----
    // Samples of a padded line: r pixels, the target's width, r pixels.
    std::size_t GetPaddedLineSamples() const;
    // Fills the r pixels on either side of a padded line with copies of its first and last image pixel.
    void PadLine(std::uint16_t* line) const;
    Scratch MakeScratch() const;
    // The result line of the window's centre from 2r + 1 padded lines, window[0] the top; out takes the
    // target's width of pixels.
    void SharpenLine(const std::uint16_t* const* window, std::uint16_t* out, Scratch& scratch) const;

private:
    // A window sample: window line and padded column.
    struct Tap {
        std::int32_t line;
        std::int32_t column;
    };

    void BuildKernel();
    void PlanTaps();
    void ShiftWindow(bool rowFollows);
    void TakeRow(const std::uint16_t* row);
    void Forward(std::int64_t relativeRow, std::uint32_t width, const std::uint16_t* samples);

    MethodRowIO& m_sink;
    double m_radius = 0.0;
    double m_intensity = 0.0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_r = 0;
    std::int32_t m_size = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_channels = 0;
    std::int32_t m_maxSample = 0;
    bool m_roundsForEightBitSink = false;
    bool m_eightBitLevels = false;  // results are rounded to 8-bit levels
    std::int32_t m_height = 0;
    bool m_started = false;  // a row came in since Prepare
    bool m_active = false;
    std::vector<std::int32_t> m_kernel;
    // What SharpenLine reads for each result: the taps the kernel weights multiply, with their weights, and the
    // neighbourhood that limits the result, its centre first.
    std::vector<Tap> m_weightedTaps;
    std::vector<std::int32_t> m_tapWeights;
    std::vector<Tap> m_rangedTaps;
    // m_size + 1 padded lines: m_size of them form the window (m_window[0] the top), the last takes the result.
    std::vector<std::uint16_t> m_lines;
    std::vector<std::uint16_t*> m_window;
    Scratch m_scratch;
};
