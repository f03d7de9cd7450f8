#include "engine/unsharp_mask.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/filter_row_io.h"
#include "engine/vector_clones.h"
#include "foundation/base/memory.h"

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

// The loops over a line's samples, each a plain pass the compiler vectorises.
ORVALE_VECTOR_CLONES void AddWeighted(std::int32_t* sums, const std::uint16_t* in, std::int32_t weight,
                                      std::size_t samples) {
    for (std::size_t s = 0; s < samples; ++s)
        sums[s] += weight * in[s];
}

ORVALE_VECTOR_CLONES void TakeRange(std::uint16_t* low, std::uint16_t* high, const std::uint16_t* in,
                                    std::size_t samples) {
    for (std::size_t s = 0; s < samples; ++s) {
        low[s] = std::min(low[s], in[s]);
        high[s] = std::max(high[s], in[s]);
    }
}

// The sums back to samples, kept between 80% of the local minimum and the local maximum plus 20% of the
// headroom above it.
ORVALE_VECTOR_CLONES void LimitSums(const std::int32_t* sums, const std::uint16_t* low, const std::uint16_t* high,
                                    std::int32_t maxSample, std::uint16_t* out, std::size_t samples) {
    const std::int32_t headroom = maxSample * kHeadroomWeight;
    for (std::size_t s = 0; s < samples; ++s) {
        const std::int32_t lower = (kFloorWeight * low[s]) >> UnsharpMaskPostProcess::kShift;
        const std::int32_t upper = (headroom + kFloorWeight * high[s]) >> UnsharpMaskPostProcess::kShift;
        out[s] = static_cast<std::uint16_t>(std::clamp(sums[s] >> UnsharpMaskPostProcess::kShift, lower, upper));
    }
}

}  // namespace

bool UnsharpMaskPostProcess::Prepare(const IntRect& target, PixelFormat pixelType) {
    x_ = target.x;
    y_ = target.y;
    height_ = target.height;
    started_ = false;
    active_ = false;
    if (!(radius_ >= kSmallestSetting) || !(intensity_ >= kSmallestSetting))
        return true;
    const double reach = std::trunc(radius_ + 0.99);
    const PixelFormatInfo& info = GetPixelFormatInfo(pixelType);
    if (!(reach < height_) || target.width <= 0 || !HasSixteenBitSamples(info))
        return true;
    r_ = static_cast<std::int32_t>(reach);
    size_ = 2 * r_ + 1;
    width_ = static_cast<std::uint32_t>(target.width);
    channels_ = info.channels;
    maxSample_ = (1 << info.bitsPerChannel) - 1;
    const auto lineSamples = CheckedMultiply(std::uint64_t{width_} + 2 * static_cast<std::uint64_t>(r_), channels_);
    const auto ringSamples = lineSamples ? CheckedMultiply(*lineSamples, size_ + 1) : std::nullopt;
    if (!ringSamples)
        return false;
    try {
        BuildKernel();
        lines_.assign(*ringSamples, 0);
        window_.resize(static_cast<std::size_t>(size_) + 1);
        for (std::size_t i = 0; i < window_.size(); ++i)
            window_[i] = lines_.data() + i * *lineSamples;
        scratch_ = MakeScratch();
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    active_ = true;
    return true;
}

// (1 + k) times the pixel minus k times its normalised Gaussian blur. The centre weight is 4096 minus the
// others, so that the weights add up to exactly 4096 and a flat area stays as it is.
void UnsharpMaskPostProcess::BuildKernel() {
    const double k = std::min(intensity_, kLargestIntensity);
    const double a = -3.0 / (radius_ * radius_);
    std::vector<double> gauss(static_cast<std::size_t>(size_) * size_);
    double total = 0.0;
    for (std::int32_t i = 0; i < size_; ++i)
        for (std::int32_t j = 0; j < size_; ++j) {
            double& g = gauss[static_cast<std::size_t>(i) * size_ + j];
            g = std::exp(a * static_cast<double>((i - r_) * (i - r_))) *
                std::exp(a * static_cast<double>((j - r_) * (j - r_)));
            total += g;
        }
    kernel_.resize(gauss.size());
    const std::size_t centre = static_cast<std::size_t>(r_) * size_ + r_;
    std::int32_t others = 0;
    for (std::size_t i = 0; i < gauss.size(); ++i) {
        if (i == centre)
            continue;
        kernel_[i] = static_cast<std::int32_t>((-k / total) * gauss[i] * kOne);
        others += kernel_[i];
    }
    kernel_[centre] = kOne - others;
}

void UnsharpMaskPostProcess::WriteRow(std::int32_t y, std::uint32_t width, const std::uint16_t* row) {
    const std::int64_t relativeRow = std::int64_t{y} - y_;
    if (!active_) {
        Forward(relativeRow, width, row);
        return;
    }
    // The first row fills the window r + 1 times: those copies stand for the rows above the image. The last
    // row is followed by r more passes that repeat it for the rows below.
    const std::int32_t fills = started_ ? 1 : r_ + 1;
    const std::int32_t passes = relativeRow == height_ - 1 ? r_ + 1 : 1;
    started_ = true;
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        for (std::int32_t fill = 0; fill < fills; ++fill) {
            ShiftWindow(pass == 0);
            if (pass == 0)
                TakeRow(row);
        }
        if (relativeRow < r_)
            return;
        std::uint16_t* result = window_[static_cast<std::size_t>(size_)];
        SharpenLine(window_.data(), result, scratch_);
        Forward(relativeRow + pass - r_, width_, result);
    }
}

void UnsharpMaskPostProcess::Release() {
    active_ = false;
    kernel_ = {};
    lines_ = {};
    window_ = {};
    scratch_ = {};
}

// Moves the window up by one line. With a row to come, the line that leaves the top comes back at the bottom
// for TakeRow; without, the bottom line stays and so is repeated.
void UnsharpMaskPostProcess::ShiftWindow(bool rowFollows) {
    std::uint16_t* top = window_[0];
    std::copy(window_.begin() + 1, window_.begin() + size_, window_.begin());
    if (rowFollows)
        window_[static_cast<std::size_t>(size_) - 1] = top;
}

// Copies the row into the bottom line between r copies of its first pixel and r of its last.
void UnsharpMaskPostProcess::TakeRow(const std::uint16_t* row) {
    std::uint16_t* line = window_[static_cast<std::size_t>(size_) - 1];
    std::copy_n(row, std::size_t{width_} * channels_, line + std::size_t{channels_} * r_);
    PadLine(line);
}

std::size_t UnsharpMaskPostProcess::GetPaddedLineSamples() const {
    return (std::size_t{width_} + 2 * static_cast<std::size_t>(r_)) * channels_;
}

void UnsharpMaskPostProcess::PadLine(std::uint16_t* line) const {
    const std::size_t pixel = channels_;
    std::uint16_t* first = line + pixel * r_;
    std::uint16_t* last = first + pixel * (width_ - 1);
    for (std::int32_t i = 0; i < r_; ++i) {
        std::copy_n(first, pixel, line + pixel * i);
        std::copy_n(last, pixel, last + pixel * (i + 1));
    }
}

UnsharpMaskPostProcess::Scratch UnsharpMaskPostProcess::MakeScratch() const {
    const std::size_t samples = std::size_t{width_} * channels_;
    return {std::vector<std::int32_t>(samples), std::vector<std::uint16_t>(samples),
            std::vector<std::uint16_t>(samples)};
}

void UnsharpMaskPostProcess::SharpenLine(const std::uint16_t* const* window, std::uint16_t* out,
                                         Scratch& scratch) const {
    const std::size_t samples = scratch.sums.size();
    // The samples of window line i from padded column j on: image column j - r for the first output pixel.
    const auto at = [&](std::int32_t i, std::int32_t j) {
        return window[i] + std::size_t{channels_} * static_cast<std::size_t>(j);
    };
    std::fill(scratch.sums.begin(), scratch.sums.end(), 0);
    for (std::int32_t i = 0; i < size_; ++i)
        for (std::int32_t j = 0; j < size_; ++j)
            AddWeighted(scratch.sums.data(), at(i, j), kernel_[static_cast<std::size_t>(i) * size_ + j], samples);
    const std::int32_t reach = std::min(r_, kLimitReach);
    std::copy_n(at(r_, r_), samples, scratch.low.data());
    std::copy_n(at(r_, r_), samples, scratch.high.data());
    for (std::int32_t i = r_ - reach; i <= r_ + reach; ++i)
        for (std::int32_t j = r_ - reach; j <= r_ + reach; ++j)
            TakeRange(scratch.low.data(), scratch.high.data(), at(i, j), samples);
    LimitSums(scratch.sums.data(), scratch.low.data(), scratch.high.data(), maxSample_, out, samples);
}

void UnsharpMaskPostProcess::Forward(std::int64_t relativeRow, std::uint32_t width, const std::uint16_t* samples) {
    sink_.WriteRow(x_, width, static_cast<std::int32_t>(y_ + relativeRow), samples);
}
