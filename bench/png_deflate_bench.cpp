// Deflating PNG image data: one zlib stream on one thread, as libpng writes it, against the pieces deflated on
// every processor (PieceDeflater), by the image data's size and the pieces' size, at the writer's level and
// strategy. Shows from which size the pieces pay and what they cost in file size ("ratio": the stream's size
// over one stream's).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/base/processors.h"
#include "imagefiles/codecs/piece_deflater.h"
#include "imagefiles/codecs/png_row_filter.h"

namespace {

constexpr int kLevel = 1;
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kWidth = 3000;
constexpr std::size_t kPixelBytes = 6;  // 16-bit RGB
constexpr std::size_t kRowBytes = kWidth * kPixelBytes;

int FilterTypeOf(int filter) {
    switch (filter) {
        case PNG_FILTER_SUB: return 1;
        case PNG_FILTER_UP: return 2;
        case PNG_FILTER_AVG: return 3;
        case PNG_FILTER_PAETH: return 4;
        default: return 0;
    }
}

// Filtered rows of an enlarged 16-bit photograph: smooth shading with fine grain, as an enlargement gives.
const std::vector<unsigned char>& ImageData(std::size_t bytes) {
    static std::vector<unsigned char> data;
    if (data.size() >= bytes)
        return data;
    data.clear();
    std::mt19937 random(5);
    std::vector<unsigned char> row(kRowBytes);
    std::vector<unsigned char> previous(kRowBytes, 0);
    for (std::size_t y = 0; data.size() < bytes; ++y) {
        for (std::size_t x = 0; x < kWidth; ++x)
            for (std::size_t c = 0; c < 3; ++c) {
                const double shade =
                    0.5 + 0.45 * std::sin(0.002 * static_cast<double>(x * (c + 1)) + 0.003 * static_cast<double>(y));
                const auto value = static_cast<std::uint16_t>(shade * 60000 + static_cast<double>(random() % 97));
                row[x * kPixelBytes + 2 * c] = static_cast<unsigned char>(value >> 8);
                row[x * kPixelBytes + 2 * c + 1] = static_cast<unsigned char>(value);
            }
        const int filter = ChoosePngRowFilter(row.data(), previous.data(), kRowBytes, kPixelBytes);
        data.push_back(static_cast<unsigned char>(FilterTypeOf(filter)));
        data.resize(data.size() + kRowBytes);
        FilterPngRow(filter, row.data(), previous.data(), kRowBytes, kPixelBytes,
                     data.data() + data.size() - kRowBytes);
        row.swap(previous);
    }
    return data;
}

std::size_t OneStream(const unsigned char* input, std::size_t length) {
    z_stream stream{};
    deflateInit2(&stream, kLevel, Z_DEFLATED, 15, 8, Z_FILTERED);
    std::vector<unsigned char> output(deflateBound(&stream, length));
    stream.next_in = const_cast<unsigned char*>(input);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    return stream.total_out;
}

// Rows are handed over one at a time, as the writer hands them.
std::size_t InPieces(const unsigned char* input, std::size_t length, std::size_t pieceBytes) {
    PieceDeflater deflater({kLevel, Z_FILTERED, pieceBytes, UsableProcessors()});
    deflater.Start();
    std::vector<unsigned char> output;
    std::size_t size = 0;
    for (std::size_t at = 0; at < length; at += kRowBytes + 1) {
        deflater.Add(input + at, std::min(kRowBytes + 1, length - at), output);
        deflater.TakeOutput(output);
        size += output.size();
        output.clear();
    }
    deflater.Finish(output);
    return size + output.size();
}

// Arguments: the image data's size in MiB, and the pieces' size in KiB (0: one stream).
void BM_DeflateImageData(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMiB;
    const auto pieceBytes = static_cast<std::size_t>(state.range(1)) * 1024;
    const unsigned char* input = ImageData(bytes).data();
    std::size_t size = 0;
    for (auto _ : state)
        size = pieceBytes == 0 ? OneStream(input, bytes) : InPieces(input, bytes, pieceBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(OneStream(input, bytes));
}

BENCHMARK(BM_DeflateImageData)
    ->ArgsProduct({{1, 2, 4, 8, 32, 96}, {0, 256, 512, 1024, 4096}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
