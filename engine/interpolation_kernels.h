// The nine classic interpolation kernels. Each is data: the identity of the resize method that runs it, its
// tap count and its value function of the signed distance in source pixels (tap minus sample position).
// The kernel methods, their settings and the interface all read this one table.
#pragma once

#include <array>
#include <cstdint>

struct InterpolationKernel {
    const char* methodId;  // four characters, blanks included ("nn  ")
    const char* key;  // lower case; names the method in documents and job command lines
    const char* displayName;  // English
    bool translatedName;  // whether the display name follows the interface language
    std::int32_t taps;  // 2, 4 or 6 source pixels per sample and axis
    double (*value)(double x);
    // Whether reductions stretch it by their factor to filter what the new pixels cannot hold; not for a point
    // sample.
    bool stretchesWhenReducing = true;
};

extern const InterpolationKernel kNearestNeighbourKernel;
extern const InterpolationKernel kBilinearKernel;
extern const InterpolationKernel kHermiteKernel;
extern const InterpolationKernel kBellKernel;
extern const InterpolationKernel kMitchellKernel;
extern const InterpolationKernel kCatmullRomKernel;
extern const InterpolationKernel kBSplineKernel;
extern const InterpolationKernel kBicubicKernel;
extern const InterpolationKernel kLanczosKernel;

// The nine kernels in the order their methods are registered.
const std::array<const InterpolationKernel*, 9>& GetInterpolationKernels();
