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
    {"--crop=0.13;0.2;0.6;0.5", {0xb5c05c68bfcff940ull, 0xd9f919ce466fd647ull, 0x1b43e46589f48f69ull}},
    {"--crop=0;0;1;0.5", {0x98ea2252e14c40beull, 0xe0281aaa08acf167ull, 0x2d73961e48694500ull}},
    {"--fliphorz", {0x591e910f5cf2163aull, 0x7b1fdd8d61b23951ull, 0x75145131d426acc3ull}},
    {"--crop=0.13;0.2;0.6;0.5 --fliphorz", {0x4048c45c21fb219ull, 0xd517d38d0a18cc12ull, 0x303ab84a8c338b47ull}},
    {"--rotate=90", {0xd5f8b8b301d56db9ull, 0x22181c0d54d288b3ull, 0xd378e91d95f46f48ull}},
    {"--crop=0.13;0.2;0.6;0.5 --rotate=270", {0xf8676b94d1b15cbcull, 0x270aa142a9a3c965ull, 0x54993bf861afcd9full}},
    {"--fliphorz --rotate=180", {0x4aac3853870a5741ull, 0x998bb132b683413ull, 0x145a1997b00cb65cull}},
    {"--crop=0.05;0.1;0.7;0.85 --fliphorz --rotate=90",
     {0x6b3ded4f2c2d5a3ull, 0x9dbee8c45259730cull, 0x3efcff5df7baf8eeull}},
};

// Corvane draws its artificial detail anew for every run, so its detail is off here.
const PinnedSave kPinned[] = {
    {"nn", {0x930ea1fb43778ff0ull, 0x7fdfe895df8adcccull}},
    {"bilinear", {0xc5fe15384af98c29ull, 0x40b2b66c46d23dbbull}},
    {"hermite", {0xe28e9d7426840e1aull, 0x9d25fc60d6fd19a2ull}},
    {"bell", {0x82dca798108e8a2full, 0x3e35c09a6aedb254ull}},
    {"mitchell", {0xe5bf7f1470af1f16ull, 0xcdc99ba7db6469b3ull}},
    {"catmullrom", {0xb8d555eae7a497fdull, 0xe1a71cce66ae10bull}},
    {"bspline", {0x59168bb973791063ull, 0x43d072bb2357f22cull}},
    {"bicubic", {0x52633ee3182054ecull, 0x6886cbf906b2ddfaull}},
    {"lanczos", {0x2305857f0c7f97e4ull, 0xba3f33053e0c8730ull}},
    {"corvane -s \"-de 0\"", {0x2eb533e276448edfull, 0xb2131cef345f2444ull}},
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
