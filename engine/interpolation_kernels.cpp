/*
 * Defines the nine kernel value functions and binds each one to a table entry with its keys, name
 * and tap count. Each function is zero beyond its reach. GetInterpolationKernels returns pointers
 * to those entries in one fixed order.
 */
#include "engine/interpolation_kernels.h"

#include <cmath>

namespace {

// The constants are written as the program has always used them, so that weights stay bit for bit the same.
constexpr double kPi = 3.141592653589793;

// The window is half-open: x = -0.5 counts and x = 0.5 does not, so a sample exactly between two
// pixels takes one tap, not two.
double NearestNeighbour(double x) { return x >= -0.5 && x < 0.5 ? 1.0 : 0.0; }

double Bilinear(double x) {
    const double a = std::fabs(x);
    return a < 1.0 ? 1.0 - a : 0.0;
}

double Hermite(double x) {
    const double a = std::fabs(x);
    return a < 1.0 ? 2.0 * a * a * a - 3.0 * a * a + 1.0 : 0.0;
}

double Bell(double x) {
    const double a = std::fabs(x);
    if (a < 0.5)
        return 0.75 - a * a;
    if (a < 1.5)
        return 0.5 * (a - 1.5) * (a - 1.5);
    return 0.0;
}

// The Mitchell-Netravali cubic with B = C = 1/3.
double Mitchell(double x) {
    const double a = std::fabs(x);
    if (a < 1.0)
        return (7.0 * a * a * a - 12.0 * a * a + 5.333333333333333) * 0.16666666666666666;
    if (a < 2.0)
        return (-2.3333333333333335 * a * a * a + 12.0 * a * a - 20.0 * a + 2.6666666666666665 + 8.0) *
               0.16666666666666666;
    return 0.0;
}

double CatmullRom(double x) {
    const double a = std::fabs(x);
    if (a < 1.0)
        return 1.5 * a * a * a - 2.5 * a * a + 1.0;
    if (a < 2.0)
        return -0.5 * a * a * a + 2.5 * a * a - 4.0 * a + 2.0;
    return 0.0;
}

double BSpline(double x) {
    const double a = std::fabs(x);
    if (a < 1.0)
        return 0.5 * a * a * a - a * a + 0.6666666666666666;
    if (a < 2.0)
        return (2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0;
    return 0.0;
}

// Cubic Lagrange interpolation through four points.
double Bicubic(double x) {
    const double a = std::fabs(x);
    if (a < 1.0)
        return 0.5 * a * a * a - a * a - 0.5 * a + 1.0;
    if (a < 2.0)
        return (a * a + 1.0) - (11.0 * a + a * a * a) / 6.0;
    return 0.0;
}

double Sinc(double t) {
    // Small arguments take the limit value 1, which keeps t = 0 from dividing by zero.
    if (t < 0.0001)
        return 1.0;
    const double angle = kPi * t;
    return std::sin(angle) / angle;
}

// Three lobes; distance 3 itself is inside.
double Lanczos(double x) {
    const double a = std::fabs(x);
    return a <= 3.0 ? Sinc(a) * Sinc(a / 3.0) : 0.0;
}

}  // namespace

// Only this entry turns off stretching on reductions. Tap counts follow reach: 2 for reach 1, 4
// for Bell's 1.5 and for 2, and 6 for Lanczos's 3.
const InterpolationKernel kNearestNeighbourKernel{"nn  ", "nn", "Nearest Neighbour", true, 2, NearestNeighbour, false};
const InterpolationKernel kBilinearKernel{"bili", "bilinear", "Bilinear", true, 2, Bilinear};
const InterpolationKernel kHermiteKernel{"hrmt", "hermite", "Hermite", false, 2, Hermite};
const InterpolationKernel kBellKernel{"bell", "bell", "Bell", false, 4, Bell};
const InterpolationKernel kMitchellKernel{"mtch", "mitchell", "Mitchell", false, 4, Mitchell};
const InterpolationKernel kCatmullRomKernel{"ctmr", "catmullrom", "Catmull-Rom", false, 4, CatmullRom};
const InterpolationKernel kBSplineKernel{"bspl", "bspline", "B-Spline", false, 4, BSpline};
const InterpolationKernel kBicubicKernel{"bicu", "bicubic", "Bicubic", true, 4, Bicubic};
const InterpolationKernel kLanczosKernel{"lanc", "lanczos", "Lanczos", false, 6, Lanczos};

const std::array<const InterpolationKernel*, 9>& GetInterpolationKernels() {
    static const std::array<const InterpolationKernel*, 9> kernels{
        &kNearestNeighbourKernel, &kBilinearKernel, &kHermiteKernel, &kBellKernel,    &kMitchellKernel,
        &kCatmullRomKernel,       &kBSplineKernel,  &kBicubicKernel, &kLanczosKernel,
    };
    return kernels;
}
