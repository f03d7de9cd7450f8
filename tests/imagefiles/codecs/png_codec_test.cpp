// The PNG reader and writer on hand-made files: the sample layouts of each pixel format, the resolution and
// profile chunks, the refusal of what is not a PNG or too large to decode, and saves that do not arrive.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <span>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/png_format.h"
#include "imagefiles/codecs/png_image_data_writer.h"
#include "imagefiles/codecs/png_library.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_reader.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/damaged_files.h"
#include "tests/imagefiles/codecs/library_codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"
#include "tests/imagefiles/counted_heap.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using namespace codec_test;

const auto kPng = CreatePngFormat();

// A 1-pixel RGB file with the given chunks.
std::vector<std::uint8_t> OnePixelRgb(const std::vector<PngChunkToWrite>& chunks = {}) {
    return MakePng(1, 1, 8, PNG_COLOR_TYPE_RGB, {{10, 20, 30}}, chunks);
}

PngChunkToWrite Phys(std::uint32_t x, std::uint32_t y, std::uint8_t unit) {
    return {"pHYs",
            {static_cast<std::uint8_t>(x >> 24), static_cast<std::uint8_t>(x >> 16), static_cast<std::uint8_t>(x >> 8),
             static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y >> 24), static_cast<std::uint8_t>(y >> 16),
             static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y), unit}};
}

std::optional<ImageHeader> HeaderOf(std::vector<std::uint8_t> file) { return HeaderOnly(*kPng, std::move(file)); }

// An image of the given type and size filled with varied pixels (the unused bits after the last packed
// pixel of a row stay 0: they are no pixels).
struct TestImage {
    TestImage(PixelFormat type, std::uint32_t width, std::uint32_t height) {
        header.Set(width, height, type, 96, 96);
        const std::size_t rowBytes = header.GetBytesPerRow();
        pixels.resize(rowBytes * height);
        std::mt19937 random(type);
        for (std::uint8_t& byte : pixels)
            byte = static_cast<std::uint8_t>(random());
        const std::uint32_t usedBits = (width * PixelFormatBits(type)) % 8;
        for (std::uint32_t y = 0; usedBits != 0 && y < height; ++y)
            pixels[(y + 1) * rowBytes - 1] &= static_cast<std::uint8_t>((1u << usedBits) - 1);
    }

    ImageHeader header;
    std::vector<std::uint8_t> pixels;
};

TEST(PngReader, DeliversEachColourTypeInTheStoredFormOfItsPixelFormat) {
    {
        SCOPED_TRACE("palette: blue, green, red bytes, transparency dropped");
        const auto file =
            MakePng(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{0, 1}}, {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tRNS", {0}}});
        const auto image = Decode(*kPng, file);
        ASSERT_TRUE(image.has_value()) << GetLastImageMessage().c_str();
        EXPECT_EQ(image->pixelType, kPixelFormatRGB24);
        EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
    }
    {
        SCOPED_TRACE("16-bit RGB: native words blue, green, red");
        const auto image = Decode(*kPng, MakePng(1, 1, 16, PNG_COLOR_TYPE_RGB, {{1, 2, 3, 4, 5, 6}}));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelType, kPixelFormatRGB48);
        std::uint16_t words[3];
        std::memcpy(words, image->pixels.data(), sizeof words);
        EXPECT_EQ(words[0], 0x0506);
        EXPECT_EQ(words[1], 0x0304);
        EXPECT_EQ(words[2], 0x0102);
    }
    {
        SCOPED_TRACE("8-bit RGBA: one native ARGB value");
        const auto image = Decode(*kPng, MakePng(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}}));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelType, kPixelFormatARGB32);
        EXPECT_EQ(image->Value(0, 0), 0x04010203u);
    }
    {
        SCOPED_TRACE("2-bit grey: the leftmost pixel in the low bits");
        const auto image = Decode(*kPng, MakePng(4, 1, 2, PNG_COLOR_TYPE_GRAY, {{0x1B}}));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelType, kPixelFormatGrey2);
        EXPECT_EQ(image->pixels, std::vector<std::uint8_t>{0xE4});
    }
    {
        SCOPED_TRACE("16-bit grey with alpha: native grey, alpha dropped");
        const auto image = Decode(*kPng, MakePng(1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, {{0x12, 0x34, 0, 0}}));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelType, kPixelFormatGrey16);
        EXPECT_EQ(image->Value(0, 0), 0x1234u);
    }
}

TEST(PngReader, ReadsTheResolutionFromPhysInDotsPerInch) {
    struct Case {
        const char* name;
        std::vector<PngChunkToWrite> chunks;
        double x, y;
    };
    const Case cases[] = {
        {"no pHYs", {}, 96, 96},
        {"3780 per metre", {Phys(3780, 3780, 1)}, 96, 96},
        {"2835 x 11811 per metre", {Phys(2835, 11811, 1)}, 72, 300},
        {"x missing", {Phys(0, 11811, 1)}, 300, 300},
        {"both missing", {Phys(0, 0, 1)}, 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = HeaderOf(OnePixelRgb(c.chunks));
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->GetXResolution(), c.x);
        EXPECT_EQ(header->GetYResolution(), c.y);
    }
}

// An iCCP chunk: the name, the compression method and the profile deflated.
PngChunkToWrite IccChunk(const std::vector<std::uint8_t>& profile) {
    const std::string name = "profile";
    uLongf packedSize = compressBound(static_cast<uLong>(profile.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, profile.data(), static_cast<uLong>(profile.size()), 9);
    std::vector<std::uint8_t> data(name.begin(), name.end());
    data.insert(data.end(), {0, 0});
    data.insert(data.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return {"iCCP", data};
}

// A file holds one profile; the reader takes the first iCCP chunk's and inflates no other, so that a file of
// many chunks, each inflating to megabytes, costs no more than their reading. A profile that states more bytes
// than the bound is not inflated at all; one of the wrong colour space, or damaged, is left out. libpng's rules
// hold otherwise: a profile after the palette is out of place, and a stream that ends without its checksum
// after the whole profile still gives it.
TEST(PngReader, TakesTheProfileOfTheFirstIccChunkAndInflatesNoOther) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::uint8_t> profile;  // what the header carries; empty for none
    };
    const auto first = MakeIccProfile("RGB ", 1000);
    const auto second = MakeIccProfile("RGB ", 2000);
    const auto overBound = MakeIccProfile("RGB ", kLargestPngChunk + 4);
    const PngChunkToWrite overBoundChunk = IccChunk(overBound);
    PngChunkToWrite damaged = IccChunk(first);
    damaged.data.resize(damaged.data.size() / 2);
    const auto grey = MakeIccProfile("GRAY", 400);
    PngChunkToWrite withoutChecksum = IccChunk(grey);
    withoutChecksum.data.resize(withoutChecksum.data.size() - 4);
    const auto large = MakeIccProfile("RGB ", std::size_t{15} << 20);
    const std::vector<PngChunkToWrite> manyLarge(40, IccChunk(large));
    const PngChunkToWrite palette{"PLTE", {10, 20, 30}};
    const auto paletteImage = [](const std::vector<PngChunkToWrite>& chunks) {
        return MakePng(1, 1, 8, PNG_COLOR_TYPE_PALETTE, {{0}}, chunks);
    };
    const Case cases[] = {
        {"one profile", OnePixelRgb({IccChunk(first)}), first},
        {"a second profile after it", OnePixelRgb({IccChunk(first), IccChunk(second)}), first},
        {"many profiles past the bound after it",
         OnePixelRgb({IccChunk(first), overBoundChunk, overBoundChunk, overBoundChunk}), first},
        {"many large profiles within the bound", OnePixelRgb(manyLarge), large},
        {"the first past the bound", OnePixelRgb({overBoundChunk, IccChunk(first)}), {}},
        {"a grey profile on RGB pixels", OnePixelRgb({IccChunk(MakeIccProfile("GRAY", 1000)), IccChunk(first)}), {}},
        {"a damaged stream", OnePixelRgb({damaged, IccChunk(first)}), {}},
        {"a stream without its checksum", MakePng(1, 1, 8, PNG_COLOR_TYPE_GRAY, {{10}}, {withoutChecksum}), grey},
        {"a profile before the palette", paletteImage({IccChunk(first), palette}), first},
        {"a profile after the palette", paletteImage({palette, IccChunk(first)}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<std::optional<ImageHeader>()> reads[] = {[&] { return HeaderOf(c.file); },
                                                                     [&] { return OpenedHeader(*kPng, c.file); }};
        for (const auto& read : reads) {
            const HeapPeak heap;
            const auto header = read();
            ASSERT_TRUE(header.has_value());
            ASSERT_EQ(header->GetIccSize(), c.profile.size());
            EXPECT_TRUE(std::equal(c.profile.begin(), c.profile.end(), header->GetIccData()));
            // The file's copy and the profile's few copies (inflated, in the reader's header, in the header
            // handed back), with room to spare: inflating the other 39 large profiles would take 585 MiB more,
            // and one past the bound 16 MiB.
            if (HeapPeak::Counted()) {
                const std::size_t bound = 2 * c.file.size() + 6 * c.profile.size() + (1 << 20);
                EXPECT_LT(heap.AllocatedBytes(), static_cast<std::int64_t>(bound)) << "only the first is inflated";
            }
        }
    }
}

// The caller's row may hold anything (a reused buffer, the pages of rows given back): each decoded row is
// the file's row alone, down to the unused bits after its last packed pixel.
TEST(PngReader, DecodesEachRowWhateverTheRowHeldBefore) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"1-bit grey, 3 wide", MakePng(3, 2, 1, PNG_COLOR_TYPE_GRAY, {{0xA0}, {0x40}})},
        {"8-bit RGB", MakePng(2, 2, 8, PNG_COLOR_TYPE_RGB, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = Decode(*kPng, c.file);
        ASSERT_TRUE(expected.has_value());
        std::vector<std::uint8_t> file = c.file;
        StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
        std::unique_ptr<ImageReader> reader = kPng->CreateReaderFor(stream.get());
        ASSERT_TRUE(reader->Begin());
        const ImageHeader& header = *reader->GetHeader();
        std::vector<std::uint8_t> row(header.GetBytesPerRow());
        ImageLine line(header.GetWidth(), header.GetPixelType(), row.data(), header.GetPalette());
        std::vector<std::uint8_t> pixels;
        for (std::uint32_t y = 0; y < header.GetHeight(); ++y) {
            std::fill(row.begin(), row.end(), std::uint8_t{0xFF});
            ASSERT_TRUE(reader->ReadRow(line));
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
        DeleteImageReader(reader);
        EXPECT_EQ(pixels, expected->pixels);
    }
}

// A file that libpng refuses says why in libpng's own words, the only reason there is; the caller names the
// file after them.
TEST(PngReader, AFileLibpngRefusesIsRefusedWithItsReason) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    } cases[] = {
        {"a row of filter 5", damaged_files::PngWithRowFilter(5), "bad adaptive filter value"},
        {"two palettes", damaged_files::PngWithTwoPalettes(), "PLTE: duplicate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(*kPng, c.file), c.reason) << c.name;
}

TEST(PngReader, RefusesWhatIsNotAPngWithUnknownHeaderAndSilentlyWhenProbing) {
    std::vector<std::uint8_t> notPng{'N', 'O', 'T', ' ', 'P', 'N', 'G', '!'};
    ReportImageMessage(kImageReportNote, "");
    EXPECT_FALSE(HeaderOf(notPng).has_value());
    EXPECT_EQ(GetLastImageMessage(), "Unknown header");

    ReportImageMessage(kImageReportNote, "");
    StreamPtr stream(NewMemoryStreamOn(notPng.data(), notPng.size()));
    auto reader = kPng->CreateReaderFor(stream.get());
    EXPECT_FALSE(reader->Probe());
    EXPECT_EQ(std::string(GetLastImageMessage().c_str()), "");
    EXPECT_EQ(stream->Tell(), 0u);
}

TEST(PngReader, RefusesAnImageTooLargeForMemoryBeforeDecodingIt) {
    // 60000 x 60000 RGBA pixels from a file of a few dozen bytes.
    const auto file = MakePng(60000, 60000, 8, PNG_COLOR_TYPE_RGB_ALPHA, {{1, 2, 3, 4}});
    const auto header = HeaderOf(file);
    ASSERT_TRUE(header.has_value()) << "a header-only read decodes nothing";
    EXPECT_EQ(header->GetWidth(), 60000u);
    EXPECT_EQ(RefusalOf(*kPng, file), OutOfMemoryMessage(60000, 60000, kPixelFormatARGB32).c_str());
}

// libpng's warnings are its own English about damage it worked around: none reaches the user, and a damaged
// ancillary chunk is skipped without a word. A damaged critical one refuses the file with libpng's reason
// ("IHDR: CRC error"); a file that ends early is refused with the program's own "File truncated".
TEST(PngReader, PassesOnTheLibrarysErrorsButNotItsWarnings) {
    std::vector<std::string> warnings;
    SetImageWarningHandler([&warnings](const char* text) { warnings.emplace_back(text); });
    const auto damagedText = MakePng(1, 1, 8, PNG_COLOR_TYPE_RGB, {{10, 20, 30}}, {{"tEXt", {'a', 0, 'b'}}}, "tEXt");
    EXPECT_TRUE(Decode(*kPng, damagedText).has_value());
    SetImageWarningHandler({});
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    const auto damagedHeader = MakePng(1, 1, 8, PNG_COLOR_TYPE_RGB, {{10, 20, 30}}, {}, "IHDR");
    EXPECT_EQ(RefusalOf(*kPng, damagedHeader), "IHDR: CRC error");
    const auto truncated = std::vector<std::uint8_t>(damagedText.begin(), damagedText.end() - 20);
    EXPECT_EQ(RefusalOf(*kPng, truncated), "File truncated");
}

// Inputs the fuzzer found, each named after what it showed; they must be refused quickly and cleanly, saying
// why (libpng's words where the damage is libpng's to find).
TEST(PngReader, RefusesTheFuzzersFindings) {
    const std::filesystem::path folder =
        std::filesystem::path(ORVALE_SOURCE_DIR) / "tests/imagefiles/codecs/png_regressions";
    std::size_t count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(item.path().filename().string());
        const std::string refusal = RefusalOf(*kPng, ReadFile(item.path()));
        EXPECT_NE(refusal, "(opened)");
        EXPECT_NE(refusal, "");
        ++count;
    }
    EXPECT_GT(count, 0u);
}

TEST(PngReader, SurvivesEveryDamagedFormOfAFile) {
    const auto file = MakePng(3, 2, 8, PNG_COLOR_TYPE_PALETTE, {{0, 1, 2}, {2, 1, 0}},
                              {{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"tRNS", {0, 128}}, Phys(2835, 2835, 1)});
    OpenEveryDamagedForm(*kPng, file);
}

struct WrittenType {
    const char* name;
    PixelFormat pixelType;
};

const WrittenType kWrittenTypes[] = {
    {"Grey1", kPixelFormatGrey1},   {"Grey2", kPixelFormatGrey2},   {"Grey4", kPixelFormatGrey4},
    {"Grey8", kPixelFormatGrey8},   {"Grey16", kPixelFormatGrey16}, {"Bgr24", kPixelFormatBGR24},
    {"Rgb24", kPixelFormatRGB24},   {"Argb32", kPixelFormatARGB32}, {"Rgb48", kPixelFormatRGB48},
    {"Argb64", kPixelFormatARGB64},
};

class PngWriterRoundTrip : public testing::TestWithParam<WrittenType> {
protected:
    TestImage m_image{GetParam().pixelType, 7, 5};
};

TEST_P(PngWriterRoundTrip, ReadsBackExactlyAndPillowReadsTheSamePixels) {
    const auto file = Encode(*kPng, m_image.header, m_image.pixels);
    const auto decoded = Decode(*kPng, file, m_image.header.GetPixelType());
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixels, m_image.pixels);
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto references = DecodePngsWithPillow(std::vector<std::vector<std::uint8_t>>{file});
    ASSERT_TRUE(references[0].has_value());
    const auto own = Decode(*kPng, file);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(FirstDifferenceFromPillow(*own, *references[0]), "");
}

INSTANTIATE_TEST_SUITE_P(EveryStoredType, PngWriterRoundTrip, testing::ValuesIn(kWrittenTypes),
                         [](const testing::TestParamInfo<WrittenType>& param) { return param.param.name; });

TEST(PngWriter, StoresSamplesInPngOrder) {
    ImageHeader header;
    header.Set(1, 1, kPixelFormatARGB32, 96, 96);
    const std::uint32_t argb = 0x04010203;
    std::vector<std::uint8_t> pixel(4);
    std::memcpy(pixel.data(), &argb, 4);
    const auto file = Encode(*kPng, header, pixel);
    // A one-pixel row is the same under every filter.
    const auto data = PngImageData(file);
    ASSERT_EQ(data.size(), 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin() + 1, data.end()), (std::vector<std::uint8_t>{1, 2, 3, 4}));

    header.Set(1, 1, kPixelFormatRGB48, 96, 96);
    const std::uint16_t words[3] = {0x0506, 0x0304, 0x0102};  // blue, green, red
    std::vector<std::uint8_t> pixel48(6);
    std::memcpy(pixel48.data(), words, 6);
    const auto data48 = PngImageData(Encode(*kPng, header, pixel48));
    ASSERT_EQ(data48.size(), 7u);
    EXPECT_EQ(std::vector<std::uint8_t>(data48.begin() + 1, data48.end()),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

// The file plain libpng writes when it chooses every row's filter itself, with the writer's compression and
// chunks (96 dpi headers only).
std::vector<std::uint8_t> WrittenByLibpng(const ImageHeader& header, const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, std::size_t length) {
            auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out.insert(out.end(), data, data + length);
        },
        nullptr);
    const PngWriteLayout layout = *PngWriteLayoutOf(header.GetPixelType());
    png_set_IHDR(png, info, header.GetWidth(), header.GetHeight(), layout.bitDepth, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    constexpr png_uint_32 kPixelsPerMetreAt96Dpi = 3780;
    png_set_pHYs(png, info, kPixelsPerMetreAt96Dpi, kPixelsPerMetreAt96Dpi, PNG_RESOLUTION_METER);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    SetPngSampleOrder(png, header.GetPixelType());
    const std::size_t rowBytes = header.GetWidth() * std::size_t{PixelFormatBits(header.GetPixelType()) / 8};
    for (std::uint32_t y = 0; y < header.GetHeight(); ++y)
        png_write_row(png, pixels.data() + rowBytes * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// The 32-bit big-endian number at a byte of the file, as PNG stores its lengths and CRCs.
std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& file, std::size_t at) {
    return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 | std::uint32_t{file[at + 2]} << 8 |
           file[at + 3];
}

// The file with the last byte of its image data changed (the end of zlib's sum of the inflated bytes), and
// the chunk's CRC made to match it again unless asked to stay as it was.
std::vector<std::uint8_t> WithImageDataSumChanged(std::vector<std::uint8_t> file, bool fixCrc) {
    std::size_t lastImageData = 0;
    for (std::size_t at = 8; at + 12 <= file.size(); at += 12 + BigEndianAt(file, at))
        if (std::memcmp(file.data() + at + 4, "IDAT", 4) == 0)
            lastImageData = at;
    const std::uint32_t length = BigEndianAt(file, lastImageData);
    const std::size_t end = lastImageData + 8 + length;
    file[end - 1] ^= 0xFF;
    const auto crc = static_cast<std::uint32_t>(crc32(0, file.data() + lastImageData + 4, length + 4));
    for (int i = 0; fixCrc && i < 4; ++i)
        file[end + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return file;
}

// The image data is checked by its chunks' CRCs, over the bytes as stored: a damaged byte refuses the file. The
// sum zlib keeps of the inflated bytes is not computed (it takes a fifth of a large image's decoding): a file
// whose writer stored a wrong one, its CRCs right, gives its pixels, as other programs read it.
TEST(PngReader, ChecksTheImageDataByItsChunksCrcs) {
    const TestImage image(kPixelFormatRGB24, 37, 11);
    const std::vector<std::uint8_t> file = WrittenByLibpng(image.header, image.pixels);
    const auto wrongSum = Decode(*kPng, WithImageDataSumChanged(file, true));
    ASSERT_TRUE(wrongSum.has_value());
    EXPECT_EQ(wrongSum->pixels, Decode(*kPng, file)->pixels);
    EXPECT_EQ(RefusalOf(*kPng, WithImageDataSumChanged(file, false)), "IDAT: CRC error");
}

// The rows as libpng filters them when it chooses every row's filter itself.
std::vector<std::uint8_t> FilteredByLibpng(const ImageHeader& header, const std::vector<std::uint8_t>& pixels) {
    return PngImageData(WrittenByLibpng(header, pixels));
}

// Rows that different filters win, ties among them: flat, stepped, smooth, noisy and mixed rows.
std::vector<std::uint8_t> MixedRows(std::size_t rowBytes, std::uint32_t height) {
    std::vector<std::uint8_t> pixels(rowBytes * height);
    std::mt19937 noise(7);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::size_t i = 0; i < rowBytes; ++i) {
            std::uint8_t& byte = pixels[rowBytes * y + i];
            switch (y % 6) {
                case 0: byte = 0; break;
                case 1: byte = static_cast<std::uint8_t>(i * 3); break;
                case 2: byte = static_cast<std::uint8_t>(y * 5); break;
                case 3: byte = static_cast<std::uint8_t>(noise()); break;
                case 4: byte = static_cast<std::uint8_t>((i * y) / 7 + (i % 5 == 0 ? noise() % 16 : 0)); break;
                default: byte = static_cast<std::uint8_t>(200 + (i / 9) * (y % 4)); break;
            }
        }
    return pixels;
}

TEST(PngWriter, FiltersEveryRowAsLibpngWouldChooseItself) {
    for (const PixelFormat type : {kPixelFormatGrey8, kPixelFormatGrey16, kPixelFormatBGR24, kPixelFormatRGB24,
                                   kPixelFormatARGB32, kPixelFormatRGB48, kPixelFormatARGB64}) {
        SCOPED_TRACE(type);
        ImageHeader header;
        header.Set(61, 48, type, 96, 96);
        const std::size_t rowBytes = 61 * std::size_t{PixelFormatBits(type) / 8};
        const std::vector<std::uint8_t> pixels = MixedRows(rowBytes, 48);
        const std::vector<std::uint8_t> own = PngImageData(Encode(*kPng, header, pixels));
        const std::vector<std::uint8_t> libpng = FilteredByLibpng(header, pixels);
        ASSERT_EQ(own.size(), libpng.size());
        std::set<std::uint8_t> filtersUsed;
        for (std::size_t y = 0; y < 48; ++y) {
            const std::size_t at = y * (rowBytes + 1);
            EXPECT_EQ(own[at], libpng[at]) << "row " << y;
            filtersUsed.insert(libpng[at]);
        }
        EXPECT_TRUE(own == libpng);
        if (type == kPixelFormatRGB24) {
            EXPECT_EQ(filtersUsed.size(), 5u);
        }
    }
}

// Whole files, byte for byte, in every type of 8 bits a sample or more: below the size up to which libpng
// narrows zlib's window, just above it, and large enough for many IDAT chunks, the last one short or whole.
TEST(PngWriter, WritesTheBytesLibpngWrites) {
    const struct {
        std::uint32_t width;
        std::uint32_t height;
    } sizes[] = {{40, 30}, {91, 60}, {301, 203}, {2, 2000}, {1000, 2}};
    std::size_t manyChunks = 0;
    for (const PixelFormat type : {kPixelFormatGrey8, kPixelFormatGrey16, kPixelFormatBGR24, kPixelFormatRGB24,
                                   kPixelFormatARGB32, kPixelFormatRGB48, kPixelFormatARGB64}) {
        for (const auto [width, height] : sizes) {
            SCOPED_TRACE(testing::Message() << type << ", " << width << " x " << height);
            ImageHeader header;
            header.Set(width, height, type, 96, 96);
            const std::size_t rowBytes = width * std::size_t{PixelFormatBits(type) / 8};
            const std::vector<std::uint8_t> pixels = MixedRows(rowBytes, height);
            const std::vector<std::uint8_t> own = Encode(*kPng, header, pixels);
            EXPECT_TRUE(own == WrittenByLibpng(header, pixels));
            manyChunks += PngChunks(own, "IDAT").size() > 3;
        }
    }
    EXPECT_GT(manyChunks, 5u);
}

// The image data's zlib stream, its IDAT chunks joined.
std::vector<std::uint8_t> ImageDataStream(const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> stream;
    for (const auto& chunk : PngChunks(file, "IDAT"))
        stream.insert(stream.end(), chunk.begin(), chunk.end());
    return stream;
}

// A whole zlib stream inflated, its Adler-32 checked; empty when it is not one stream of `size` bytes.
std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
    std::vector<std::uint8_t> raw(size + 1);
    auto rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        return {};
    raw.resize(rawSize);
    return raw;
}

// The image data the writer deflates in pieces of pieceBytes; whether it did cut it into pieces, and whether
// every chunk but the last was whole.
struct DeflatedImageData {
    std::vector<std::uint8_t> stream;
    bool inPieces = false;
    bool chunksWhole = true;
};

DeflatedImageData DeflateImageData(const ImageHeader& header, const std::vector<std::uint8_t>& pixels,
                                   std::size_t pieceBytes) {
    DeflatedImageData data;
    PngImageDataWriter writer(header.GetPixelType(), header.GetWidth(), header.GetHeight(), 1, pieceBytes);
    EXPECT_TRUE(writer.Start());
    data.inPieces = writer.InPieces();
    const std::size_t rowBytes = header.GetBytesPerRow();
    for (std::uint32_t y = 0; y < header.GetHeight(); ++y) {
        const bool last = y + 1 == header.GetHeight();
        EXPECT_TRUE(writer.AddRow(pixels.data() + rowBytes * y, last));
        const std::span<const unsigned char> chunks = writer.TakeChunks();
        data.chunksWhole = data.chunksWhole && (last || chunks.size() % PngImageDataWriter::kChunkBytes == 0);
        data.stream.insert(data.stream.end(), chunks.begin(), chunks.end());
    }
    return data;
}

// Image data over a few pieces is deflated in pieces: one stream of the rows libpng filters, hardly larger than
// libpng's, in whole chunks; less keeps libpng's bytes. The pieces here are the smallest, so that small
// images have many, cut inside rows as often as not.
TEST(PngWriter, DeflatesLargeImageDataInPiecesIntoTheRowsLibpngWrites) {
    constexpr std::size_t kPieceBytes = 32768;
    constexpr std::size_t kThreshold = PngImageDataWriter::kFewestPieces * kPieceBytes;
    constexpr std::size_t kBlockTables = 256;
    std::size_t cutInRows = 0;
    for (const PixelFormat type : {kPixelFormatGrey8, kPixelFormatGrey16, kPixelFormatBGR24, kPixelFormatRGB24,
                                   kPixelFormatARGB32, kPixelFormatRGB48, kPixelFormatARGB64}) {
        for (const std::uint32_t width : {2u, 61u, 1001u}) {
            const std::size_t rowBytes = width * std::size_t{PixelFormatBits(type) / 8};
            const auto under = static_cast<std::uint32_t>(kThreshold / (rowBytes + 1));
            for (const std::uint32_t height : {under, under + 1}) {
                SCOPED_TRACE(testing::Message() << type << ", " << width << " x " << height);
                ImageHeader header;
                header.Set(width, height, type, 96, 96);
                const std::vector<std::uint8_t> pixels = MixedRows(rowBytes, height);
                const std::vector<std::uint8_t> libpng = ImageDataStream(WrittenByLibpng(header, pixels));
                const DeflatedImageData own = DeflateImageData(header, pixels, kPieceBytes);
                EXPECT_EQ(own.inPieces, height != under);
                EXPECT_TRUE(own.chunksWhole);
                if (!own.inPieces) {
                    EXPECT_TRUE(own.stream == libpng);
                    continue;
                }
                const std::size_t size = (rowBytes + 1) * height;
                EXPECT_TRUE(Inflated(own.stream, size) == Inflated(libpng, size));
                EXPECT_EQ(Inflated(own.stream, size).size(), size);
                // Each piece ends zlib's block early, which costs up to a block's code tables; over pieces of a
                // megabyte that is far below the 1% the whole files are held to.
                const std::size_t pieces = size / kPieceBytes + 1;
                EXPECT_LE(static_cast<double>(own.stream.size()),
                          1.01 * static_cast<double>(libpng.size()) + static_cast<double>(kBlockTables * pieces));
                cutInRows += kPieceBytes % (rowBytes + 1) != 0;
            }
        }
    }
    EXPECT_GT(cutInRows, 20u);
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool operator==(const Chunk&) const = default;
};

// The chunks of a file in order, consecutive IDAT chunks as one without data; false when a CRC is wrong or
// the file does not end with IEND.
bool ChunksOf(const std::vector<std::uint8_t>& file, std::vector<Chunk>& chunks) {
    std::size_t at = 8;
    for (; at + 12 <= file.size();) {
        const std::size_t length = BigEndianAt(file, at);
        if (at + 12 + length > file.size() ||
            crc32(0, file.data() + at + 4, static_cast<uInt>(length + 4)) != BigEndianAt(file, at + 8 + length))
            return false;
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type != "IDAT")
            chunks.push_back({type,
                              {file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length)}});
        else if (chunks.empty() || chunks.back().type != "IDAT")
            chunks.push_back({type, {}});
        at += 12 + length;
    }
    return at == file.size() && !chunks.empty() && chunks.back().type == "IEND";
}

// Whole files through the writer around the size over which the image data is deflated in pieces: the same
// pixels and chunks as libpng's file, valid CRCs, and its bytes where the image stays under it. Images one
// pixel wide stay with libpng's rows however large.
TEST(PngWriter, WritesLargeImagesAsStandardFilesOfTheSamePixels) {
    constexpr std::size_t kThreshold = PngImageDataWriter::kFewestPieces * PngImageDataWriter::kPieceBytes;
    const struct {
        PixelFormat type;
        std::uint32_t width;
        std::uint32_t height;
        bool libpngBytes;
    } cases[] = {
        {kPixelFormatGrey8, 2047, kThreshold / 2048, true},
        {kPixelFormatGrey8, 2047, kThreshold / 2048 + 1, false},
        {kPixelFormatRGB48, 1001, kThreshold / 6007 + 1, false},
        {kPixelFormatARGB64, 1, kThreshold / 9 + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ", " << c.width << " x " << c.height);
        ImageHeader header;
        header.Set(c.width, c.height, c.type, 96, 96);
        const std::vector<std::uint8_t> pixels = MixedRows(header.GetBytesPerRow(), c.height);
        const std::vector<std::uint8_t> own = Encode(*kPng, header, pixels);
        const std::vector<std::uint8_t> libpng = WrittenByLibpng(header, pixels);
        if (c.libpngBytes) {
            EXPECT_TRUE(own == libpng);
            continue;
        }
        EXPECT_FALSE(own == libpng);
        std::vector<Chunk> ownChunks;
        std::vector<Chunk> libpngChunks;
        EXPECT_TRUE(ChunksOf(own, ownChunks));
        ASSERT_TRUE(ChunksOf(libpng, libpngChunks));
        EXPECT_EQ(ownChunks, libpngChunks);
        const auto decoded = Decode(*kPng, own, c.type);
        ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
        EXPECT_TRUE(decoded->pixels == pixels);
        EXPECT_LE(static_cast<double>(own.size()), 1.01 * static_cast<double>(libpng.size()));
    }
}

TEST(PngWriter, WritesTheResolutionAsPhysPerMetre) {
    TestImage image(kPixelFormatRGB24, 2, 2);
    const auto phys = PngChunks(Encode(*kPng, image.header, image.pixels), "pHYs");
    ASSERT_EQ(phys.size(), 1u);
    EXPECT_EQ(phys[0], Phys(3780, 3780, 1).data);

    image.header.Set(2, 2, kPixelFormatRGB24, 300, 72);
    const auto header = HeaderOf(Encode(*kPng, image.header, image.pixels));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->GetXResolution(), 300);
    EXPECT_EQ(header->GetYResolution(), 72);
}

TEST(PngWriter, WritesAProfileOnlyWhenItDescribesTheStoredPixels) {
    struct Case {
        const char* name;
        PixelFormat pixelType;
        const char* colourSpace;
        bool written;
    };
    const Case cases[] = {
        {"RGB profile on RGB", kPixelFormatRGB24, "RGB ", true},
        {"grey profile on grey", kPixelFormatGrey8, "GRAY", true},
        {"CMYK profile on RGB", kPixelFormatRGB24, "CMYK", false},
        {"grey profile on RGB", kPixelFormatARGB32, "GRAY", false},
        {"RGB profile on grey", kPixelFormatGrey16, "RGB ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(c.pixelType, 3, 2);
        const auto profile = MakeIccProfile(c.colourSpace, 1000);
        image.header.SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "Test profile");
        ReportImageMessage(kImageReportNote, "");
        const auto header = HeaderOf(Encode(*kPng, image.header, image.pixels));
        ASSERT_TRUE(header.has_value());
        if (c.written) {
            ASSERT_EQ(header->GetIccSize(), profile.size());
            EXPECT_TRUE(std::equal(profile.begin(), profile.end(), header->GetIccData()));
        } else {
            EXPECT_EQ(header->GetIccData(), nullptr);
            EXPECT_NE(std::string(GetLastImageMessage().c_str()), "") << "the dropped profile is reported";
        }
    }
}

TEST(PngWriter, FailsASaveWhoseBytesDoNotArrive) {
    SetImageWriteFailureHandler({});
    TestImage image(kPixelFormatRGB24, 4, 3);
    {
        SCOPED_TRACE("signature");
        auto state = std::make_shared<TestStreamState>();
        state->shortNextWrite = 3;
        auto writer = kPng->CreateWriter();
        ReportImageMessage(kImageReportNote, "");
        EXPECT_FALSE(writer->Begin(TestStream::OpenOwned(state), image.header));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        EXPECT_TRUE(state->released);
    }
    // Images that libpng's rows write, one large enough to be written without them, and one whose image data
    // is deflated in pieces.
    for (const auto& [width, height] : {std::pair<std::uint32_t, std::uint32_t>{4, 3}, {200, 100}, {1500, 1000}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        TestImage rows(kPixelFormatRGB24, width, height);
        const std::size_t bytes = rows.header.GetBytesPerRow();
        {
            SCOPED_TRACE("image data");
            auto state = std::make_shared<TestStreamState>();
            auto writer = kPng->CreateWriter();
            ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), rows.header));
            state->shortNextWrite = 5;
            bool written = true;
            for (std::uint32_t y = 0; y < height && written; ++y) {
                const ImageLine line(width, kPixelFormatRGB24, rows.pixels.data() + y * bytes);
                written = writer->WriteRow(line);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(GetLastImageMessage(), "File write error");
            EXPECT_FALSE(writer->Finish());
        }
        {
            // Ended with the image data's last pieces still being deflated.
            SCOPED_TRACE("a row short");
            auto state = std::make_shared<TestStreamState>();
            auto writer = kPng->CreateWriter();
            ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), rows.header));
            for (std::uint32_t y = 0; y + 1 < height; ++y) {
                const ImageLine line(width, kPixelFormatRGB24, rows.pixels.data() + y * bytes);
                EXPECT_TRUE(writer->WriteRow(line));
            }
            EXPECT_FALSE(writer->Finish());
        }
    }
}

}  // namespace
