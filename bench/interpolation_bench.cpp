// The kernel methods on a 1500 x 1000 RGB image, enlarged and reduced 4x and by the non-integer factors users
// type (x1.1, x3.33, /1.7, /3.53: every output column and row has its own fraction), with 8- and 16-bit
// samples, on one thread and on as many as a job's run takes by itself (one per usable processor, fewer for
// small runs). Each case reports milliseconds of wall time per output megapixel ("ms/MP") and the process's
// processor time per run, all threads together ("cpu_ms"), both measured around the run itself (the sink's
// conversion to the output format included). Run under `taskset -c 0,1` for two processors.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/kernel_methods.h"
#include "engine/method_registry.h"
#include "engine/unsharp_mask.h"
#include "tests/engine/fake_method_job.h"
#include "tests/engine/memory_row_io.h"

namespace {

constexpr std::uint32_t kSourceWidth = 1500;
constexpr std::uint32_t kSourceHeight = 1000;

struct Scale {
    const char* name;
    std::uint32_t width, height;
};
constexpr Scale kEnlarge{"enlarge4x", kSourceWidth * 4, kSourceHeight * 4};
constexpr Scale kScales[] = {
    kEnlarge,
    {"enlarge3.33x", 5000, 3333},
    {"enlarge1.1x", 1650, 1100},
    {"reduce1.7x", 882, 588},
    {"reduce3.53x", 425, 283},
    {"reduce4x", kSourceWidth / 4, kSourceHeight / 4},
};

std::unique_ptr<MemoryRowIO> MakeSource(PixelFormat format) {
    auto source = std::make_unique<MemoryRowIO>(format, kSourceWidth, kSourceHeight);
    std::mt19937 generator(42);
    for (std::uint8_t& byte : source->Bytes())
        byte = static_cast<std::uint8_t>(generator());
    return source;
}

// Wall and processor time of the measured part of each iteration.
struct RunTimes {
    std::chrono::duration<double, std::milli> wall{0};
    double cpuMs = 0.0;

    template <class Run>
    void Measure(Run&& run) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        run();
        cpuMs += 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wall += std::chrono::steady_clock::now() - start;
    }

    void Report(benchmark::State& state, double outputPixels) const {
        const auto iterations = static_cast<double>(state.iterations());
        state.counters["ms/MP"] = wall.count() / (outputPixels * iterations / 1e6);
        state.counters["cpu_ms"] = cpuMs / iterations;
    }
};

// A new instance of kernel method m with its default settings, unsharp masking on. The methods are registered
// once; registration reads custom presets, here from an empty configuration folder of the benchmark's own.
std::unique_ptr<ResizeMethod> SharpenedInstance(std::size_t m) {
    static const bool registered = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "orvale-bench-XXXXXX").string();
        if (mkdtemp(folder.data()))
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        for (auto& method : CreateKernelMethods())
            RegisterMethod(std::move(method));
        return true;
    }();
    (void)registered;
    return CreateMethod(static_cast<std::int32_t>(m));
}

void BM_KernelMethod(benchmark::State& state, std::size_t methodIndex, Scale scale, PixelFormat format,
                     unsigned threads, bool sharpened) {
    std::unique_ptr<ResizeMethod> instance =
        sharpened ? SharpenedInstance(methodIndex) : std::move(CreateKernelMethods()[methodIndex]);
    auto& method = static_cast<StandardKernelMethod&>(*instance);
    method.SetExecution({false, threads});
    auto source = MakeSource(format);
    MemoryRowIO sink(format, scale.width, scale.height);
    const FloatRect from(0, 0, kSourceWidth, kSourceHeight);
    const IntRect to(0, 0, static_cast<std::int32_t>(scale.width), static_cast<std::int32_t>(scale.height));
    FakeMethodJob job;
    RunTimes times;
    for (auto _ : state)
        times.Measure([&] { method.Process(*source, from, sink, to, job, false, 0); });
    times.Report(state, static_cast<double>(scale.width) * scale.height);
}

// The unsharp-mask stage alone on the rows of the 4x enlargement (the kernel methods' default settings).
void BM_UnsharpMask(benchmark::State& state) {
    MemoryRowIO sink(kPixelFormatRGB48, kEnlarge.width, kEnlarge.height);
    std::vector<std::uint16_t> row(std::size_t{kEnlarge.width} * 3);
    std::mt19937 generator(7);
    for (std::uint16_t& sample : row)
        sample = static_cast<std::uint16_t>(generator());
    RunTimes times;
    for (auto _ : state)
        times.Measure([&] {
            UnsharpMaskPostProcess sharpen(sink);
            sharpen.SetIntensity(0.75);
            sharpen.SetRadius(1.875);
            sharpen.Prepare(IntRect(0, 0, kEnlarge.width, kEnlarge.height), kPixelFormatRGB48);
            for (std::uint32_t y = 0; y < kEnlarge.height; ++y)
                sharpen.WriteRow(static_cast<std::int32_t>(y), kEnlarge.width, row.data());
        });
    times.Report(state, double{kEnlarge.width} * kEnlarge.height);
}

void Register(const std::string& name, std::size_t method, Scale scale, PixelFormat format, unsigned threads,
              bool sharpened) {
    benchmark::RegisterBenchmark(name.c_str(), BM_KernelMethod, method, scale, format, threads, sharpened)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Cases named method/scale/depth/threads, for instance "lanczos/enlarge4x/8bit/threads:auto", without unsharp
// masking; and Lanczos with it (the kernel methods' default), named "lanczos+usm/...".
const int kRegistered = [] {
    const auto methods = CreateKernelMethods();
    const std::pair<const char*, PixelFormat> depths[] = {{"8bit", kPixelFormatRGB24}, {"16bit", kPixelFormatRGB48}};
    // "auto" is what a job runs with: one thread per processor, fewer for small runs.
    const std::pair<const char*, unsigned> threadCounts[] = {{"1", 1u}, {"auto", 0u}};
    for (std::size_t m = 0; m < methods.size(); ++m)
        for (const Scale& scale : kScales)
            for (const auto& [depth, format] : depths)
                for (const auto& [threadName, threads] : threadCounts)
                    Register(
                        methods[m]->GetKey().ToStdString() + "/" + scale.name + "/" + depth + "/threads:" + threadName,
                        m, scale, format, threads, false);
    for (const Scale& scale : {kScales[0], kScales[1]})
        for (const auto& [threadName, threads] : threadCounts)
            Register(std::string("lanczos+usm/") + scale.name + "/8bit/threads:" + threadName, methods.size() - 1,
                     scale, kPixelFormatRGB24, threads, true);
    benchmark::RegisterBenchmark("unsharpmask/6000x4000/16bit", BM_UnsharpMask)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return 0;
}();

}  // namespace
