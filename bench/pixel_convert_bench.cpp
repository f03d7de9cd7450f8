// ConvertPixelRow on rows of a large image, named by source and target format, against a per-pixel
// ConvertPixel64 loop (the reference that a switch per pixel would give).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/base/pixel_convert.h"
#include "foundation/base/pixel_format.h"

namespace {

// Pixels per row; both benchmarks convert one row of this many pixels per iteration, so items
// processed count pixels.
constexpr std::size_t kRow = 8192;

// Fixed seed 1, so every case of both benchmarks converts the same source bytes.
std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    std::mt19937 random(1);
    for (auto& b : v)
        b = static_cast<std::uint8_t>(random());
    return v;
}

void BM_ConvertPixelRow(benchmark::State& state) {
    const auto from = static_cast<PixelFormat>(state.range(0));
    const auto to = static_cast<PixelFormat>(state.range(1));
    // Eight bytes per pixel covers any format whose pixel fits ConvertPixel64's 64-bit value, so
    // both buffers hold a whole row for every pair in Pairs.
    const std::vector<std::uint8_t> src = RandomBytes(kRow * 8);
    std::vector<std::uint8_t> dst(kRow * 8);
    for (auto _ : state) {
        ConvertPixelRow(src.data(), dst.data(), from, to, kRow);
        // Keeps the converted row observable so the conversion is not dropped as dead code.
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRow));
    state.SetLabel(std::string(PixelFormatName(from)) + " -> " + PixelFormatName(to));
}

void BM_PerPixelConvertPixel64(benchmark::State& state) {
    const auto from = static_cast<PixelFormat>(state.range(0));
    const auto to = static_cast<PixelFormat>(state.range(1));
    const std::size_t inBytes = PixelFormatBytesPerPixel(from), outBytes = PixelFormatBytesPerPixel(to);
    const std::vector<std::uint8_t> src = RandomBytes(kRow * 8);
    std::vector<std::uint8_t> dst(kRow * 8);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kRow; ++i) {
            // Zeroed first because only inBytes bytes are copied in; the rest of the 64-bit value
            // must stay zero.
            std::uint64_t v = 0;
            std::memcpy(&v, src.data() + i * inBytes, inBytes);
            const std::uint64_t out = ConvertPixel64(v, from, to);
            std::memcpy(dst.data() + i * outBytes, &out, outBytes);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRow));
    state.SetLabel(std::string(PixelFormatName(from)) + " -> " + PixelFormatName(to));
}

// Each pair is a source and target PixelFormat value, read back as range(0) and range(1); both
// benchmarks apply this one list so their results line up case by case.
void Pairs(benchmark::internal::Benchmark* b) {
    b->Args({20, 25})
        ->Args({25, 20})
        ->Args({22, 27})
        ->Args({27, 22})
        ->Args({20, 22})
        ->Args({22, 20})
        ->Args({10, 22})
        ->Args({21, 22})
        ->Args({19, 20})
        ->Args({18, 22})
        ->Args({23, 20})
        ->Args({26, 13});
}

BENCHMARK(BM_ConvertPixelRow)->Apply(Pairs);
BENCHMARK(BM_PerPixelConvertPixel64)->Apply(Pairs);

}  // namespace
