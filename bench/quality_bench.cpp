// The quality harness: every picture (binary PPM files in the folder named by ORVALE_QUALITY_IMAGES, as
// bench/quality_images.py writes them) is reduced 2x, 3x and 4x by area averaging and enlarged back to its
// size with each of the ten methods, with the values of its first preset (and Corvane without detail). The
// counters give PSNR and SSIM of the luma against the original and the overshoot beyond the original's local
// 3 x 3 range.
// bench/quality_table.py builds the pictures, runs this program and prints the table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "image_quality_metrics.h"
#include "resize_bench_support.h"

namespace {

struct MethodCase {
    const char* name;
    const char* key;
    const char* settings;  // applied over the first preset's values
};

// The ten methods with their first presets, and Corvane once more without its artificial detail, which adds
// grain beyond the local range on purpose.
const MethodCase kMethods[] = {
    {"nn", "nn", ""},           {"bilinear", "bilinear", ""},        {"hermite", "hermite", ""},
    {"bell", "bell", ""},       {"mitchell", "mitchell", ""},        {"catmullrom", "catmullrom", ""},
    {"bspline", "bspline", ""}, {"bicubic", "bicubic", ""},          {"lanczos", "lanczos", ""},
    {"corvane", "corvane", ""}, {"corvane-de0", "corvane", "-de 0"},
};
constexpr std::uint32_t kFactors[] = {2, 3, 4};

// A binary 8-bit PPM ("P6", maxval 255) as an RGB24 image.
std::unique_ptr<MemoryRowIO> ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    std::uint32_t width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();  // the one whitespace byte before the pixels
    if (!in || magic != "P6" || maxValue != 255)
        throw std::runtime_error("not an 8-bit binary PPM: " + path.string());
    auto image = std::make_unique<MemoryRowIO>(kPixelFormatRGB24, width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        in.read(reinterpret_cast<char*>(image->Row(static_cast<std::int32_t>(y))), std::streamsize{3} * width);
    if (!in)
        throw std::runtime_error("short PPM: " + path.string());
    return image;
}

MemoryRowIO& Original(const std::filesystem::path& path) {
    static std::map<std::filesystem::path, std::unique_ptr<MemoryRowIO>> originals;
    std::unique_ptr<MemoryRowIO>& image = originals[path];
    if (!image)
        image = ReadPpm(path);
    return *image;
}

// Each factor x factor block of the original's top-left part (whole blocks only) averaged into one pixel.
std::unique_ptr<MemoryRowIO> ReduceByAreaAveraging(MemoryRowIO& original, std::uint32_t factor) {
    const std::uint32_t width = original.GetWidth() / factor, height = original.GetHeight() / factor;
    auto reduced = std::make_unique<MemoryRowIO>(kPixelFormatRGB24, width, height);
    const std::uint32_t area = factor * factor;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = reduced->Row(static_cast<std::int32_t>(y));
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < 3; ++c) {
                std::uint32_t sum = 0;
                for (std::uint32_t dy = 0; dy < factor; ++dy)
                    for (std::uint32_t dx = 0; dx < factor; ++dx)
                        sum += original.Row(static_cast<std::int32_t>(y * factor + dy))[(x * factor + dx) * 3 + c];
                *out++ = static_cast<std::uint8_t>((sum + area / 2) / area);
            }
    }
    return reduced;
}

void QualityCase(benchmark::State& state, const std::filesystem::path& path, std::uint32_t factor,
                 const MethodCase& methodCase) {
    MemoryRowIO& original = Original(path);
    const std::unique_ptr<MemoryRowIO> reduced = ReduceByAreaAveraging(original, factor);
    MemoryRowIO restored(kPixelFormatRGB24, reduced->GetWidth() * factor, reduced->GetHeight() * factor);
    const std::unique_ptr<ResizeMethod> method = MethodWithPreset(methodCase.key);
    method->ParseSettings(methodCase.settings);
    for (auto _ : state)
        ResizeWhole(*method, *reduced, restored);
    // The original cut to the whole blocks that the reduction used.
    MemoryRowIO reference(kPixelFormatRGB24, restored.GetWidth(), restored.GetHeight());
    for (std::uint32_t y = 0; y < restored.GetHeight(); ++y)
        std::copy_n(original.Row(static_cast<std::int32_t>(y)), std::size_t{3} * restored.GetWidth(),
                    reference.Row(static_cast<std::int32_t>(y)));
    const LumaPlane expected = LumaOf(reference), actual = LumaOf(restored);
    const Overshoot overshoot = OvershootBeyondLocalRange(expected, actual);
    state.counters["PSNR"] = Psnr(expected, actual);
    state.counters["SSIM"] = Ssim(expected, actual);
    state.counters["overshoot"] = overshoot.meanLevels;
    state.counters["beyond1%"] = overshoot.percentBeyond1;
}

std::string CaseName(const std::filesystem::path& path, std::uint32_t factor, const MethodCase& method) {
    return "Quality/" + path.stem().string() + "/x" + std::to_string(factor) + "/" + method.name;
}

const bool kRegistered = [] {
    const char* folder = std::getenv("ORVALE_QUALITY_IMAGES");
    if (!folder)
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::path path = entry.path();
        if (path.extension() != ".ppm")
            continue;
        for (std::uint32_t factor : kFactors)
            for (const MethodCase& method : kMethods)
                benchmark::RegisterBenchmark(CaseName(path, factor, method).c_str(),
                                             [=](benchmark::State& state) { QualityCase(state, path, factor, method); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
