// The nine kernel methods. Each takes its identity, tap count and kernel from its entry of the kernel table;
// settings, presets, processing and progress come from the base classes.
#pragma once

#include <memory>
#include <vector>

#include "engine/filter_general_interpolation.h"
#include "engine/interpolation_kernels.h"

// Everything of a kernel method but its class.
class KernelMethodFilter : public FilterGeneralInterpolation {
public:
    explicit KernelMethodFilter(const InterpolationKernel& kernel) : kernel_(kernel) {}

    // The unsharp-mask switch with its intensity and radius, and the two presets with and without it.
    void DefineSettings(SettingInfoList& infos, PresetList& presets) override;
    std::uint32_t GetMethodId() const override;
    // "Nearest Neighbour", "Bilinear" and "Bicubic" follow the interface language; the others stay English.
    wxString GetDisplayName() const override;
    wxString GetKey() const override;
    double Kernel(double x) const override { return kernel_.value(x); }
    std::int32_t GetTaps() const override { return kernel_.taps; }

private:
    const InterpolationKernel& kernel_;
};

// Gives each method class its own Create.
template <class Method, const InterpolationKernel& kKernel>
class KernelMethod : public KernelMethodFilter {
public:
    KernelMethod() : KernelMethodFilter(kKernel) {}
    std::unique_ptr<Filter> Create() const override { return std::make_unique<Method>(); }
};

class FilterNearest final : public KernelMethod<FilterNearest, kNearestNeighbourKernel> {};
class FilterBilinear final : public KernelMethod<FilterBilinear, kBilinearKernel> {};
class FilterHermite final : public KernelMethod<FilterHermite, kHermiteKernel> {};
class FilterBell final : public KernelMethod<FilterBell, kBellKernel> {};
class FilterMitchell final : public KernelMethod<FilterMitchell, kMitchellKernel> {};
class FilterCatmullRom final : public KernelMethod<FilterCatmullRom, kCatmullRomKernel> {};
class FilterBSpline final : public KernelMethod<FilterBSpline, kBSplineKernel> {};
class FilterBicubic final : public KernelMethod<FilterBicubic, kBicubicKernel> {};
class FilterLanczos final : public KernelMethod<FilterLanczos, kLanczosKernel> {};

// One new object of each kernel method, in the order of the kernel table (their registration order).
std::vector<std::unique_ptr<KernelMethodFilter>> CreateKernelMethods();
