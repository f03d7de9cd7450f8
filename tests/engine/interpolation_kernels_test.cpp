/*
 * Checks the interpolation kernel table against independently written textbook formulas, fixed
 * values, symmetry, the interpolating property, each entry's identity fields, and a bound that
 * keeps integer sums within 32 bits. The reference functions are plain double implementations, and
 * kTextbook pairs each table entry with one of them.
 */
#include "engine/interpolation_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/resample_geometry.h"

namespace {

// Each kernel as a textbook writes it, independently of the table's expressions.
double MitchellNetravali(double x, double b, double c) {
    const double a = std::fabs(x);
    if (a < 1.0)
        return ((12 - 9 * b - 6 * c) * a * a * a + (-18 + 12 * b + 6 * c) * a * a + (6 - 2 * b)) / 6;
    if (a < 2.0)
        return ((-b - 6 * c) * a * a * a + (6 * b + 30 * c) * a * a + (-12 * b - 48 * c) * a + (8 * b + 24 * c)) / 6;
    return 0.0;
}

// Keys' cubic convolution with parameter -0.5.
double KeysCubic(double x) { return MitchellNetravali(x, 0.0, 0.5); }

// The quadratic B-spline.
double QuadraticBSpline(double x) {
    const double a = std::fabs(x);
    if (a < 0.5)
        return 0.75 - a * a;
    // At x = 1: (1 - 1.5)^2 / 2 = 0.125. Both branches meet at 0.5, where each gives 0.5.
    return a < 1.5 ? (a - 1.5) * (a - 1.5) / 2 : 0.0;
}

// The Lagrange basis polynomial of the cubic through the pixels -1, 0, 1 and 2 around a sample, for the tap at
// distance x from the sample: the tap is pixel ceil(x) and the sample lies f = ceil(x) - x past pixel 0.
double LagrangeCubic(double x) {
    if (std::fabs(x) >= 2.0)
        return 0.0;
    const double tap = std::ceil(x);
    const double f = tap - x;
    double weight = 1.0;
    // Traced at x = 0.5: tap = 1 and f = 0.5, so the weight is (1.5/2) × (0.5/1) × (-1.5/-1) =
    // 0.5625. At x = 1.5: tap = 2, and the weight is 0.5 × 0.25 × -0.5 = -0.0625. Both values
    // appear in ValuesAtChosenDistances.
    for (double other = -1.0; other <= 2.0; other += 1.0)
        if (other != tap)
            weight *= (f - other) / (tap - other);
    return weight;
}

double Lanczos3(double x) {
    // Zero is handled on its own because the formula would divide 0 by 0.
    if (x == 0.0)
        return 1.0;
    if (std::fabs(x) > 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

struct TextbookCase {
    const InterpolationKernel* kernel;
    double (*textbook)(double);
};

// Nearest neighbour is 1 on the half-open range [-0.5, 0.5): -0.5 counts and 0.5 does not. That
// makes it the one asymmetric kernel.
const TextbookCase kTextbook[] = {
    {&kNearestNeighbourKernel, [](double x) { return -0.5 <= x && x < 0.5 ? 1.0 : 0.0; }},
    {&kBilinearKernel, [](double x) { return std::max(0.0, 1.0 - std::fabs(x)); }},
    {&kHermiteKernel,
     [](double x) {
         const double a = std::fabs(x);
         return a < 1.0 ? 1.0 - a * a * (3.0 - 2.0 * a) : 0.0;
     }},
    {&kBellKernel, QuadraticBSpline},
    {&kMitchellKernel, [](double x) { return MitchellNetravali(x, 1.0 / 3, 1.0 / 3); }},
    {&kCatmullRomKernel, KeysCubic},
    {&kBSplineKernel, [](double x) { return MitchellNetravali(x, 1.0, 0.0); }},
    {&kBicubicKernel, LagrangeCubic},
    {&kLanczosKernel, Lanczos3},
};

TEST(InterpolationKernelsTest, EachKernelMatchesItsTextbookFormula) {
    for (const TextbookCase& c : kTextbook) {
        SCOPED_TRACE(c.kernel->key);
        // 9001 samples at steps of 0.001 reach past the widest support (Lanczos, out to 3), so the
        // zero tails are compared too.
        for (int i = -4500; i <= 4500; ++i) {
            const double x = i / 1000.0;
            EXPECT_NEAR(c.kernel->value(x), c.textbook(x), 1e-12) << "x = " << x;
        }
    }
}

TEST(InterpolationKernelsTest, ValuesAtChosenDistances) {
    struct Case {
        const InterpolationKernel* kernel;
        double x;
        double expected;
    };
    // Catmull-Rom at 0.25 is 1.5a^3 - 2.5a^2 + 1 = 0.0234375 - 0.15625 + 1 = 0.8671875.
    const Case cases[] = {
        {&kNearestNeighbourKernel, -0.5, 1.0},
        {&kNearestNeighbourKernel, 0.5, 0.0},
        {&kNearestNeighbourKernel, 0.4999, 1.0},
        {&kBilinearKernel, 0.25, 0.75},
        {&kBilinearKernel, -1.0, 0.0},
        {&kHermiteKernel, 0.5, 0.5},
        {&kBellKernel, 0.0, 0.75},
        {&kBellKernel, 1.0, 0.125},
        {&kBellKernel, 1.5, 0.0},
        {&kMitchellKernel, 0.0, 16.0 / 18},
        {&kMitchellKernel, 1.0, 1.0 / 18},
        {&kMitchellKernel, 2.0, 0.0},
        {&kCatmullRomKernel, 0.0, 1.0},
        {&kCatmullRomKernel, 1.0, 0.0},
        {&kCatmullRomKernel, 0.25, 0.8671875},
        {&kCatmullRomKernel, 1.25, -0.0703125},
        {&kBSplineKernel, 0.0, 2.0 / 3},
        {&kBSplineKernel, 1.0, 1.0 / 6},
        {&kBicubicKernel, 0.0, 1.0},
        {&kBicubicKernel, 1.0, 0.0},
        {&kBicubicKernel, 0.5, 0.5625},
        {&kBicubicKernel, 1.5, -0.0625},
        {&kLanczosKernel, 0.0, 1.0},
        {&kLanczosKernel, 3.0, 0.0},
        {&kLanczosKernel, 3.0001, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.kernel->value(c.x), c.expected, 1e-15) << c.kernel->key << " at " << c.x;
    // This is checked exactly, because the 1e-15 tolerance above would also pass a value only near
    // 1.
    EXPECT_EQ(kLanczosKernel.value(0.0), 1.0);  // exactly
}

TEST(InterpolationKernelsTest, AllButNearestNeighbourAreSymmetric) {
    for (const InterpolationKernel* kernel : GetInterpolationKernels()) {
        if (kernel == &kNearestNeighbourKernel)
            continue;
        // Exact equality is required, so both signs must compute bit-identical values.
        for (int i = 1; i <= 400; ++i)
            EXPECT_EQ(kernel->value(i / 100.0), kernel->value(-i / 100.0)) << kernel->key << " at " << i / 100.0;
    }
}

TEST(InterpolationKernelsTest, InterpolatingKernelsAreOneAtTheirPixelAndZeroAtTheOthers) {
    for (const InterpolationKernel* kernel : {&kNearestNeighbourKernel, &kBilinearKernel, &kHermiteKernel,
                                              &kCatmullRomKernel, &kBicubicKernel, &kLanczosKernel}) {
        EXPECT_EQ(kernel->value(0.0), 1.0) << kernel->key;
        for (int n : {-3, -2, -1, 1, 2, 3})
            EXPECT_NEAR(kernel->value(n), 0.0, 1e-16) << kernel->key << " at " << n;
    }
}

TEST(InterpolationKernelsTest, TableHoldsTheNineMethodsInRegistrationOrder) {
    struct Identity {
        const char* id;
        const char* key;
        const char* name;
        bool translated;
        std::int32_t taps;
    };
    // The taps are 2, 4 or 6 according to the kernel's support, and the index order must match the
    // table's registration order.
    const Identity expected[] = {
        {"nn  ", "nn", "Nearest Neighbour", true, 2}, {"bili", "bilinear", "Bilinear", true, 2},
        {"hrmt", "hermite", "Hermite", false, 2},     {"bell", "bell", "Bell", false, 4},
        {"mtch", "mitchell", "Mitchell", false, 4},   {"ctmr", "catmullrom", "Catmull-Rom", false, 4},
        {"bspl", "bspline", "B-Spline", false, 4},    {"bicu", "bicubic", "Bicubic", true, 4},
        {"lanc", "lanczos", "Lanczos", false, 6},
    };
    const auto& kernels = GetInterpolationKernels();
    for (std::size_t i = 0; i < kernels.size(); ++i) {
        EXPECT_EQ(std::string(kernels[i]->methodId), expected[i].id);
        EXPECT_EQ(std::string(kernels[i]->key), expected[i].key);
        EXPECT_EQ(std::string(kernels[i]->displayName), expected[i].name);
        EXPECT_EQ(kernels[i]->translatedName, expected[i].translated);
        EXPECT_EQ(kernels[i]->taps, expected[i].taps);
    }
}

// The integer sums are 32-bit: with 13-bit weights and 16-bit samples they stay in range only while the
// normalised weights of one axis add up, in absolute value, to little more than 1 at every fraction.
TEST(InterpolationKernelsTest, NormalisedWeightsKeepThe32BitSumsInRange) {
    for (const InterpolationKernel* kernel : GetInterpolationKernels()) {
        double worst = 0.0;
        for (std::uint32_t fraction = 0; fraction < 65536; ++fraction) {
            double weights[kMaxTaps];
            // Every 16-bit fraction is tried. (taps - 1) / 2 gives 0, 1 and 2 for 2, 4 and 6 taps.
            ComputeTapWeights(kernel->value, kernel->taps, (kernel->taps - 1) / 2, fraction, weights);
            double absolute = 0.0;
            for (std::int32_t t = 0; t < kernel->taps; ++t)
                absolute += std::fabs(weights[t]);
            worst = std::max(worst, absolute);
        }
        // The sum of absolute weights on one axis is squared because a sample is multiplied by
        // both axes' weights. When that sum is 1, the bound reduces to kWeightOne × 65535.
        EXPECT_LT(kWeightOne * worst * worst * 65535.0, 2147483647.0) << kernel->key;
    }
}

}  // namespace
