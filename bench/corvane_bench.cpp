// Corvane against our Lanczos on a 1500 x 1000 RGB picture: enlarging and reducing by 4 with every built-in
// preset, and "Generic" enlarging by 3.33, with the time per output megapixel as the counter "ms/MP".
// Enlargements are long single runs, repeated three times; read the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "resize_bench_support.h"

namespace {

constexpr std::uint32_t kSourceWidth = 1500;
constexpr std::uint32_t kSourceHeight = 1000;

const char* const kCorvanePresets[] = {
    "Generic",         "Photo - Regular",    "Photo - Detailed",        "Photo - Soft", "Photo - Portrait",
    "Photo - Grained", "Graphics - Regular", "Graphics - Strong Edges", "Text",
};

// Something like a photograph: smooth shading, hard-edged shapes, fine stripes and a little grain, so that the
// edge analysis meets flat areas, edges and texture.
MemoryRowIO& TestPicture() {
    static const std::unique_ptr<MemoryRowIO> picture = [] {
        auto image = std::make_unique<MemoryRowIO>(kPixelFormatRGB24, kSourceWidth, kSourceHeight);
        std::mt19937 grain(5);
        for (std::uint32_t y = 0; y < kSourceHeight; ++y) {
            std::uint8_t* pixel = image->Row(static_cast<std::int32_t>(y));
            for (std::uint32_t x = 0; x < kSourceWidth; ++x, pixel += 3) {
                const double shade = 0.5 + 0.35 * std::sin(x * 0.004) * std::cos(y * 0.006);
                const bool disc = std::hypot(x - 500.0, y - 450.0) < 260.0;
                const bool stripes = x > 1000 && (x / 3 + y / 7) % 2 == 0;
                const double value = disc ? 0.9 - 0.3 * shade : stripes ? 0.15 : shade;
                for (int c = 0; c < 3; ++c) {
                    const double noisy = 255.0 * value * (0.8 + 0.1 * c) + static_cast<int>(grain() % 9) - 4;
                    pixel[c] = static_cast<std::uint8_t>(std::clamp(noisy, 0.0, 255.0));
                }
            }
        }
        return image;
    }();
    return *picture;
}

void ResizeCase(benchmark::State& state, const wxString& key, const wxString& preset, double scale) {
    const std::unique_ptr<ResizeMethod> method = MethodWithPreset(key, preset);
    const auto width = static_cast<std::uint32_t>(kSourceWidth * scale);
    const auto height = static_cast<std::uint32_t>(kSourceHeight * scale);
    MemoryRowIO sink(kPixelFormatRGB24, width, height);
    std::chrono::duration<double, std::milli> elapsed{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ResizeWhole(*method, TestPicture(), sink);
        elapsed += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
    const double outputMegapixels = static_cast<double>(width) * height / 1e6;
    state.counters["ms/MP"] =
        benchmark::Counter(elapsed.count() / outputMegapixels, benchmark::Counter::kAvgIterations);
}

void Register(const std::string& name, const wxString& key, const wxString& preset, double scale) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
        name.c_str(), [key, preset, scale](benchmark::State& state) { ResizeCase(state, key, preset, scale); });
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (scale > 1.0)
        b->Iterations(1)->Repetitions(3);
}

const bool kRegistered = [] {
    const std::string size = "/RGB24/1500x1000";
    Register("Lanczos/With Unsharp masking" + size + "/enlarge4x", "lanczos", "", 4.0);
    Register("Lanczos/With Unsharp masking" + size + "/reduce4x", "lanczos", "", 0.25);
    // The scale users type more often than a whole one, whose column phases do not repeat every few pixels.
    Register("Lanczos/With Unsharp masking" + size + "/enlarge3.33x", "lanczos", "", 10.0 / 3.0);
    Register("Corvane/Generic" + size + "/enlarge3.33x", "corvane", "Generic", 10.0 / 3.0);
    for (const char* preset : kCorvanePresets) {
        Register(std::string("Corvane/") + preset + size + "/enlarge4x", "corvane", preset, 4.0);
        Register(std::string("Corvane/") + preset + size + "/reduce4x", "corvane", preset, 0.25);
    }
    return true;
}();

}  // namespace
