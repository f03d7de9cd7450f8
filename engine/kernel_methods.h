// The nine kernel methods. Each takes its identity, tap count and kernel from its entry of the kernel table;
// settings, presets, processing and progress come from the base classes.
#pragma once

#include <memory>
#include <vector>

#include "engine/interpolation_kernels.h"
#include "engine/kernel_method_base.h"

// Everything of a kernel method but its class.
class StandardKernelMethod : public KernelMethodBase {
public:
    explicit StandardKernelMethod(const InterpolationKernel& kernel) : m_kernel(kernel) {}

    // The unsharp-mask switch with its intensity and radius, and the two presets with and without it.
    void DefineSettings(SettingInfoList& infos, PresetList& presets) override;
    std::uint32_t GetMethodId() const override;
    // "Nearest Neighbour", "Bilinear" and "Bicubic" follow the interface language; the others stay English.
    wxString GetDisplayName() const override;
    wxString GetKey() const override;
    double Kernel(double x) const override { return m_kernel.value(x); }
    std::int32_t GetTaps() const override { return m_kernel.taps; }
    bool StretchesWhenReducing() const override { return m_kernel.stretchesWhenReducing; }

private:
    const InterpolationKernel& m_kernel;
};

// Gives each method class its own Create.
template <class Method, const InterpolationKernel& kKernel>
class KernelMethod : public StandardKernelMethod {
public:
    KernelMethod() : StandardKernelMethod(kKernel) {}
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<Method>(); }
};

class NearestNeighbourMethod final : public KernelMethod<NearestNeighbourMethod, kNearestNeighbourKernel> {};
class BilinearMethod final : public KernelMethod<BilinearMethod, kBilinearKernel> {};
class HermiteMethod final : public KernelMethod<HermiteMethod, kHermiteKernel> {};
class BellMethod final : public KernelMethod<BellMethod, kBellKernel> {};
class MitchellMethod final : public KernelMethod<MitchellMethod, kMitchellKernel> {};
class CatmullRomMethod final : public KernelMethod<CatmullRomMethod, kCatmullRomKernel> {};
class BSplineMethod final : public KernelMethod<BSplineMethod, kBSplineKernel> {};
class BicubicMethod final : public KernelMethod<BicubicMethod, kBicubicKernel> {};
class LanczosMethod final : public KernelMethod<LanczosMethod, kLanczosKernel> {};

// One new object of each kernel method, in the order of the kernel table (their registration order).
std::vector<std::unique_ptr<StandardKernelMethod>> CreateKernelMethods();
