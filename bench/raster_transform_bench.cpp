// Quarter turns and mirrors of a camera-sized picture (6000 x 4000) in 8, 24 and 48 bits per pixel: turned
// where it is, and as the transformed copy of a crop that a document makes from the file's pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/base/raster.h"

namespace {

// Each benchmark builds its picture with Picture before the timed loop, reads the format, turns
// and mirror from the three arguments that Cases registers, and calls Label after the loop to
// report throughput and bit depth.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

PixelFormat FormatOf(const benchmark::State& state) { return static_cast<PixelFormat>(state.range(0)); }

Raster Picture(PixelFormat format) {
    Raster picture(kWidth, kHeight, format);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.SetPixel64(x, y, static_cast<std::uint64_t>(x * 7 + y * 13));
    return picture;
}

void Label(benchmark::State& state, PixelFormat format) {
    // Throughput counts the whole uncropped picture for each iteration: at 24 bits that is 6000 *
    // 4000 * 24 / 8 = 72 000 000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * PixelFormatBits(format) /
                            8);
    state.SetLabel(std::to_string(PixelFormatBits(format)) + " bits");
}

void BM_TransformInPlace(benchmark::State& state) {
    const PixelFormat format = FormatOf(state);
    Raster picture = Picture(format);
    const auto turns = static_cast<int>(state.range(1));
    const bool mirror = state.range(2) != 0;
    for (auto _ : state) {
        // The picture is never restored, so each iteration transforms the result of the one
        // before.
        picture.Transform(turns, mirror);
        // Reading row 0 keeps the compiler from dropping the transform as unused work.
        benchmark::DoNotOptimize(picture.Row(0));
    }
    Label(state, format);
}

void BM_TransformedCopyOfACrop(benchmark::State& state) {
    const PixelFormat format = FormatOf(state);
    const Raster picture = Picture(format);
    Raster crop;
    // The crop leaves a 10-pixel border on each side, so it is 5980 x 3980 pixels.
    crop.AttachSubRect(picture, 10, 10, kWidth - 20, kHeight - 20);
    const auto turns = static_cast<int>(state.range(1));
    const bool mirror = state.range(2) != 0;
    for (auto _ : state) {
        Raster copy;
        copy.CopyTransformed(crop, turns, mirror);
        benchmark::DoNotOptimize(copy.Row(0));
    }
    Label(state, format);
}

void Cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"format", "turns", "mirror"});
    // Three formats times four turn and mirror pairs give twelve cases for each benchmark.
    for (const PixelFormat format : {kPixelFormatGrey8, kPixelFormatRGB24, kPixelFormatRGB48})
        for (const auto& [turns, mirror] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{2, 0}, std::pair{0, 1}})
            benchmark->Args({format, turns, mirror});
    benchmark->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_TransformInPlace)->Apply(Cases);
BENCHMARK(BM_TransformedCopyOfACrop)->Apply(Cases);
