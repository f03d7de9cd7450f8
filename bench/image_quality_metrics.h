// Measures of how close a resized picture comes to its original, on luma (BT.601 weights): PSNR, SSIM (11 x 11
// Gaussian window, sigma 1.5, the usual constants) and the overshoot beyond the range of the original's 3 x 3
// neighbourhood, which shows ringing and halos.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/engine/memory_row_io.h"

struct LumaPlane {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<double> values;  // row after row, 0 to 255

    double At(std::int32_t x, std::int32_t y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The luma of an RGB24 image.
inline LumaPlane LumaOf(MemoryRowIO& image) {
    LumaPlane plane{static_cast<std::int32_t>(image.GetWidth()), static_cast<std::int32_t>(image.GetHeight()), {}};
    plane.values.reserve(static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height));
    for (std::int32_t y = 0; y < plane.height; ++y) {
        const std::uint8_t* pixel = image.Row(y);
        for (std::int32_t x = 0; x < plane.width; ++x, pixel += 3)
            plane.values.push_back(0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]);
    }
    return plane;
}

inline double Psnr(const LumaPlane& reference, const LumaPlane& test) {
    double sum = 0.0;
    for (std::size_t i = 0; i < reference.values.size(); ++i)
        sum += (reference.values[i] - test.values[i]) * (reference.values[i] - test.values[i]);
    const double mse = sum / static_cast<double>(reference.values.size());
    return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

// The plane filtered with the 11-tap Gaussian along both axes, keeping only the positions where the whole
// window lies inside ("valid" filtering).
inline LumaPlane GaussianValid(const LumaPlane& plane) {
    constexpr int kRadius = 5;
    double weights[2 * kRadius + 1];
    double total = 0.0;
    for (int i = -kRadius; i <= kRadius; ++i)
        total += weights[i + kRadius] = std::exp(-(i * i) / (2.0 * 1.5 * 1.5));
    for (double& w : weights)
        w /= total;
    const auto filter = [&](const LumaPlane& in, bool horizontal) {
        LumaPlane out{in.width - (horizontal ? 2 * kRadius : 0), in.height - (horizontal ? 0 : 2 * kRadius), {}};
        for (std::int32_t y = 0; y < out.height; ++y)
            for (std::int32_t x = 0; x < out.width; ++x) {
                double sum = 0.0;
                for (int i = 0; i <= 2 * kRadius; ++i)
                    sum += weights[i] * (horizontal ? in.At(x + i, y) : in.At(x, y + i));
                out.values.push_back(sum);
            }
        return out;
    };
    return filter(filter(plane, true), false);
}

inline LumaPlane Product(const LumaPlane& a, const LumaPlane& b) {
    LumaPlane out{a.width, a.height, a.values};
    for (std::size_t i = 0; i < out.values.size(); ++i)
        out.values[i] *= b.values[i];
    return out;
}

inline double Ssim(const LumaPlane& reference, const LumaPlane& test) {
    constexpr double c1 = (0.01 * 255) * (0.01 * 255);
    constexpr double c2 = (0.03 * 255) * (0.03 * 255);
    const LumaPlane muX = GaussianValid(reference), muY = GaussianValid(test);
    const LumaPlane xx = GaussianValid(Product(reference, reference));
    const LumaPlane yy = GaussianValid(Product(test, test));
    const LumaPlane xy = GaussianValid(Product(reference, test));
    double sum = 0.0;
    for (std::size_t i = 0; i < muX.values.size(); ++i) {
        const double mx = muX.values[i], my = muY.values[i];
        const double vx = xx.values[i] - mx * mx, vy = yy.values[i] - my * my, cov = xy.values[i] - mx * my;
        sum += (2 * mx * my + c1) * (2 * cov + c2) / ((mx * mx + my * my + c1) * (vx + vy + c2));
    }
    return sum / static_cast<double>(muX.values.size());
}

struct Overshoot {
    double meanLevels;  // average amount beyond the range, in luma levels, over all pixels
    double percentBeyond1;  // share of pixels more than one level beyond the range
};

// How far each pixel of the test lies outside [min, max] of the reference's 3 x 3 neighbourhood around the same
// position (clamped at the borders).
inline Overshoot OvershootBeyondLocalRange(const LumaPlane& reference, const LumaPlane& test) {
    double total = 0.0;
    std::size_t beyond = 0;
    for (std::int32_t y = 0; y < reference.height; ++y)
        for (std::int32_t x = 0; x < reference.width; ++x) {
            double low = 255.0, high = 0.0;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const double v = reference.At(std::clamp(x + dx, 0, reference.width - 1),
                                                  std::clamp(y + dy, 0, reference.height - 1));
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            const double v = test.At(x, y);
            const double excess = std::max(v - high, 0.0) + std::max(low - v, 0.0);
            total += excess;
            beyond += excess > 1.0;
        }
    const double pixels = static_cast<double>(reference.values.size());
    return {total / pixels, 100.0 * static_cast<double>(beyond) / pixels};
}
