// The JPEG reader on files made for the purpose: the resolution from JFIF and EXIF, the layouts it refuses,
// truncated and damaged files, and files too large to decode.
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/hostile_files.h"
#include "tests/imagefiles/codecs/library_codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;

const auto kJpeg = CreateJpegFormat();
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;

// Varied samples: width x height x components bytes.
std::vector<std::uint8_t> Samples(std::uint32_t width, std::uint32_t height, int components) {
    std::vector<std::uint8_t> samples(std::size_t{width} * height * static_cast<unsigned>(components));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
    return samples;
}

// A small RGB file whose JFIF marker has the given density, with the segments after the start.
std::vector<std::uint8_t> JfifFile(std::uint8_t unit, std::uint16_t x, std::uint16_t y,
                                   const std::vector<std::uint8_t>& segments = {}) {
    auto file = EncodeWithLibjpeg(8, 8, 3, false, Samples(8, 8, 3));
    // SOI, then APP0: FF E0, length, "JFIF\0", version (2), unit, x density, y density.
    EXPECT_EQ(file[3], kApp0);
    file[13] = unit;
    file[14] = static_cast<std::uint8_t>(x >> 8);
    file[15] = static_cast<std::uint8_t>(x);
    file[16] = static_cast<std::uint8_t>(y >> 8);
    file[17] = static_cast<std::uint8_t>(y);
    return WithSegmentsAfterStart(file, segments);
}

std::vector<std::uint8_t> ExifSegment(const ExifResolution& resolution) {
    return JpegMarker(kApp1, MakeExifBlock(resolution));
}

// The offset of the first marker with the code.
std::size_t MarkerOffset(const std::vector<std::uint8_t>& file, std::uint8_t code) {
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code)
            return i;
    }
    return file.size();
}

// The file with its frame header (SOF0 or SOF2) claiming another size.
std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> file, std::uint8_t frameCode, std::uint16_t width,
                                   std::uint16_t height) {
    const std::size_t frame = MarkerOffset(file, frameCode);
    file.at(frame + 5) = static_cast<std::uint8_t>(height >> 8);
    file.at(frame + 6) = static_cast<std::uint8_t>(height);
    file.at(frame + 7) = static_cast<std::uint8_t>(width >> 8);
    file.at(frame + 8) = static_cast<std::uint8_t>(width);
    return file;
}

TEST(JpegReader, TakesTheResolutionFromTheJfifDensityOrElseFromExif) {
    using Rational = std::pair<std::uint32_t, std::uint32_t>;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        double x, y;
    };
    const Case cases[] = {
        {"dots per inch", JfifFile(1, 300, 150), 300, 150},
        {"dots per centimetre", JfifFile(2, 28, 28), 71.12, 71.12},
        {"aspect ratio, no EXIF", JfifFile(0, 1, 1), 96, 96},
        {"aspect ratio, no EXIF, large density", JfifFile(0, 72, 72), 96, 96},
        {"dots per inch over EXIF", JfifFile(1, 300, 300, ExifSegment({Rational{72, 1}, Rational{72, 1}, 2})), 300,
         300},
        {"EXIF in inches", JfifFile(0, 1, 1, ExifSegment({Rational{180, 1}, Rational{240, 1}, 2})), 180, 240},
        {"EXIF in centimetres", JfifFile(0, 1, 1, ExifSegment({Rational{100, 1}, Rational{50, 1}, 3})), 254, 127},
        {"EXIF without y", JfifFile(0, 1, 1, ExifSegment({Rational{200, 1}, std::nullopt, 2})), 200, 96},
        {"EXIF without a unit", JfifFile(0, 150, 1, ExifSegment({Rational{200, 1}, Rational{200, 1}, {}})), 150, 96},
        {"EXIF with a zero denominator", JfifFile(0, 1, 1, ExifSegment({Rational{72, 0}, Rational{72, 0}, 2})), 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = HeaderOnly(*kJpeg, c.file);
        ASSERT_TRUE(header.has_value()) << GetLastImageMessage().c_str();
        EXPECT_NEAR(header->GetXResolution(), c.x, 1e-9);
        EXPECT_NEAR(header->GetYResolution(), c.y, 1e-9);
    }
}

TEST(JpegReader, KeepsTheExifBlockInTheHeader) {
    const auto file = JfifFile(0, 1, 1, ExifSegment({std::pair{180u, 1u}, std::pair{180u, 1u}, 2}));
    const auto header = OpenedHeader(*kJpeg, file);
    ASSERT_TRUE(header.has_value());
    ASSERT_NE(header->GetMetadata(), nullptr);
    float x = 0;
    EXPECT_TRUE(header->GetMetadata()->GetFloat(282, x));
    EXPECT_EQ(x, 180);
    EXPECT_EQ(OpenedHeader(*kJpeg, JfifFile(1, 72, 72))->GetMetadata(), nullptr);
}

TEST(JpegReader, DeliversGreyRgbAndCmykAsPillowDoes) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    struct Case {
        int components;
        bool progressive;
        PixelFormat pixelType;
    };
    const Case cases[] = {{1, false, kPixelFormatGrey8},
                          {3, false, kPixelFormatRGB24},
                          {3, true, kPixelFormatRGB24},
                          {4, false, kPixelFormatCMYK32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.components << " components" << (c.progressive ? ", progressive" : ""));
        const auto file = EncodeWithLibjpeg(19, 11, c.components, c.progressive, Samples(19, 11, c.components));
        const auto image = Decode(*kJpeg, file);
        ASSERT_TRUE(image.has_value()) << GetLastImageMessage().c_str();
        EXPECT_EQ(image->pixelType, c.pixelType);
        const auto reference = OpenWithPillow(file);
        ASSERT_TRUE(reference.has_value());
        // Pillow holds red, green, blue bytes, and the ink amounts of an Adobe CMYK file (libjpeg marks its
        // CMYK files so) in cyan, magenta, yellow, black order.
        std::vector<std::uint8_t> expected = reference->pixels;
        for (std::size_t i = 0; c.components == 3 && i < expected.size(); i += 3)
            std::swap(expected[i], expected[i + 2]);
        EXPECT_EQ(image->pixels, expected);
    }
}

TEST(JpegReader, RefusesTwoComponentAndTwelveBitFilesWithAMessage) {
    const auto twoComponents = EncodeWithLibjpeg(8, 8, 2, false, Samples(8, 8, 2));
    EXPECT_EQ(RefusalOf(*kJpeg, twoComponents), "Unknown image type");
    auto twelveBits = EncodeWithLibjpeg(8, 8, 1, false, Samples(8, 8, 1));
    twelveBits.at(MarkerOffset(twelveBits, 0xC0) + 4) = 12;
    EXPECT_EQ(RefusalOf(*kJpeg, twelveBits), "Unknown image type");
}

TEST(JpegReader, ProbesOnlyTheFirstThreeBytes) {
    for (const auto& [bytes, accepted] : {std::pair{std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}, true},
                                          std::pair{std::vector<std::uint8_t>{0xFF, 0xD8}, false},
                                          std::pair{std::vector<std::uint8_t>{0xFF, 0xD8, 0x00, 0xFF}, false}}) {
        std::vector<std::uint8_t> file = bytes;
        StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
        auto reader = kJpeg->CreateReaderFor(stream.get());
        EXPECT_EQ(reader->Probe(), accepted) << file.size() << " bytes";
    }
}

TEST(JpegReader, DecodesATruncatedFileToTheEndWithAWarning) {
    const auto file = EncodeWithLibjpeg(32, 32, 3, false, Samples(32, 32, 3));
    const std::vector<std::uint8_t> truncated(file.begin(), file.begin() + file.size() * 2 / 3);
    std::vector<std::string> warnings;
    SetImageWarningHandler([&warnings](const char* text) { warnings.emplace_back(text); });
    const auto image = Decode(*kJpeg, truncated);
    SetImageWarningHandler({});
    ASSERT_TRUE(image.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(image->height, 32u);
    ASSERT_EQ(warnings.size(), 1u);
    // In the user's own words, not libjpeg's ("Premature end of JPEG file").
    EXPECT_EQ(warnings[0], "File truncated");
}

// libjpeg's own rows for the file, blue-green-red for colour, as the reader asks for them: a truncated file
// is finished from the end-of-image marker libjpeg's memory source puts after it.
std::vector<std::uint8_t> DecodeWithLibjpegItself(const std::vector<std::uint8_t>& file) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = std::size_t{info.output_width} * static_cast<unsigned>(info.output_components);
    std::vector<std::uint8_t> pixels(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_destroy_decompress(&info);
    return pixels;
}

// A file of 16 x 16 pixels claiming `rows` rows: cut after its data, or ending with its end-of-image marker.
std::vector<std::uint8_t> TallFile(int components, std::uint16_t rows, bool cut) {
    auto file = WithSize(EncodeWithLibjpeg(16, 16, components, false, Samples(16, 16, components)), 0xC0, 16, rows);
    if (cut)
        file.resize(file.size() - 2);
    return file;
}

// Past the rows a file's data reaches, the reader repeats a row instead of asking libjpeg for each: the
// image is the one libjpeg makes.
TEST(JpegReader, FinishesAFileShortOfItsRowsAsLibjpegDoes) {
    for (const int components : {1, 3}) {
        for (const bool cut : {true, false}) {
            for (const std::uint16_t rows : {16, 17, 40, 64, 300}) {
                SCOPED_TRACE(testing::Message() << components << " components, " << rows << " rows"
                                                << (cut ? ", cut" : ", end marker kept"));
                const auto file = TallFile(components, rows, cut);
                const auto image = Decode(*kJpeg, file);
                ASSERT_TRUE(image.has_value()) << GetLastImageMessage().c_str();
                EXPECT_EQ(image->pixels, DecodeWithLibjpegItself(file));
            }
        }
    }
    const auto hostile = hostile_files::TruncatedJpegOfRows(600);
    const auto image = Decode(*kJpeg, hostile);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, DecodeWithLibjpegItself(hostile));
}

TEST(JpegReader, ReadsTheHeaderOfAHugeProgressiveFileWithoutDecodingIt) {
    // 60000 x 60000 pixels: decoding would take 10 GB of pixels and twice that of coefficients.
    const auto small = EncodeWithLibjpeg(16, 16, 3, true, Samples(16, 16, 3));
    const auto huge = WithSize(small, 0xC2, 60000, 60000);
    const auto header = HeaderOnly(*kJpeg, huge);
    ASSERT_TRUE(header.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(header->GetWidth(), 60000u);
    // The refusal names the image with the coefficients: luma of 7500 x 7500 blocks, chroma of 3750 x 3750.
    constexpr std::uint64_t kCoefficientBytes = (std::uint64_t{7500} * 7500 + 2 * std::uint64_t{3750} * 3750) * 128;
    EXPECT_EQ(RefusalOf(*kJpeg, huge),
              OutOfMemoryMessageFor(std::uint64_t{3} * 60000 * 60000 + kCoefficientBytes, 60000, 60000).c_str());
}

TEST(JpegReader, KeepsTheLibrarysOwnMemoryWithinTheLimit) {
    // Within the pixel limit, but a progressive decoder keeps coefficients of twice that size.
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    SetImageMemoryLimit(3 * 1000 * 1000);
    const auto file = WithSize(EncodeWithLibjpeg(16, 16, 3, true, Samples(16, 16, 3)), 0xC2, 1000, 1000);
    const std::string refusal = RefusalOf(*kJpeg, file);
    SetImageMemoryLimit(oldLimit);
    // Luma of 126 x 126 blocks (a whole number of its sampling factors), chroma of 63 x 63, counted with the
    // image before the decoder starts.
    constexpr std::uint64_t kCoefficientBytes = (126 * 126 + 2 * 63 * 63) * 128;
    EXPECT_EQ(refusal, OutOfMemoryMessageFor(3 * 1000 * 1000 + kCoefficientBytes, 1000, 1000).c_str());
}

// A file whose markers are broken is refused with libjpeg's own words for what it found, the only reason
// there is; the caller names the file after them.
TEST(JpegReader, AFileOfBrokenMarkersIsRefusedWithTheLibrarysReason) {
    const auto file = EncodeWithLibjpeg(8, 8, 3, false, Samples(8, 8, 3));
    const std::size_t frame = MarkerOffset(file, 0xC0);
    const std::size_t frameEnd = frame + 2 + (std::size_t{file[frame + 2]} << 8 | file[frame + 3]);
    const std::size_t tables = MarkerOffset(file, 0xDB);
    ASSERT_LT(frameEnd, file.size());
    ASSERT_LT(tables, frame);
    auto noFrame = file;
    noFrame.erase(noFrame.begin() + static_cast<std::ptrdiff_t>(frame),
                  noFrame.begin() + static_cast<std::ptrdiff_t>(frameEnd));
    auto twoFrames = file;
    twoFrames.insert(twoFrames.begin() + static_cast<std::ptrdiff_t>(frameEnd),
                     file.begin() + static_cast<std::ptrdiff_t>(frame),
                     file.begin() + static_cast<std::ptrdiff_t>(frameEnd));
    auto badTableIndex = file;
    badTableIndex[tables + 4] = 0x05;
    auto badFrameLength = file;
    badFrameLength[frame + 3] = static_cast<std::uint8_t>(badFrameLength[frame + 3] - 3);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    } cases[] = {
        {"no frame before the scan", noFrame, "Invalid JPEG file structure: SOS before SOF"},
        {"two frames", twoFrames, "Invalid JPEG file structure: two SOF markers"},
        {"a quantization table of index 5", badTableIndex, "Bogus DQT index 5"},
        {"a frame of the wrong length", badFrameLength, "Bogus marker length"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalOf(*kJpeg, c.file), c.reason) << c.name;
}

TEST(JpegReader, SurvivesEveryDamagedFormOfAFile) {
    const auto file = JfifFile(1, 72, 72, ExifSegment({std::pair{72u, 1u}, std::pair{72u, 1u}, 2}));
    OpenEveryDamagedForm(*kJpeg, file);
    OpenEveryDamagedForm(*kJpeg, EncodeWithLibjpeg(9, 9, 3, true, Samples(9, 9, 3)));
    // The ICC pieces are gathered by the reader's own marker code.
    OpenEveryDamagedForm(*kJpeg, hostile_files::JpegWithIccMarkers(3));
}

}  // namespace
