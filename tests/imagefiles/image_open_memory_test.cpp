// An open counts everything it holds at once against the memory limit before it allocates: the reader's own
// whole-image buffer, the decoded image and the copies the caller's edits make of it. Each form is built here
// at a small size, opened, and what the open really held at its peak is measured; the least limit at which it
// opens must have counted all of that but the small buffers, and a byte below it the file is refused with the
// out-of-memory message before anything of the image's size is held.
#include "imagefiles/image_open_memory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>
#include <wx/log.h>
#include <zlib.h>

#include "foundation/base/memory_stream.h"
#include "foundation/base/raster.h"
#include "imagefiles/codecs/tiff_directory_values.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "imagefiles/read_stop.h"
#include "support/foundation/log_recorder.h"
#include "tests/imagefiles/codecs/gif_test_file.h"
#include "tests/imagefiles/codecs/hostile_files.h"
#include "tests/imagefiles/codecs/hostile_tiff_files.h"
#include "tests/imagefiles/codecs/jpeg_test_file.h"
#include "tests/imagefiles/codecs/tiff_test_file.h"
#include "tests/imagefiles/counted_heap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using hostile_files::TiffWithPrivateTags;

constexpr std::uint32_t kSide = 768;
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

// An 8-bit RGB TIFF of tiles (when tileWidth is set) or strips of tileLength rows, its planes apart when
// separate. Every chunk is the same stored bytes: the whole chunk for a file that decodes, a few bytes for one
// that only claims its size.
struct BandedTiff {
    std::uint32_t width, height, tileWidth, tileLength;
    bool separate;
    std::uint32_t storedBytes;

    std::uint32_t Chunks() const {
        const std::uint32_t across = tileWidth ? (width + tileWidth - 1) / tileWidth : 1;
        return across * ((height + tileLength - 1) / tileLength) * (separate ? 3 : 1);
    }
    // The chunks' offsets and byte counts as libtiff holds them once the file is open: 8 bytes an entry.
    std::uint64_t TagBytes() const { return 2 * 8 * std::uint64_t{Chunks()}; }

    Bytes Build() const {
        const std::vector<std::uint32_t> offsets(Chunks(), tiff_test::HandMadeTiff::kPixelOffset);
        const std::vector<std::uint32_t> counts(Chunks(), storedBytes);
        tiff_test::HandMadeTiff file;
        file.AddIfd();
        file.Long(TIFFTAG_IMAGEWIDTH, width).Long(TIFFTAG_IMAGELENGTH, height).Short(TIFFTAG_BITSPERSAMPLE, 8);
        file.Short(TIFFTAG_COMPRESSION, COMPRESSION_NONE).Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (!tileWidth)
            file.Longs(TIFFTAG_STRIPOFFSETS, offsets);
        file.Short(TIFFTAG_SAMPLESPERPIXEL, 3);
        if (!tileWidth)
            file.Long(TIFFTAG_ROWSPERSTRIP, tileLength).Longs(TIFFTAG_STRIPBYTECOUNTS, counts);
        file.Short(TIFFTAG_PLANARCONFIG, separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        if (tileWidth) {
            file.Long(TIFFTAG_TILEWIDTH, tileWidth).Long(TIFFTAG_TILELENGTH, tileLength);
            file.Longs(TIFFTAG_TILEOFFSETS, offsets).Longs(TIFFTAG_TILEBYTECOUNTS, counts);
        }
        return file.Build(Bytes(storedBytes, 7));
    }
};

// A 16 x 16 8-bit RGB BigTIFF of one strip with private tags whose values, count bytes each, all lie at its
// pixels.
Bytes BigTiffWithPrivateTags(std::uint32_t tags, std::uint32_t count) {
    constexpr std::uint32_t kStripBytes = 3 * 16 * 16;
    constexpr std::uint64_t kPixels = tiff_test::kBigTiffPixelOffset;
    std::vector<tiff_test::BigTiffEntry> entries{
        {TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, 16},         {TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, 16},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 1, 8},      {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, PHOTOMETRIC_RGB},
        {TIFFTAG_STRIPOFFSETS, TIFF_LONG8, 1, kPixels}, {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, 3},
        {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, 16},       {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG8, 1, kStripBytes},
    };
    for (std::uint32_t i = 0; i < tags; ++i)
        entries.push_back({static_cast<std::uint16_t>(60000 + i), TIFF_UNDEFINED, count, kPixels});
    return tiff_test::MakeBigTiff(entries, Bytes(std::max(kStripBytes, count), 7));
}

// An 8 x rows 1-bit TIFF of one row per strip whose strip offsets and byte counts are BYTEs sharing one run
// at its pixels: each strip is the 8 bytes from offset 8, the pixels themselves.
Bytes StripTablesOfBytes(std::uint32_t rows) {
    tiff_test::HandMadeTiff file;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, 8).Long(TIFFTAG_IMAGELENGTH, rows).Short(TIFFTAG_BITSPERSAMPLE, 1);
    file.Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK).BytesAtPixels(TIFFTAG_STRIPOFFSETS, rows, TIFF_BYTE);
    file.Short(TIFFTAG_SAMPLESPERPIXEL, 1).Long(TIFFTAG_ROWSPERSTRIP, 1);
    file.BytesAtPixels(TIFFTAG_STRIPBYTECOUNTS, rows, TIFF_BYTE);
    return file.Build(Bytes(rows, tiff_test::HandMadeTiff::kPixelOffset));
}

// A width x height 24-bit TGA stored bottom-up in run-length packets of at most 128 pixels, none reaching past
// its row.
Bytes RunLengthTga(std::uint32_t width, std::uint32_t height) {
    Bytes file{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLittleEndian(file, width, 2);
    PutLittleEndian(file, height, 2);
    file.insert(file.end(), {24, 0});
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t x = 0; x < width; x += 128) {
            const auto pixels = static_cast<std::uint8_t>(std::min<std::uint32_t>(width - x, 128));
            file.insert(file.end(), {static_cast<std::uint8_t>(0x80 | (pixels - 1)), 40, 80, 120});
        }
    return file;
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
    // A band of 16 rows that is half of the image, so that a band left uncounted cannot pass for a small buffer.
    constexpr std::uint32_t kTiledWidth = 16 * kSide;
    constexpr std::uint32_t kTiledHeight = 32;
    constexpr BandedTiff kTiled{kTiledWidth, kTiledHeight, 16, 16, false, 16 * 16 * 3};
    constexpr BandedTiff kPlanar{kSide, kSide, 0, kSide, true, kSide * kSide};
    // Rows so narrow that the index of where each starts in the file weighs as much as they do: at least its
    // offset in the file per row, and one for the end.
    constexpr std::uint32_t kTgaWidth = 8;
    constexpr std::uint32_t kTgaHeight = 32768;
    // Private tags whose values weigh more than what an open may leave uncounted, though less than its small
    // buffers: libtiff reads them with the header.
    constexpr std::uint32_t kTags = 3;
    constexpr std::uint32_t kTagBytes = 96 << 10;
    return {
        {"GIF (its colour indexes)", SquareGif(kSide), kSide, kSide, 3 * kPixels, kPixels},
        {"interlaced PNG (the decoded passes)", InterlacedPng(kSide), kSide, kSide, 3 * kPixels, 3 * kPixels},
        {"paletted TIFF (libtiff's RGBA image, its colour map)", PalettedTiff(kSide), kSide, kSide, 3 * kPixels,
         4 * kPixels + 3 * 256 * 2},
        {"RLE8 BMP (the decoded indexes)", RunLengthBmp(kSide), kSide, kSide, 3 * kPixels, kPixels},
        {"run-length TGA (its index of rows)", RunLengthTga(kTgaWidth, kTgaHeight), kTgaWidth, kTgaHeight,
         std::uint64_t{3} * kTgaWidth * kTgaHeight, std::uint64_t{8} * (kTgaHeight + 1)},
        {"truncated JPEG (rows only)", hostile_files::TruncatedJpegOfRows(kJpegRows), 16, kJpegRows, 16 * kJpegRows * 3,
         0},
        // A band of interleaved rows, one tile or strip, and the chunks' offsets and byte counts libtiff keeps.
        {"tiled TIFF (a band of 16 rows, a tile)", kTiled.Build(), kTiledWidth, kTiledHeight,
         std::uint64_t{3} * kTiledWidth * kTiledHeight, 16 * 3 * kTiledWidth + kTiled.storedBytes + kTiled.TagBytes()},
        {"planar TIFF (a band of all rows, a plane's strip)", kPlanar.Build(), kSide, kSide, 3 * kPixels,
         3 * kPixels + kPlanar.storedBytes + kPlanar.TagBytes()},
        {"TIFF with private tags (the values libtiff keeps)", TiffWithPrivateTags(kSide, kTags, kTagBytes), kSide,
         kSide, 3 * kPixels, std::uint64_t{kTags} * kTagBytes},
        // Luma of 96 x 96 blocks and chroma of 48 x 48, every coefficient kept until the last scan.
        {"progressive JPEG (its coefficients)",
         codec_test::EncodeWithLibjpeg(kSide, kSide, 3, true, Bytes(3 * kPixels, 90)), kSide, kSide, 3 * kPixels,
         (96 * 96 + 2 * 48 * 48) * 128},
    };
}

// What a reader may hold beside the counted buffers: a row, a chunk of the file, a library's tables.
std::uint64_t SmallBuffers(const Form& form) { return std::max<std::uint64_t>(form.imageBytes / 4, 256 << 10); }

// What an open may hold at its peak beyond what it counted: a row, a 64 KiB chunk of the file, zlib's window.
// Every counted buffer of the forms weighs more, so that one left uncounted shows.
constexpr std::uint64_t kUncountedBytes = 128 << 10;

struct Outcome {
    bool opened = false;
    unsigned polls = 0;  // how often the reader asked whether to stop
    std::int64_t held = 0;  // the most bytes held at once, the image and its edit copies included
    std::vector<std::string> errors;
};

Outcome OpenWith(Bytes file, const ImageOpenMemory& memory, std::uint32_t editCopies = 0) {
    Outcome outcome;
    const ReadStopScope count([&outcome] {
        ++outcome.polls;
        return false;
    });
    const LogRecorder log;
    // The readers' reports reach the log as the application has them do.
    SetImageErrorHandler([](const char* text) { wxLogError("%s", wxString::FromUTF8(text)); });
    const StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    {
        const HeapPeak peak;
        const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatNone, memory);
        outcome.opened = image.IsOk();
        // The caller's edits: each a copy of the image, made while it is held.
        std::vector<std::unique_ptr<Raster>> copies;
        for (std::uint32_t i = 0; outcome.opened && i < editCopies; ++i)
            copies.push_back(std::make_unique<Raster>(*image.GetRaster(), true));
        outcome.held = peak.Bytes();
    }
    SetImageErrorHandler({});
    outcome.errors = log.Messages();
    return outcome;
}

Outcome Open(Bytes file, std::uint32_t editCopies) {
    return OpenWith(std::move(file), ImageOpenMemory(kPixelFormatNone, editCopies), editCopies);
}

// The least memory limit at which the file opens with those edit copies, found by opening it; it opens at
// `opens`.
std::uint64_t LeastLimitThatOpens(const Bytes& file, std::uint32_t editCopies, std::uint64_t opens) {
    std::uint64_t refused = 0;
    while (opens - refused > 1) {
        const std::uint64_t middle = refused + (opens - refused) / 2;
        SetImageMemoryLimit(middle);
        (Open(file, editCopies).opened ? opens : refused) = middle;
    }
    return opens;
}

class ImageOpenMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterImageFormats(); }
    void TearDown() override {
        ImageFormatRegistry::UnregisterAll();
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
        SetLargestDirectoryValues(kDefaultLargestDirectoryValues);
    }
};

// An open before an edit's copy of its own size (a crop's): a 40 x 40 GIF is 4800 bytes of colour with 1600 of
// indexes while it is read, the truncated JPEG 19200 bytes with no buffer of its reader's. Each opens at the
// limit given and is refused a byte short.
TEST_F(ImageOpenMemoryTest, AnEditsCopyCountsWithTheOpen) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint64_t edit, limit;
    };
    const Bytes gif = SquareGif(40);
    const Bytes jpeg = hostile_files::TruncatedJpegOfRows(400);
    const Case cases[] = {
        {"GIF, copied whole", gif, 4800, 9600},
        {"GIF, a tenth copied (its indexes weigh more)", gif, 480, 6400},
        {"JPEG, a tenth copied", jpeg, 1920, 21120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageOpenMemory memory = ImageOpenMemory::WithEditCopy(kPixelFormatNone, c.edit);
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

// Format x edit: the least limit at which a file opens counts all that its open held at once (the image,
// the reader's own whole-image buffers, the edits' copies) but for a few small buffers (a row, a chunk of the
// file), and no more than that. A byte short, the open is refused before it has held anything of the image's
// size: the refusal comes before the work.
TEST_F(ImageOpenMemoryTest, TheWholeOpenIsCountedBeforeAnythingIsDecoded) {
    for (const Form& form : Forms()) {
        for (const std::uint32_t copies : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::string(form.name) + ", edit copies " + std::to_string(copies));
            SetImageMemoryLimit(kDefaultImageMemoryLimit);
            const Outcome unlimited = Open(form.file, copies);
            ASSERT_TRUE(unlimited.opened);
            const std::uint64_t smallBuffers = SmallBuffers(form);
            const auto held = static_cast<std::uint64_t>(unlimited.held);
            // Where the open is measured, the least limit lies below twice what it held.
            const std::uint64_t opens =
                HeapPeak::Counted() ? std::min(2 * held + 1, kDefaultImageMemoryLimit) : kDefaultImageMemoryLimit;
            const std::uint64_t least = LeastLimitThatOpens(form.file, copies, opens);
            if (HeapPeak::Counted()) {
                EXPECT_GE(held, form.imageBytes * (copies + 1));
                if (copies == 0) {
                    EXPECT_GE(held, form.imageBytes + form.readerBytes);
                }
                EXPECT_GE(least + kUncountedBytes, held);
                EXPECT_LE(least, held);
            }
            SetImageMemoryLimit(least);
            const Outcome fits = Open(form.file, copies);
            EXPECT_TRUE(fits.opened);
            EXPECT_TRUE(fits.errors.empty());
            SetImageMemoryLimit(least - 1);
            const Outcome over = Open(form.file, copies);
            EXPECT_FALSE(over.opened);
            EXPECT_EQ(over.errors.size(), 1u);
            const std::string error = over.errors.empty() ? std::string() : over.errors.front();
            const std::string size =
                ", " + std::to_string(form.width) + " x " + std::to_string(form.height) + " pixels)";
            EXPECT_EQ(error.rfind("Out of memory (allocating ", 0), 0u) << error;
            EXPECT_NE(error.find(size), std::string::npos) << error;
            EXPECT_LE(over.polls, fits.polls);
            if (HeapPeak::Counted()) {
                EXPECT_LT(static_cast<std::uint64_t>(over.held), smallBuffers);
            }
        }
    }
}

// A header read holds nothing of the image's size: it reads headers.
TEST_F(ImageOpenMemoryTest, AHeaderReadHoldsNothingOfTheImage) {
    for (Form& form : Forms()) {
        SCOPED_TRACE(form.name);
        const StreamPtr stream(NewMemoryStreamOn(form.file.data(), form.file.size()));
        const HeapPeak peak;
        ImageHeader header;
        EXPECT_TRUE(ImageFormatRegistry::ReadHeader(stream.get(), header));
        EXPECT_EQ(header.GetWidth(), form.width);
        if (HeapPeak::Counted()) {
            EXPECT_LT(static_cast<std::uint64_t>(peak.Bytes()), SmallBuffers(form));
        }
    }
}

// Memory the system does not give is told as the limit's refusals are: once, naming the image.
TEST_F(ImageOpenMemoryTest, MemoryTheSystemRefusesIsToldAsTheLimitsRefusalsAre) {
    if (!HeapPeak::Counted())
        GTEST_SKIP() << "the sanitizer keeps the allocator to itself";
    for (const Form& form : Forms()) {
        // An image smaller than a library's own tables cannot be the one allocation that fails.
        if (form.imageBytes < SmallBuffers(form))
            continue;
        SCOPED_TRACE(form.name);
        Outcome outcome;
        Bytes file = form.file;
        {
            const AllocationCeiling ceiling(form.imageBytes / 4);
            outcome = Open(std::move(file), 0);
        }
        EXPECT_FALSE(outcome.opened);
        ASSERT_EQ(outcome.errors.size(), 1u);
        const std::string size = ", " + std::to_string(form.width) + " x " + std::to_string(form.height) + " pixels)";
        EXPECT_EQ(outcome.errors.front().rfind("Out of memory (allocating ", 0), 0u) << outcome.errors.front();
        EXPECT_NE(outcome.errors.front().find(size), std::string::npos) << outcome.errors.front();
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

// TIFF files of a few bytes (or, for the tags and the strip tables, of their one shared run) that claim buffers
// beside the image: refused at once at a limit that the image alone fits, naming the image with those buffers (a
// band of rows, one tile or strip, the directory's values, the strip tables as libtiff widens them). The limit
// is low, so that a buffer left uncounted lets the open go on and fail here after a few megabytes, not
// gigabytes.
TEST_F(ImageOpenMemoryTest, TiffBuffersAreCountedWithTheImage) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t width, height;
        std::uint64_t bytes;
    };
    constexpr std::uint64_t kLimit = 4 << 20;
    constexpr std::uint32_t kSideOfAll = 1152;  // 3.8 MiB as 24-bit RGB: the image alone fits
    constexpr std::uint64_t kImage = std::uint64_t{3} * kSideOfAll * kSideOfAll;
    static_assert(kImage <= kLimit);
    constexpr BandedTiff kTallTiles{kSideOfAll, kSideOfAll, 16, kSideOfAll, false, 16};
    constexpr BandedTiff kOneTile{kSideOfAll, kSideOfAll, kSideOfAll, kSideOfAll, false, 16};
    constexpr BandedTiff kPlanes{kSideOfAll, kSideOfAll, 0, kSideOfAll, true, 16};
    constexpr std::uint32_t kHugeTileSide = 1200;  // 4.1 MiB as 24-bit RGB
    constexpr BandedTiff kHugeTile{16, 16, kHugeTileSide, kHugeTileSide, false, 16};
    constexpr std::uint32_t kTags = 40;
    constexpr std::uint32_t kTagBytes = 120000;  // 4.6 MiB together
    // 293 KiB of BYTEs that libtiff holds as two tables of 8 bytes an entry, one of them widened from the run.
    constexpr std::uint32_t kStrips = 300000;
    const Case cases[] = {
        {"tiles 16 wide and as tall as the image", kTallTiles.Build(), kSideOfAll, kSideOfAll,
         2 * kImage + 16 * 3 * kSideOfAll + kTallTiles.TagBytes()},
        {"one tile of the whole image", kOneTile.Build(), kSideOfAll, kSideOfAll, 3 * kImage + kOneTile.TagBytes()},
        {"separate planes of one strip each", kPlanes.Build(), kSideOfAll, kSideOfAll,
         2 * kImage + kImage / 3 + kPlanes.TagBytes()},
        {"a 16 x 16 image in a 1200 x 1200 tile", kHugeTile.Build(), 16, 16,
         2 * 768 + std::uint64_t{3} * kHugeTileSide * kHugeTileSide + kHugeTile.TagBytes()},
        {"40 private tags sharing one value", TiffWithPrivateTags(16, kTags, kTagBytes), 16, 16,
         std::uint64_t{kTags} * kTagBytes},
        {"strip tables of BYTEs sharing one run", StripTablesOfBytes(kStrips), 8, kStrips,
         std::uint64_t{2 * 8 + 1} * kStrips},
    };
    SetImageMemoryLimit(kLimit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Open(c.file, 0);
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.errors.size(), 1u);
        const std::string error = outcome.errors.empty() ? std::string() : outcome.errors.front();
        EXPECT_EQ(error, OutOfMemoryMessageFor(c.bytes, c.width, c.height).c_str());
        EXPECT_LE(outcome.polls, 10u);
    }
}

// libtiff reads every value of a TIFF's directory as it opens the file, before the image is known. A directory
// holding more than any image file needs is refused as such, classic or BigTIFF, whatever the memory limit; one
// whose values do not fit the limit is refused before libtiff reads them, naming them. The bound is set small
// here, so that a file it lets pass is read in milliseconds.
TEST_F(ImageOpenMemoryTest, TiffDirectoryValuesAreBoundedBeforeLibtiffReadsThem) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint64_t bound, limit;
        std::string error;  // none when the file opens
    };
    constexpr std::uint32_t kTagBytes = 120000;
    constexpr std::uint64_t kMiB = 1 << 20;
    const Bytes tagsOf31MiB = TiffWithPrivateTags(16, 31, kMiB);
    const std::string tooMuch = "The file's tags hold more data than any image needs";
    const Case cases[] = {
        {"40 tags of 120 KB over a bound of 4 MiB", TiffWithPrivateTags(16, 40, kTagBytes), 4 * kMiB,
         kDefaultImageMemoryLimit, tooMuch},
        {"a BigTIFF of 40 tags of 120 KB over a bound of 4 MiB", BigTiffWithPrivateTags(40, kTagBytes), 4 * kMiB,
         kDefaultImageMemoryLimit, tooMuch},
        {"31 MiB of tags under 16 MiB", tagsOf31MiB, kDefaultLargestDirectoryValues, 16 * kMiB,
         OutOfMemoryMessageFor(31 * kMiB, 16, 16).c_str()},
        {"31 MiB of tags under 64 MiB", tagsOf31MiB, kDefaultLargestDirectoryValues, 64 * kMiB, ""},
        {"a BigTIFF of 31 MiB of tags under 16 MiB", BigTiffWithPrivateTags(31, kMiB), kDefaultLargestDirectoryValues,
         16 * kMiB, OutOfMemoryMessageFor(31 * kMiB, 16, 16).c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLargestDirectoryValues(c.bound);
        SetImageMemoryLimit(c.limit);
        const Outcome outcome = OpenWith(c.file, ImageOpenMemory());
        EXPECT_EQ(outcome.opened, c.error.empty());
        EXPECT_EQ(outcome.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        if (HeapPeak::Counted() && !outcome.opened) {
            EXPECT_LT(outcome.held, std::int64_t{kMiB}) << "refused before libtiff read the values";
        }
    }
}

}  // namespace
