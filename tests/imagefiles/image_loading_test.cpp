#include "imagefiles/image_loading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <wx/log.h>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "support/foundation/log_recorder.h"
#include "tests/imagefiles/codecs/gif_test_decode.h"
#include "tests/imagefiles/codecs/gif_test_file.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

using gif_test::Bytes;

namespace {

ImageHandle Load(Bytes file, PixelFormat pixelType) {
    const StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    return LoadImageFile(stream.get(), pixelType);
}

struct SampleGif {
    Bytes indexes = [] {
        Bytes v(7 * 5);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<std::uint8_t>(i * 3 % 16);
        return v;
    }();
    Bytes table = gif_test::ColourTable(16);
    Bytes file = gif_test::GifBuilder().Screen(7, 5, table).Image(7, 5, indexes, 4).Trailer().Get();

    // The colour of pixel (x, y) as 32-bit ARGB with full alpha.
    std::uint32_t Argb(int x, int y) const {
        const std::uint8_t* rgb = &table[std::size_t{indexes[static_cast<std::size_t>(y * 7 + x)]} * 3];
        return 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
};

class ImageLoading : public ::testing::Test {
protected:
    void SetUp() override { ImageFormatRegistry::Register(&CreateGifFormat); }
    void TearDown() override {
        ImageFormatRegistry::UnregisterAll();
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
    }

    SampleGif m_gif;
};

}  // namespace

TEST_F(ImageLoading, APalettedFileLoadsAsTwentyFourBitRgbWithUnpaddedRows) {
    const ImageHandle image = Load(m_gif.file, kPixelFormatNone);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(image.GetWidth(), 7);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetStride(), 21);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.GetRaster()->GetPixel32(x, y), m_gif.Argb(x, y)) << x << "," << y;
    }
}

TEST_F(ImageLoading, TheRequestedPixelTypeIsUsedAndPalettedRequestsBecomeRgb) {
    for (const auto& [requested, loaded] :
         {std::pair{kPixelFormatRGB32, kPixelFormatRGB32}, std::pair{kPixelFormatBGR24, kPixelFormatBGR24},
          std::pair{kPixelFormatARGB64, kPixelFormatARGB64}, std::pair{kPixelFormatPaletted8, kPixelFormatRGB24},
          std::pair{kPixelFormatPaletted1, kPixelFormatRGB24}}) {
        const ImageHandle image = Load(m_gif.file, requested);
        ASSERT_TRUE(image.IsOk()) << int{requested};
        EXPECT_EQ(image.GetPixelType(), loaded);
        if (PixelFormatBitsPerChannel(loaded) == 8) {
            EXPECT_EQ(image.GetRaster()->GetPixel32(6, 4) | 0xFF000000u, m_gif.Argb(6, 4)) << int{requested};
        }
    }
}

TEST_F(ImageLoading, DataNoFormatAcceptsIsAnUnrecognizedFormat) {
    const LogRecorder log;
    EXPECT_FALSE(Load({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, kPixelFormatNone).IsOk());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unrecognized file format"});
}

TEST_F(ImageLoading, AReaderFailureLogsNothingOfItsOwn) {
    const LogRecorder log;
    Bytes damaged = m_gif.file;
    damaged.resize(damaged.size() - 12);
    EXPECT_FALSE(Load(damaged, kPixelFormatNone).IsOk());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ImageLoading, AnImageBeyondTheMemoryLimitInTheRequestedTypeIsRefused) {
    // 7 x 5 pixels: 105 bytes as 24-bit RGB pass, 280 bytes as 64-bit ARGB do not (with the reader's 35 bytes
    // of indexes either way). The reader refuses, and the application logs its errors.
    SetImageMemoryLimit(200);
    ASSERT_TRUE(Load(m_gif.file, kPixelFormatRGB24).IsOk());
    const LogRecorder log;
    SetImageErrorHandler([](const char* text) { wxLogError("%s", wxString::FromUTF8(text)); });
    EXPECT_FALSE(Load(m_gif.file, kPixelFormatARGB64).IsOk());
    SetImageErrorHandler({});
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("Out of memory (allocating ", 0), 0u) << log.Messages()[0];
    EXPECT_NE(log.Messages()[0].find(", 7 x 5 pixels)"), std::string::npos) << log.Messages()[0];
}

// The small files of the GIF, BMP and TGA fuzz seed corpora, loaded through the program's registry, against
// Pillow. (Pillow clamps 16-bit samples where the program scales them, so the PNG seeds are left out.)
class ImageLoadingThroughTheRegistry : public ::testing::Test {
protected:
    void SetUp() override { RegisterImageFormats(); }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }
};

TEST_F(ImageLoadingThroughTheRegistry, SeedFilesDecodeAsPillowDecodesThem) {
    if (!codec_test::PillowAvailable())
        GTEST_SKIP() << "/usr/bin/python3 with Pillow is not installed";
    std::vector<std::filesystem::path> seeds;
    const std::filesystem::path corpora = std::filesystem::path(ORVALE_SOURCE_DIR) / "fuzz" / "corpus";
    for (const char* format : {"gif", "bmp", "tga"}) {
        if (!ImageFormatRegistry::FindByExtension(format))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(corpora / format)) {
            // RLE4 bitmaps are not read (that seed drives the fuzzer down the refusal path), and Pillow
            // misplaces the pixels after an RLE8 delta; the BMP reader's own tests cover both.
            if (entry.path().filename() != "rle4.bmp" && entry.path().filename() != "rle8.bmp")
                seeds.push_back(entry.path());
        }
    }
    const auto references = codec_test::DecodeWithPillow(seeds);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(seeds[i].string());
        std::ifstream in(seeds[i], std::ios::binary);
        const ImageHandle image = Load(Bytes{std::istreambuf_iterator<char>(in), {}}, kPixelFormatRGB24);
        ASSERT_TRUE(image.IsOk());
        ASSERT_TRUE(references[i].has_value());
        // Rows of unpadded 24-bit pixels follow each other. Colours only: GIF transparency is not used.
        const std::uint8_t* pixels = image.GetBits();
        Bytes rgba;
        for (std::size_t p = 0; p < std::size_t{3} * image.GetWidth() * image.GetHeight(); p += 3)
            rgba.insert(rgba.end(), {pixels[p + 2], pixels[p + 1], pixels[p], 0xFF});
        codec_test::ReferenceImage opaque = *references[i];
        for (std::size_t a = 3; a < opaque.rgba.size(); a += 4)
            opaque.rgba[a] = 0xFF;
        EXPECT_EQ(codec_test::FirstDifference(opaque, static_cast<std::uint32_t>(image.GetWidth()),
                                              static_cast<std::uint32_t>(image.GetHeight()), rgba),
                  "");
    }
    if (seeds.empty())
        GTEST_SKIP() << "none of the seed formats is registered yet";
}

// A load that goes on from the reader's own header read (a TIFF's reader keeps libtiff's directory from it)
// gives the image a fresh load gives, in every format: every seed file that loads, both ways, byte for byte.
TEST_F(ImageLoadingThroughTheRegistry, ALoadAfterTheReadersOwnHeaderReadGivesTheSameImage) {
    const std::filesystem::path corpora = std::filesystem::path(ORVALE_SOURCE_DIR) / "fuzz" / "corpus";
    int loaded = 0;
    for (const char* format : {"bmp", "gif", "jpeg", "png", "tga", "tiff"}) {
        for (const auto& entry : std::filesystem::directory_iterator(corpora / format)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            Bytes file{std::istreambuf_iterator<char>(in), {}};
            const LogRecorder quiet;
            const ImageHandle fresh = Load(file, kPixelFormatNone);
            OpenedImageFile opened{StreamPtr(NewMemoryStreamOn(file.data(), file.size())), nullptr};
            opened.reader = ImageFormatRegistry::CreateReaderFor(opened.stream.get());
            ImageHeader header;
            if (opened.reader)
                opened.reader->ReadHeaderOnly(header);
            const ImageHandle goneOn = LoadImageFile(opened, kPixelFormatNone, ImageOpenMemory());
            ASSERT_EQ(goneOn.IsOk(), fresh.IsOk());
            if (!fresh.IsOk())
                continue;
            ++loaded;
            ASSERT_EQ(goneOn.GetWidth(), fresh.GetWidth());
            ASSERT_EQ(goneOn.GetHeight(), fresh.GetHeight());
            ASSERT_EQ(goneOn.GetPixelType(), fresh.GetPixelType());
            const std::size_t rowBytes =
                ImageLine::ByteCount(static_cast<std::uint32_t>(fresh.GetWidth()), fresh.GetPixelType());
            for (int y = 0; y < fresh.GetHeight(); ++y)
                ASSERT_EQ(std::memcmp(goneOn.GetRow(y), fresh.GetRow(y), rowBytes), 0) << "row " << y;
        }
    }
    EXPECT_GT(loaded, 40);
}
