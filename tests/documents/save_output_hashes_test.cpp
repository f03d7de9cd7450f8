// The files a save writes, pinned by hashes taken from a known-good build: every method, enlarging and
// reducing at integer and non-integer scales, from 8- and 16-bit inputs into files of several formats (one
// of them stored bottom-up), on one thread and on eight; and inputs cropped, mirrored and turned before they
// are resized. However a save reads, resamples and writes its rows, these bytes must stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "documents/headless_save.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "foundation/base/file_stream.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_writer.h"
#include "support/documents/document_test_support.h"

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

// An input cropped, mirrored or turned before it is resized, and what was saved from each input of
// kEditedInputs. An upside-down flip is a mirror and a half turn; the crops' left edges split the bytes of a
// 1-bit row.
struct PinnedEdit {
    const char* edit;
    std::uint64_t hashes[3];
};

const Input kEditedInputs[] = {
    {"in8.tga", kPixelFormatRGB24, {"jpg", "bmp"}},
    {"in16.png", kPixelFormatRGB48, {"png", "tif"}},
    {"in1.png", kPixelFormatGrey1, {"png", "bmp"}},
};

const char* const kEditedSizes[] = {"-w 131 -h 98", "-w 32 -h 24"};

const PinnedEdit kPinnedEdits[] = {
    {"--crop=0.13;0.2;0.6;0.5", {0x1d5ed7b9b7f14a0cull, 0xd9f919ce466fd647ull, 0xf1d9171efc6400abull}},
    {"--crop=0;0;1;0.5", {0x1e856273ece7a35full, 0xe0281aaa08acf167ull, 0x692eee304bee3b01ull}},
    {"--fliphorz", {0xe99c774d30d64d1ull, 0x7b1fdd8d61b23951ull, 0x1b241ee83ab9654bull}},
    {"--crop=0.13;0.2;0.6;0.5 --fliphorz", {0x9db4c50b42035a78ull, 0xd517d38d0a18cc12ull, 0xf29f8320ccc49925ull}},
    {"--rotate=90", {0x9beddfac08afa8b4ull, 0x22181c0d54d288b3ull, 0xc06ce5ee03b0edc3ull}},
    {"--crop=0.13;0.2;0.6;0.5 --rotate=270", {0x3b0cbd10939aaae9ull, 0x270aa142a9a3c965ull, 0xf1c7558eb8a8d4dbull}},
    {"--fliphorz --rotate=180", {0xbe6130c73fc89f81ull, 0x998bb132b683413ull, 0x8afddae37ed88f80ull}},
    {"--crop=0.05;0.1;0.7;0.85 --fliphorz --rotate=90",
     {0x2d75a2e21ee72fa4ull, 0x9dbee8c45259730cull, 0x9bae804af78c9621ull}},
};

// Corvane draws its artificial detail anew for every run, so its detail is off here.
const PinnedSave kPinned[] = {
    {"nn", {0x905713b850f83af4ull, 0x7fdfe895df8adcccull}},
    {"bilinear", {0xaaa5640a79997e7ull, 0x40b2b66c46d23dbbull}},
    {"hermite", {0x19d7c96787c07c4ull, 0x9d25fc60d6fd19a2ull}},
    {"bell", {0x33fce8b4df526305ull, 0x3e35c09a6aedb254ull}},
    {"mitchell", {0x9ff45c47f72e4505ull, 0xcdc99ba7db6469b3ull}},
    {"catmullrom", {0x3b4f0df1298ac404ull, 0xe1a71cce66ae10bull}},
    {"bspline", {0xb61cd03d5b22f2ccull, 0x43d072bb2357f22cull}},
    {"bicubic", {0x20b0a3dce38df535ull, 0x6886cbf906b2ddfaull}},
    {"lanczos", {0xa1923aad8e4a2801ull, 0xba3f33053e0c8730ull}},
    {"corvane -s \"-de 0\"", {0x1b0512e57783afdull, 0x4d35845f29821662ull}},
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
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        for (std::uint32_t x = 0; x < kInputWidth && type == kPixelFormatGrey1; ++x)
            row[x / 8] |= static_cast<std::uint8_t>((Sample(x, y, 0) >> 15) << (7 - x % 8));
        for (std::uint32_t x = 0; x < kInputWidth && type != kPixelFormatGrey1; ++x)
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
        DestroyMethodRegistry();
        RegisterResizeMethods();
        // kInputs' files among them.
        for (const Input& input : kEditedInputs)
            WriteInput(FilePath(input.file), input.type);
    }

    // The hash of every file saved from the input at each size by the method (and whatever else the job line
    // asks) on that many threads; 0 when a save failed. The image cache may be emptied before each save, so
    // that every one decodes its input.
    std::uint64_t HashOfSaves(const Input& input, const std::string& method, unsigned threads,
                              std::span<const char* const> sizes = kSizes, bool decodeEach = false) const {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const char* size : sizes)
            for (const char* extension : input.outputs) {
                if (decodeEach)
                    GetImageCache().Clear();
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
    ASSERT_EQ(std::size(kPinned), static_cast<std::size_t>(GetMethodCount()));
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

TEST_F(SaveOutputHashesTest, EveryEditedInputSavesTheSameBytes) {
    for (const PinnedEdit& pinned : kPinnedEdits) {
        for (std::size_t i = 0; i < std::size(kEditedInputs); ++i) {
            for (const unsigned threads : {1u, 8u}) {
                SCOPED_TRACE(std::string(pinned.edit) + " from " + kEditedInputs[i].file + " on " +
                             std::to_string(threads) + " threads");
                const std::uint64_t hash =
                    HashOfSaves(kEditedInputs[i], std::string("lanczos ") + pinned.edit, threads, kEditedSizes, true);
                ASSERT_NE(hash, 0u) << "a save failed";
                char text[24];
                std::snprintf(text, sizeof text, "0x%llxull", static_cast<unsigned long long>(hash));
                EXPECT_EQ(hash, pinned.hashes[i]) << "now " << text;
            }
        }
    }
}

}  // namespace
