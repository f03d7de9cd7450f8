#include "engine/unsharp_mask.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/method_row_io.h"
#include "foundation/base/memory.h"
#include "foundation/base/vector_code.h"

namespace {

// Intensities and radii below this leave the rows as they are.
constexpr double kSmallestSetting = 0.01;
// Beyond this intensity the kernel's positive or negative part times a 16-bit sample could leave 32 bits;
// the settings never go above 5.
constexpr double kLargestIntensity = 6.0;
// The overshoot limits look at the 5 x 5 neighbourhood of a pixel.
constexpr std::int32_t kLimitReach = 2;
// 0.8 in 12 bits: a result may fall to 80% of the local minimum...
constexpr std::int32_t kFloorWeight = 3276;
// ...and rise by 20% (4096 - 3276) of the headroom above the local maximum.
constexpr std::int32_t kHeadroomWeight = UnsharpMaskPostProcess::kOne - kFloorWeight;

bool HasSixteenBitSamples(const PixelFormatInfo& info) {
    return info.bitsPerChannel == 16 && info.bitsPerPixel == 16 * info.channels;
}

// Samples sharpened per step: whole vectors of 16-bit and 32-bit lanes, and few enough that a step's sums and
// limits stay in registers and the first-level cache while every tap of the window passes over them.
constexpr std::size_t kStep = 128;

// Taps taken together in one pass over a step (a to d below): fewer loads and stores of the step's sums and
// limits per tap.
constexpr std::size_t kTapsPerPass = 4;

// By value, unlike std::min and std::max, so that the compiler sees nothing alias.
constexpr std::uint16_t Lower(std::uint16_t a, std::uint16_t b) { return b < a ? b : a; }
constexpr std::uint16_t Higher(std::uint16_t a, std::uint16_t b) { return b > a ? b : a; }

// Where the samples of one result line come from: per weight, the window samples it multiplies; then the
// window samples of the neighbourhood whose range limits the result, its centre first. The weighted list, and
// the ranged one after its centre, come in whole passes.
struct LineTaps {
    const std::uint16_t* const* weighted;
    const std::int32_t* weights;
    std::size_t weightedCount;
    const std::uint16_t* const* ranged;
    std::size_t rangedCount;
    std::int32_t maxSample;
    bool eightBitLevels;
};

// One 8-bit level in 16-bit samples: a sink that keeps the top 8 bits stores level * 257 as that level.
constexpr std::int32_t kEightBitLevel = 257;

// A 16-bit result rounded to the nearest 8-bit level, as a 16-bit sample.
constexpr std::int32_t NearestEightBitLevel(std::int32_t sample) {
    return (sample + kEightBitLevel / 2) / kEightBitLevel * kEightBitLevel;
}

// Results first to first + count: the weighted sums, kept between 80% of the local minimum and the local
// maximum plus 20% of the headroom above it, and rounded to 8-bit levels when eightBitLevels. Count is a
// constant, so that the compiler turns each loop over the step into whole vectors without a scalar remainder.
// The sums come out the same in any order and grouping of the taps: no part of them leaves 32 bits.
template <std::size_t count, bool eightBitLevels>
ORVALE_INLINE_LOOP void SharpenStep(const LineTaps& taps, std::size_t first, std::uint16_t* out) {
    std::int32_t sums[count] = {};
    for (std::size_t t = 0; t < taps.weightedCount; t += kTapsPerPass) {
        const std::uint16_t* const a = taps.weighted[t] + first;
        const std::uint16_t* const b = taps.weighted[t + 1] + first;
        const std::uint16_t* const c = taps.weighted[t + 2] + first;
        const std::uint16_t* const d = taps.weighted[t + 3] + first;
        const std::int32_t* const weight = taps.weights + t;
        for (std::size_t k = 0; k < count; ++k)
            sums[k] += weight[0] * a[k] + weight[1] * b[k] + weight[2] * c[k] + weight[3] * d[k];
    }
    std::uint16_t low[count];
    std::uint16_t high[count];
    std::copy_n(taps.ranged[0] + first, count, low);
    std::copy_n(taps.ranged[0] + first, count, high);
    for (std::size_t t = 1; t < taps.rangedCount; t += kTapsPerPass) {
        const std::uint16_t* const a = taps.ranged[t] + first;
        const std::uint16_t* const b = taps.ranged[t + 1] + first;
        const std::uint16_t* const c = taps.ranged[t + 2] + first;
        const std::uint16_t* const d = taps.ranged[t + 3] + first;
        for (std::size_t k = 0; k < count; ++k) {
            low[k] = Lower(Lower(low[k], a[k]), Lower(b[k], Lower(c[k], d[k])));
            high[k] = Higher(Higher(high[k], a[k]), Higher(b[k], Higher(c[k], d[k])));
        }
    }
    const std::int32_t headroom = taps.maxSample * kHeadroomWeight;
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t lower = (kFloorWeight * low[k]) >> UnsharpMaskPostProcess::kShift;
        const std::int32_t upper = (headroom + kFloorWeight * high[k]) >> UnsharpMaskPostProcess::kShift;
        const std::int32_t result = std::clamp(sums[k] >> UnsharpMaskPostProcess::kShift, lower, upper);
        out[first + k] = static_cast<std::uint16_t>(eightBitLevels ? NearestEightBitLevel(result) : result);
    }
}

// A line in whole steps, the last one moved back to end with the line (its overlap is written twice with the
// same values); lines shorter than a step sample by sample.
template <bool eightBitLevels>
ORVALE_INLINE_LOOP void SharpenSamplesIn(const LineTaps& taps, std::uint16_t* out, std::size_t samples) {
    if (samples < kStep) {
        for (std::size_t s = 0; s < samples; ++s)
            SharpenStep<1, eightBitLevels>(taps, s, out);
        return;
    }
    for (std::size_t first = 0; first < samples; first += kStep)
        SharpenStep<kStep, eightBitLevels>(taps, std::min(first, samples - kStep), out);
}

ORVALE_INLINE_LOOP void SharpenSamplesLoop(const LineTaps& taps, std::uint16_t* out, std::size_t samples) {
    if (taps.eightBitLevels)
        SharpenSamplesIn<true>(taps, out, samples);
    else
        SharpenSamplesIn<false>(taps, out, samples);
}

#if defined(ORVALE_AVX2_CODE)
ORVALE_AVX2_TARGET void SharpenSamplesAvx2(const LineTaps& taps, std::uint16_t* out, std::size_t samples) {
    SharpenSamplesLoop(taps, out, samples);
}
#endif

void SharpenSamples(const LineTaps& taps, std::uint16_t* out, std::size_t samples) {
#if defined(ORVALE_AVX2_CODE)
    if (ProcessorHasAvx2())
        return SharpenSamplesAvx2(taps, out, samples);
#endif
    SharpenSamplesLoop(taps, out, samples);
}

}  // namespace

std::uint32_t UnsharpMaskPostProcess::WindowRowsFor(double intensity, double radius) {
    if (!(radius >= kSmallestSetting) || !(intensity >= kSmallestSetting))
        return 0;
    // 2r + 1 window lines and the result line, r the radius rounded up as Prepare does.
    return 2 * static_cast<std::uint32_t>(std::min(std::trunc(radius + 0.99), 1e6)) + 2;
}

bool UnsharpMaskPostProcess::Prepare(const IntRect& target, PixelFormat pixelType) {
    m_x = target.x;
    m_y = target.y;
    m_height = target.height;
    m_started = false;
    m_active = false;
    if (!(m_radius >= kSmallestSetting) || !(m_intensity >= kSmallestSetting))
        return true;
    const double reach = std::trunc(m_radius + 0.99);
    const PixelFormatInfo& info = GetPixelFormatInfo(pixelType);
    if (!(reach < m_height) || target.width <= 0 || !HasSixteenBitSamples(info))
        return true;
    m_r = static_cast<std::int32_t>(reach);
    m_size = 2 * m_r + 1;
    m_width = static_cast<std::uint32_t>(target.width);
    m_channels = info.channels;
    m_maxSample = (1 << info.bitsPerChannel) - 1;
    m_eightBitLevels = m_roundsForEightBitSink && PixelFormatBitsPerChannel(m_sink.GetPixelType()) == 8;
    const auto lineSamples = CheckedMultiply(std::uint64_t{m_width} + 2 * static_cast<std::uint64_t>(m_r), m_channels);
    const auto ringSamples = lineSamples ? CheckedMultiply(*lineSamples, m_size + 1) : std::nullopt;
    if (!ringSamples)
        return false;
    try {
        BuildKernel();
        PlanTaps();
        m_lines.assign(*ringSamples, 0);
        m_window.resize(static_cast<std::size_t>(m_size) + 1);
        for (std::size_t i = 0; i < m_window.size(); ++i)
            m_window[i] = m_lines.data() + i * *lineSamples;
        m_scratch = MakeScratch();
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    m_active = true;
    return true;
}

// (1 + k) times the pixel minus k times its normalised Gaussian blur. The centre weight is 4096 minus the
// others, so that the weights add up to exactly 4096 and a flat area stays as it is.
void UnsharpMaskPostProcess::BuildKernel() {
    const double k = std::min(m_intensity, kLargestIntensity);
    const double a = -3.0 / (m_radius * m_radius);
    std::vector<double> gauss(static_cast<std::size_t>(m_size) * m_size);
    double total = 0.0;
    for (std::int32_t i = 0; i < m_size; ++i)
        for (std::int32_t j = 0; j < m_size; ++j) {
            double& g = gauss[static_cast<std::size_t>(i) * m_size + j];
            g = std::exp(a * static_cast<double>((i - m_r) * (i - m_r))) *
                std::exp(a * static_cast<double>((j - m_r) * (j - m_r)));
            total += g;
        }
    m_kernel.resize(gauss.size());
    const std::size_t centre = static_cast<std::size_t>(m_r) * m_size + m_r;
    std::int32_t others = 0;
    for (std::size_t i = 0; i < gauss.size(); ++i) {
        if (i == centre)
            continue;
        m_kernel[i] = static_cast<std::int32_t>((-k / total) * gauss[i] * kOne);
        others += m_kernel[i];
    }
    m_kernel[centre] = kOne - others;
}

// The weighted taps leave out zero weights (the corners of small kernels) and are padded to whole passes with
// weight 0 on the centre. The neighbourhood of the limits has (2 reach + 1)^2 - 1 = 4 reach (reach + 1)
// taps beside its centre: whole passes already.
void UnsharpMaskPostProcess::PlanTaps() {
    m_weightedTaps.clear();
    m_tapWeights.clear();
    for (std::int32_t i = 0; i < m_size; ++i)
        for (std::int32_t j = 0; j < m_size; ++j)
            if (const std::int32_t weight = m_kernel[static_cast<std::size_t>(i) * m_size + j]; weight != 0) {
                m_weightedTaps.push_back({i, j});
                m_tapWeights.push_back(weight);
            }
    while (m_weightedTaps.size() % kTapsPerPass != 0) {
        m_weightedTaps.push_back({m_r, m_r});
        m_tapWeights.push_back(0);
    }
    const std::int32_t reach = std::min(m_r, kLimitReach);
    m_rangedTaps.assign(1, {m_r, m_r});
    for (std::int32_t i = m_r - reach; i <= m_r + reach; ++i)
        for (std::int32_t j = m_r - reach; j <= m_r + reach; ++j)
            if (i != m_r || j != m_r)
                m_rangedTaps.push_back({i, j});
}

void UnsharpMaskPostProcess::WriteRow(std::int32_t y, std::uint32_t width, const std::uint16_t* row) {
    const std::int64_t relativeRow = std::int64_t{y} - m_y;
    if (!m_active) {
        Forward(relativeRow, width, row);
        return;
    }
    // The first row fills the window r + 1 times: those copies stand for the rows above the image. The last
    // row is followed by r more passes that repeat it for the rows below.
    const std::int32_t fills = m_started ? 1 : m_r + 1;
    const std::int32_t passes = relativeRow == m_height - 1 ? m_r + 1 : 1;
    m_started = true;
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        for (std::int32_t fill = 0; fill < fills; ++fill) {
            ShiftWindow(pass == 0);
            if (pass == 0)
                TakeRow(row);
        }
        if (relativeRow < m_r)
            return;
        std::uint16_t* result = m_window[static_cast<std::size_t>(m_size)];
        SharpenLine(m_window.data(), result, m_scratch);
        Forward(relativeRow + pass - m_r, m_width, result);
    }
}

void UnsharpMaskPostProcess::Release() {
    m_active = false;
    m_kernel = {};
    m_weightedTaps = {};
    m_tapWeights = {};
    m_rangedTaps = {};
    m_lines = {};
    m_window = {};
    m_scratch = {};
}

// Moves the window up by one line. With a row to come, the line that leaves the top comes back at the bottom
// for TakeRow; without, the bottom line stays and so is repeated.
void UnsharpMaskPostProcess::ShiftWindow(bool rowFollows) {
    std::uint16_t* top = m_window[0];
    std::copy(m_window.begin() + 1, m_window.begin() + m_size, m_window.begin());
    if (rowFollows)
        m_window[static_cast<std::size_t>(m_size) - 1] = top;
}

// Copies the row into the bottom line between r copies of its first pixel and r of its last.
void UnsharpMaskPostProcess::TakeRow(const std::uint16_t* row) {
    std::uint16_t* line = m_window[static_cast<std::size_t>(m_size) - 1];
    std::copy_n(row, std::size_t{m_width} * m_channels, line + std::size_t{m_channels} * m_r);
    PadLine(line);
}

std::size_t UnsharpMaskPostProcess::GetPaddedLineSamples() const {
    return (std::size_t{m_width} + 2 * static_cast<std::size_t>(m_r)) * m_channels;
}

void UnsharpMaskPostProcess::PadLine(std::uint16_t* line) const {
    const std::size_t pixel = m_channels;
    std::uint16_t* first = line + pixel * m_r;
    std::uint16_t* last = first + pixel * (m_width - 1);
    for (std::int32_t i = 0; i < m_r; ++i) {
        std::copy_n(first, pixel, line + pixel * i);
        std::copy_n(last, pixel, last + pixel * (i + 1));
    }
}

UnsharpMaskPostProcess::Scratch UnsharpMaskPostProcess::MakeScratch() const {
    return {std::vector<const std::uint16_t*>(m_weightedTaps.size() + m_rangedTaps.size())};
}

void UnsharpMaskPostProcess::SharpenLine(const std::uint16_t* const* window, std::uint16_t* out,
                                         Scratch& scratch) const {
    // The samples of window line i from padded column j on: image column j - r for the first output pixel.
    const auto at = [&](const Tap& tap) {
        return window[tap.line] + std::size_t{m_channels} * static_cast<std::size_t>(tap.column);
    };
    const auto ranged = std::transform(m_weightedTaps.begin(), m_weightedTaps.end(), scratch.taps.begin(), at);
    std::transform(m_rangedTaps.begin(), m_rangedTaps.end(), ranged, at);
    const LineTaps taps{
        scratch.taps.data(), m_tapWeights.data(), m_weightedTaps.size(), scratch.taps.data() + m_weightedTaps.size(),
        m_rangedTaps.size(), m_maxSample,         m_eightBitLevels};
    SharpenSamples(taps, out, std::size_t{m_width} * m_channels);
}

void UnsharpMaskPostProcess::Forward(std::int64_t relativeRow, std::uint32_t width, const std::uint16_t* samples) {
    m_sink.WriteRow(m_x, width, static_cast<std::int32_t>(m_y + relativeRow), samples);
}
