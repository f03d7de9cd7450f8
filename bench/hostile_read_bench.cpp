// Opening files built to keep a reader busy, from disk as the program opens them, at growing sizes: a GIF
// of many tiny images (its walk against reading the same bytes in large blocks), a JPEG of many APP2
// markers and a progressive JPEG of many scans. The time should grow with the file, never faster; past the
// limits (100 000 images, 500 scans) it should stop growing at all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "foundation/base/file_stream.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_reader.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// An 8 x 8 grey JPEG from libjpeg, progressive or not.
Bytes GreyJpeg(bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(8, 90);
    for (int y = 0; y < 8; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes file(data, data + size);
    jpeg_destroy_compress(&info);
    std::free(data);
    return file;
}

std::vector<std::size_t> MarkerOffsets(const Bytes& file, std::uint8_t code) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code)
            offsets.push_back(i);
    }
    return offsets;
}

Bytes JpegWithIccMarkers(std::size_t count) {
    const Bytes base = GreyJpeg(false);
    Bytes file(base.begin(), base.begin() + 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = static_cast<std::uint8_t>(i % 255 + 1);
        const Bytes marker{0xFF,  0xE2, 0,   17,  'I',    'C',
                           'C',   '_',  'P', 'R', 'O',    'F',
                           'I',   'L',  'E', 0,   number, static_cast<std::uint8_t>(std::min<std::size_t>(count, 255)),
                           number};
        file.insert(file.end(), marker.begin(), marker.end());
    }
    file.insert(file.end(), base.begin() + 2, base.end());
    return file;
}

// libjpeg's scans, its last one (with the Huffman tables before it) repeated.
Bytes JpegWithScans(std::size_t count) {
    const Bytes base = GreyJpeg(true);
    const std::vector<std::size_t> scans = MarkerOffsets(base, 0xDA);
    std::size_t start = scans.back();
    for (const std::size_t tables : MarkerOffsets(base, 0xC4)) {
        if (tables > scans[scans.size() - 2] && tables < start)
            start = tables;
    }
    const auto end = base.end() - 2;
    Bytes file(base.begin(), end);
    for (std::size_t i = scans.size(); i < count; ++i)
        file.insert(file.end(), base.begin() + static_cast<std::ptrdiff_t>(start), end);
    file.insert(file.end(), end, base.end());
    return file;
}

// 1 x 1 images, each in one data sub-block.
Bytes GifWithImages(std::size_t count) {
    Bytes file{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    const Bytes image{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
    for (std::size_t i = 0; i < count; ++i)
        file.insert(file.end(), image.begin(), image.end());
    file.push_back(0x3B);
    return file;
}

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

void BM_OpenGifOfTinyImages(benchmark::State& state) { Open(state, GifWithImages); }
void BM_OpenJpegOfIccMarkers(benchmark::State& state) { Open(state, JpegWithIccMarkers); }
void BM_OpenJpegOfScans(benchmark::State& state) { Open(state, JpegWithScans); }

// What reading the GIF's bytes costs without parsing them: the floor of its walk.
void BM_ReadGifBytesInBlocks(benchmark::State& state) {
    const Bytes bytes = GifWithImages(static_cast<std::size_t>(state.range(0)));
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
BENCHMARK(BM_OpenJpegOfScans)->Arg(100)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
