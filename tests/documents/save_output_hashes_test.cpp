// The files a save writes, pinned by hashes taken from a known-good build: every method, enlarging and
// reducing at integer and non-integer scales, from 8- and 16-bit inputs into files of several formats (one
// of them stored bottom-up), on one thread and on eight. However a save reads, resamples and writes its rows,
// these bytes must stay as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "documents/headless_save.h"
#include "engine/filter_registry.h"
#include "engine/method_registration.h"
#include "foundation/base/file_stream.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_writer.h"
#include "tests/documents/document_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kInputWidth = 96;
constexpr std::uint32_t kInputHeight = 72;

// Enlarging and reducing, by whole and by broken factors.
const char* const kSizes[] = {"-w 288 -h 216", "-w 131 -h 98", "-w 60 -h 45", "-w 32 -h 24"};

struct Input {
    const char* file;
    PixelFormat type;
    std::vector<const char*> outputs;  // the extensions written from it
};

const Input kInputs[] = {
    {"in8.tga", kPixelFormatRGB24, {"jpg", "bmp"}},
    {"in16.png", kPixelFormatRGB48, {"png", "tif"}},
};

// A method and the hash of everything saved from each input, in kInputs' order.
struct PinnedSave {
    const char* method;
    std::uint64_t hashes[std::size(kInputs)];
};

// Corvane draws its artificial detail anew for every run, so its detail is off here.
const PinnedSave kPinned[] = {
    {"nn", {0x930ea1fb43778ff0ull, 0x7fdfe895df8adcccull}},
    {"bilinear", {0x11e196d4b2029f8cull, 0x556dba218b03688ull}},
    {"hermite", {0x6cc1afc71e65dbcaull, 0x9e52f730a950ca97ull}},
    {"bell", {0xc54ea07aaab0d7bbull, 0xb8d03468d8d22770ull}},
    {"mitchell", {0x6d385684486a6162ull, 0x8742a8f072eb8bdaull}},
    {"catmullrom", {0x68fedca67b5d597cull, 0xcada8c7a6f9f3129ull}},
    {"bspline", {0x68897ac05f2aa16aull, 0x1b1367711fb53e9aull}},
    {"bicubic", {0x3d8d7106c3855ad3ull, 0x6afbc42c75067113ull}},
    {"lanczos", {0x657d5f4dd0d350d4ull, 0x138b8a08014b8bcaull}},
    {"corvane -s \"-de 0\"", {0x5aa2b41fa71c258full, 0x138189609af26d8bull}},
};

// A colour picture with smooth runs, sharp edges and fine texture, so that every method's kernel shows.
std::uint16_t Sample(std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
    const std::uint32_t smooth = (x * 700 + y * 900 + channel * 20000) % 65536;
    const std::uint32_t edge = ((x / 9 + y / 7) % 2) * 24000;
    const std::uint32_t texture = ((x * 31 + y * 17 + channel * 5) % 13) * 1500;
    return static_cast<std::uint16_t>((smooth + edge + texture) % 65536);
}

void WriteInput(const fs::path& path, PixelFormat type) {
    std::unique_ptr<ImageWriter> writer =
        ImageFormatRegistry::CreateWriterFor(path.extension().string().substr(1).c_str());
    ASSERT_TRUE(writer);
    ImageHeader header;
    header.Set(kInputWidth, kInputHeight, type, 72, 72);
    ASSERT_TRUE(writer->Begin(StreamPtr(OpenFileStream(path.string().c_str(), kOpenCreate)), header));
    const bool deep = type == kPixelFormatRGB48;
    std::vector<std::uint8_t> row(kInputWidth * 3 * (deep ? 2 : 1));
    for (std::uint32_t y = 0; y < kInputHeight; ++y) {
        for (std::uint32_t x = 0; x < kInputWidth; ++x)
            for (std::uint32_t c = 0; c < 3; ++c) {
                const std::uint16_t value = Sample(x, y, c);
                if (deep)
                    reinterpret_cast<std::uint16_t*>(row.data())[3 * x + c] = value;
                else
                    row[3 * x + c] = static_cast<std::uint8_t>(value >> 8);
            }
        ASSERT_TRUE(writer->WriteRow(ImageLine(kInputWidth, type, row.data())));
    }
    ASSERT_TRUE(writer->Finish());
    DeleteImageWriter(writer);
}

// FNV-1a over the bytes, continuing from hash.
std::uint64_t HashBytes(const std::string& bytes, std::uint64_t hash) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveOutputHashesTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        DestroyFilterRegistry();
        RegisterResizeMethods();
        for (const Input& input : kInputs)
            WriteInput(FilePath(input.file), input.type);
    }

    // The hash of every file saved from the input by the method on that many threads; 0 when a save failed.
    std::uint64_t HashOfSaves(const Input& input, const std::string& method, unsigned threads) const {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const char* size : kSizes)
            for (const char* extension : input.outputs) {
                const fs::path output = FilePath(std::string("out.") + extension);
                HeadlessSaveRequest request;
                request.output = wxString::FromUTF8(output.string());
                request.threads = threads;
                request.jobLine =
                    wxString::FromUTF8("-i " + FilePath(input.file).string() + " " + size + " -m " + method);
                if (!RunHeadlessSave(request).saved)
                    return 0;
                hash = HashBytes(ReadBytes(output), hash);
            }
        return hash;
    }
};

TEST_F(SaveOutputHashesTest, EverySavedFileKeepsItsBytes) {
    ASSERT_EQ(std::size(kPinned), static_cast<std::size_t>(GetFilterCount()));
    for (const PinnedSave& pinned : kPinned) {
        for (std::size_t i = 0; i < std::size(kInputs); ++i) {
            for (const unsigned threads : {1u, 8u}) {
                SCOPED_TRACE(std::string(pinned.method) + " from " + kInputs[i].file + " on " +
                             std::to_string(threads) + " threads");
                const std::uint64_t hash = HashOfSaves(kInputs[i], pinned.method, threads);
                ASSERT_NE(hash, 0u) << "a save failed";
                char text[24];
                std::snprintf(text, sizeof text, "0x%llxull", static_cast<unsigned long long>(hash));
                EXPECT_EQ(hash, pinned.hashes[i]) << "now " << text;
            }
        }
    }
}

}  // namespace
