// Opening files built to keep a reader busy, from disk as the program opens them, at growing sizes: a GIF
// of many tiny images (its walk against reading the same bytes in large blocks), a GIF whose image comes in
// 1-byte sub-blocks (against the same image in full ones), a JPEG of many APP2 markers, a progressive JPEG
// of many scans (small, and 2048 x 2048) and a truncated JPEG claiming ever more rows. The time should grow
// with the file, never faster; past the limits (100 000 images, scans passing over the image twenty times)
// it should stop growing at all, and a truncated file should cost about the same whatever it claims.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/base/file_stream.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_reader.h"
#include "tests/imagefiles/codecs/hostile_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The file written to the temporary folder for the benchmark's run, removed after it.
class TempFile {
public:
    explicit TempFile(const Bytes& bytes)
        : m_path(fs::temp_directory_path() / ("hostile_read_bench_" + std::to_string(::getpid()))) {
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { fs::remove(m_path); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string Path() const { return m_path.string(); }

private:
    fs::path m_path;
};

// Opens the file as the program does (its reader found by probing) and reads its rows; true when it opened.
bool OpenAndRead(const std::string& path) {
    StreamPtr stream(OpenFileStream(path.c_str(), kOpenRead));
    std::unique_ptr<ImageReader> reader = ImageFormatRegistry::CreateReaderFor(stream.get());
    bool opened = reader && reader->Begin();
    if (opened) {
        ImageLine line(*reader->GetHeader());
        for (std::uint32_t y = 0; y < reader->GetHeader()->GetHeight() && opened; ++y)
            opened = reader->ReadRow(line);
    }
    DeleteImageReader(reader);
    return opened;
}

void Open(benchmark::State& state, Bytes (*make)(std::size_t)) {
    RegisterImageFormats();
    const Bytes bytes = make(static_cast<std::size_t>(state.range(0)));
    const TempFile file(bytes);
    bool opened = false;
    for (auto _ : state)
        opened = OpenAndRead(file.Path());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(opened ? "opened" : "refused");
}

void BM_OpenGifOfTinyImages(benchmark::State& state) { Open(state, hostile_files::GifWithImages); }
void BM_OpenJpegOfIccMarkers(benchmark::State& state) { Open(state, hostile_files::JpegWithIccMarkers); }
void BM_OpenJpegOfScans(benchmark::State& state) { Open(state, hostile_files::JpegWithScans); }
void BM_OpenLargeJpegOfScans(benchmark::State& state) {
    Open(state, [](std::size_t count) { return hostile_files::SquareJpegWithScans(2048, count); });
}
void BM_OpenTruncatedJpegOfRows(benchmark::State& state) { Open(state, hostile_files::TruncatedJpegOfRows); }
// A 2000 x 2000 image in sub-blocks of the given size.
void BM_OpenGifInSubBlocks(benchmark::State& state) {
    Open(state, [](std::size_t blockSize) { return hostile_files::GifInSubBlocks(2000, blockSize); });
}

// What reading the GIF's bytes costs without parsing them: the floor of its walk.
void BM_ReadGifBytesInBlocks(benchmark::State& state) {
    const Bytes bytes = hostile_files::GifWithImages(static_cast<std::size_t>(state.range(0)));
    const TempFile file(bytes);
    std::vector<std::uint8_t> block(std::size_t{64} << 10);
    for (auto _ : state) {
        StreamPtr stream(OpenFileStream(file.Path().c_str(), kOpenRead));
        while (stream->Read(block.data(), block.size()) > 0)
            benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_OpenGifOfTinyImages)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGifBytesInBlocks)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenJpegOfIccMarkers)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenJpegOfScans)->Arg(10)->Arg(20)->Arg(500)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeJpegOfScans)->Arg(6)->Arg(20)->Arg(21)->Arg(499)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTruncatedJpegOfRows)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGifInSubBlocks)->Arg(1)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace
