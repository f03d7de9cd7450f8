// Running kernel methods in tests: a method with a kernel of the test's choosing, and one call that resizes
// a memory source into a new memory sink.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kernel_method_base.h"
#include "fake_method_job.h"
#include "recording_row_io.h"

// A kernel method whose kernel is any function; it records the distances it was asked for (from any thread).
class TestKernelMethod : public KernelMethodBase {
public:
    TestKernelMethod(std::int32_t taps, std::function<double(double)> kernel)
        : m_taps(taps), m_kernel(std::move(kernel)) {}

    void DefineSettings(SettingInfoList&, PresetList&) override {}
    std::uint32_t GetMethodId() const override { return MakeMethodId("tkrn"); }
    std::unique_ptr<ResizeMethod> Create() const override {
        return std::make_unique<TestKernelMethod>(m_taps, m_kernel);
    }
    wxString GetDisplayName() const override { return "Test kernel"; }
    wxString GetKey() const override { return "testkernel"; }
    double Kernel(double x) const override {
        std::lock_guard lock(m_distancesLock);
        distances.push_back(x);
        return m_kernel(x);
    }
    std::int32_t GetTaps() const override { return m_taps; }

    mutable std::vector<double> distances;

private:
    std::int32_t m_taps;
    std::function<double(double)> m_kernel;
    mutable std::mutex m_distancesLock;
};

// The ways a run can compute its rows; every one must give the same bytes.
inline const InterpolationExecution kExecutions[] = {{true, 1}, {false, 1}, {false, 3}, {false, 8}};

inline std::string ExecutionTestName(const testing::TestParamInfo<InterpolationExecution>& info) {
    return info.param.reference ? std::string("Reference") : "Planned" + std::to_string(info.param.threads);
}

// Resizes `from` of the source to a sink of targetWidth x targetHeight pixels (at `at` in a sink that
// much larger) in the sink's format, the source's by default.
inline std::unique_ptr<RecordingRowIO> Resize(KernelMethodBase& method, MemoryRowIO& source, const FloatRect& from,
                                              std::int32_t targetWidth, std::int32_t targetHeight, MethodJob& job,
                                              const InterpolationExecution& execution, IntPoint at = {0, 0},
                                              PixelFormat sinkFormat = kPixelFormatNone) {
    auto sink = std::make_unique<RecordingRowIO>(sinkFormat == kPixelFormatNone ? source.GetPixelType() : sinkFormat,
                                                 static_cast<std::uint32_t>(at.x + targetWidth),
                                                 static_cast<std::uint32_t>(at.y + targetHeight));
    method.SetExecution(execution);
    method.Process(source, from, *sink, IntRect(at.x, at.y, targetWidth, targetHeight), job, false, 0);
    return sink;
}

inline std::unique_ptr<RecordingRowIO> Resize(KernelMethodBase& method, MemoryRowIO& source, const FloatRect& from,
                                              std::int32_t targetWidth, std::int32_t targetHeight,
                                              const InterpolationExecution& execution) {
    FakeMethodJob job;
    return Resize(method, source, from, targetWidth, targetHeight, job, execution);
}

// A source of one row of 16-bit grey samples.
inline std::unique_ptr<MemoryRowIO> GreyRow(const std::vector<std::uint16_t>& samples) {
    auto source = std::make_unique<MemoryRowIO>(kPixelFormatGrey16, static_cast<std::uint32_t>(samples.size()), 1);
    SetSamples(*source, 0, samples);
    return source;
}

// The whole rectangle of a w x h source.
inline FloatRect Whole(std::uint32_t width, std::uint32_t height) { return FloatRect(0, 0, width, height); }
