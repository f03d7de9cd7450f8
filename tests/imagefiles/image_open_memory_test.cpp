// An open counts everything it holds at once against the memory limit before it allocates: the reader's own
// whole-image buffer, the decoded image and the copies the caller's edits make of it. Each form is built here
// at a small size and the limit set around what its open needs: at it the file opens, a byte short it is
// refused with the out-of-memory message before a pixel is decoded.
#include "imagefiles/image_open_memory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>
#include <wx/log.h>
#include <zlib.h>

#include "foundation/base/memory_stream.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"
#include "support/imagefiles/error_log_recorder.h"
#include "tests/imagefiles/codecs/gif_test_file.h"
#include "tests/imagefiles/codecs/hostile_files.h"
#include "tests/imagefiles/codecs/tiff_test_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSide = 40;
constexpr std::uint64_t kPixels = std::uint64_t{kSide} * kSide;

void PutBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGB PNG of width x height stored interlaced, whose image data inflates to the given rows.
Bytes InterlacedPng(std::uint32_t width, std::uint32_t height, const Bytes& rows) {
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    Bytes header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 1});
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutPngChunk(file, "IHDR", header);
    PutPngChunk(file, "IDAT", packed);
    PutPngChunk(file, "IEND", {});
    return file;
}

// A black side x side interlaced PNG: each of the seven passes' rows, a filter byte and zeros.
Bytes InterlacedPng(std::uint32_t side) {
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::size_t bytes = 0;
    for (const Pass& pass : kPasses) {
        const std::uint32_t columns = side > pass.x0 ? (side - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const std::uint32_t lines = side > pass.y0 ? (side - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (columns > 0)
            bytes += std::size_t{lines} * (1 + 3 * columns);
    }
    return InterlacedPng(side, side, Bytes(bytes));
}

// The 16-pixel-wide truncated JPEG made width pixels wide as well.
Bytes WideTruncatedJpeg(std::uint16_t width, std::uint16_t height) {
    Bytes file = hostile_files::TruncatedJpegOfRows(height);
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            file.at(i + 7) = static_cast<std::uint8_t>(width >> 8);
            file.at(i + 8) = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return file;
}

// A side x side 8-bit RLE8 BMP of colours (not a grey ramp) whose data ends at once: every pixel is entry 0.
Bytes RunLengthBmp(std::uint32_t side) {
    constexpr std::uint32_t kInfoEnd = 14 + 40;
    constexpr std::uint32_t kDataOffset = kInfoEnd + 256 * 4;
    const Bytes data{0, 1};
    Bytes file{'B', 'M'};
    PutLittleEndian(file, kDataOffset + static_cast<std::uint32_t>(data.size()), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, kDataOffset, 4);
    for (const std::uint32_t field : {40u, side, side})
        PutLittleEndian(file, field, 4);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 8, 2);
    for (const std::uint32_t field : {1u, static_cast<std::uint32_t>(data.size()), 2835u, 2835u, 256u, 0u})
        PutLittleEndian(file, field, 4);
    for (std::uint32_t i = 0; i < 256; ++i)
        file.insert(file.end(), {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i), 0});
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// A side x side paletted TIFF, which is read whole through libtiff's RGBA image.
Bytes PalettedTiff(std::uint32_t side) {
    std::vector<std::uint16_t> map(3 * 256);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint16_t>(i * 85);
    const tiff_test::TiffRecipe recipe{
        .width = side, .height = side, .photometric = PHOTOMETRIC_PALETTE, .tags = [&map](TIFF* tiff) {
            TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
        }};
    return tiff_test::MakeTiff(recipe, Bytes(std::size_t{side} * side, 7));
}

Bytes SquareGif(std::uint32_t side) {
    const auto size = static_cast<std::uint16_t>(side);
    return gif_test::GifBuilder()
        .Screen(size, size, gif_test::ColourTable(4))
        .Image(size, size, Bytes(std::size_t{side} * side, 1), 2)
        .Trailer()
        .Get();
}

struct Form {
    const char* name;
    Bytes file;
    std::uint32_t width, height;
    std::uint64_t imageBytes;  // the image as a load gives it (24-bit RGB for all of these)
    std::uint64_t readerBytes;  // the whole-image buffer the reader keeps beside it
};

std::vector<Form> Forms() {
    constexpr std::uint32_t kJpegRows = 400;
    return {
        {"GIF (its colour indexes)", SquareGif(kSide), kSide, kSide, 3 * kPixels, kPixels},
        {"interlaced PNG (the decoded passes)", InterlacedPng(kSide), kSide, kSide, 3 * kPixels, 3 * kPixels},
        {"paletted TIFF (libtiff's RGBA image)", PalettedTiff(kSide), kSide, kSide, 3 * kPixels, 4 * kPixels},
        {"RLE8 BMP (the decoded indexes)", RunLengthBmp(kSide), kSide, kSide, 3 * kPixels, kPixels},
        {"truncated JPEG (rows only)", hostile_files::TruncatedJpegOfRows(kJpegRows), 16, kJpegRows, 16 * kJpegRows * 3,
         0},
    };
}

struct Outcome {
    bool opened = false;
    unsigned polls = 0;  // how often the reader asked whether to stop
    std::vector<std::string> errors;
};

Outcome OpenWith(Bytes file, const ImageOpenMemory& memory) {
    Outcome outcome;
    const ReadStopScope count([&outcome] {
        ++outcome.polls;
        return false;
    });
    const ErrorLogRecorder log;
    // The readers' reports reach the log as the application has them do.
    SetImageErrorHandler([](const char* text) { wxLogError("%s", wxString::FromUTF8(text)); });
    const StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    outcome.opened = LoadImageFile(stream.get(), kPixelFormatNone, memory).IsOk();
    SetImageErrorHandler({});
    outcome.errors = log.Messages();
    return outcome;
}

Outcome Open(Bytes file, std::uint32_t editCopies) {
    return OpenWith(std::move(file), ImageOpenMemory(kPixelFormatNone, editCopies));
}

class ImageOpenMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterImageFormats(); }
    void TearDown() override {
        ImageFormatRegistry::UnregisterAll();
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
    }
};

// An open beside images its caller keeps (a document's, while a save reads the file again) and before an
// edit's copy of its own size (a crop's): a 40 x 40 GIF is 4800 bytes of colour with 1600 of indexes while
// it is read, the truncated JPEG 19200 bytes with no buffer of its reader's. Each opens at the limit given and
// is refused a byte short.
TEST_F(ImageOpenMemoryTest, ImagesHeldBesideAndAnEditsCopyCountWithTheOpen) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint64_t held, edit, limit;
    };
    const Bytes gif = SquareGif(kSide);
    const Bytes jpeg = hostile_files::TruncatedJpegOfRows(400);
    const Case cases[] = {
        {"GIF beside 1000 bytes", gif, 1000, 0, 7400},
        {"GIF beside 1000 bytes, copied whole", gif, 1000, 4800, 10600},
        {"GIF, a tenth copied (its indexes weigh more)", gif, 0, 480, 6400},
        {"JPEG, a tenth copied", jpeg, 0, 1920, 21120},
        {"JPEG beside 5000 bytes, a tenth copied", jpeg, 5000, 1920, 26120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageOpenMemory memory(kPixelFormatNone, c.held, c.edit);
        SetImageMemoryLimit(c.limit);
        const Outcome fits = OpenWith(c.file, memory);
        EXPECT_TRUE(fits.opened);
        EXPECT_TRUE(fits.errors.empty());
        SetImageMemoryLimit(c.limit - 1);
        const Outcome over = OpenWith(c.file, memory);
        EXPECT_FALSE(over.opened);
        ASSERT_EQ(over.errors.size(), 1u);
        EXPECT_EQ(over.errors.front().rfind("Out of memory (allocating ", 0), 0u) << over.errors.front();
    }
}

// Claimed size x format x edit: the image counts with the reader's own buffer while it reads, and with its
// copies after the reader is done; a file that needs one byte more than the limit is refused before its
// pixels are decoded (fewer polls than its open).
TEST_F(ImageOpenMemoryTest, TheWholeOpenIsCountedBeforeAnythingIsDecoded) {
    for (const Form& form : Forms()) {
        for (const std::uint32_t copies : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::string(form.name) + ", edit copies " + std::to_string(copies));
            const std::uint64_t needed = std::max(form.imageBytes + form.readerBytes, form.imageBytes * (copies + 1));
            SetImageMemoryLimit(needed);
            const Outcome fits = Open(form.file, copies);
            EXPECT_TRUE(fits.opened);
            EXPECT_TRUE(fits.errors.empty());
            SetImageMemoryLimit(needed - 1);
            const Outcome over = Open(form.file, copies);
            EXPECT_FALSE(over.opened);
            EXPECT_EQ(over.errors.size(), 1u);
            const std::string error = over.errors.empty() ? std::string() : over.errors.front();
            const std::string size =
                ", " + std::to_string(form.width) + " x " + std::to_string(form.height) + " pixels)";
            EXPECT_EQ(error.rfind("Out of memory (allocating ", 0), 0u) << error;
            EXPECT_NE(error.find(size), std::string::npos) << error;
            EXPECT_LE(over.polls, fits.polls);
        }
    }
}

// Files of a few bytes that claim the largest images their headers allow: at the default limit they are
// refused at once, before the reader decodes anything.
TEST_F(ImageOpenMemoryTest, HugeClaimsAreRefusedAtOnceAtTheDefaultLimit) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t copies;
    };
    constexpr std::uint16_t kGifSide = 37000;  // 3.8 GiB as 24-bit RGB, and 1.3 GiB of indexes beside it
    constexpr std::uint16_t kJpegSide = 30000;  // 2.5 GiB as 24-bit RGB
    const Bytes clearAndEnd{1, 0x2C, 0};
    const Case cases[] = {
        {"GIF frame of 37000 x 37000",
         gif_test::GifBuilder()
             .Screen(kGifSide, kGifSide)
             .ImageBlock(kGifSide, kGifSide, false, {}, 2, clearAndEnd)
             .Trailer()
             .Get(),
         0},
        {"interlaced PNG of 37000 x 37000", InterlacedPng(kGifSide, kGifSide, Bytes(64)), 0},
        {"truncated JPEG of 30000 x 30000, turned half", WideTruncatedJpeg(kJpegSide, kJpegSide), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Open(c.file, c.copies);
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.errors.size(), 1u);
        const std::string error = outcome.errors.empty() ? std::string() : outcome.errors.front();
        EXPECT_EQ(error.rfind("Out of memory (allocating ", 0), 0u) << error;
        EXPECT_LE(outcome.polls, 10u);
    }
}

}  // namespace
