// The JPEG writer: what it stores for each pixel format, the resolution and EXIF it writes, what it leaves
// out, and saves that do not arrive.
#include <gtest/gtest.h>

#include <cstdlib>

#include <libexif/exif-data.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_report.h"
#include "imagefiles/metadata/exif_metadata.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/library_codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using namespace codec_test;

// One format object serves every test; kApp0 and kApp1 are the marker codes of the JFIF and EXIF
// segments.
const auto kJpeg = CreateJpegFormat();
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;

// A smooth image (JPEG keeps it within a few levels) of the given type.
struct SmoothImage {
    // Each sample is 40 + 3x + 2y + 50c cut to 8 bits: pixel (0, 0) of a four-channel image holds
    // 40, 90, 140, 190, and each step right adds 3 to every channel.
    SmoothImage(PixelFormat type, std::uint32_t width, std::uint32_t height) {
        header.Set(width, height, type, 96, 96);
        const std::uint32_t bytesPerPixel = PixelFormatBytesPerPixel(type);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                for (std::uint32_t c = 0; c < bytesPerPixel; ++c)
                    pixels.push_back(static_cast<std::uint8_t>(40 + 3 * x + 2 * y + 50 * c));
            }
        }
    }

    ImageHeader header;
    std::vector<std::uint8_t> pixels;
};

// A metadata block too large for one JPEG marker.
class OversizedMetadata final : public Metadata {
public:
    // Save returns 65534 bytes, more than the 65533 data bytes a single marker segment can hold;
    // the other members hold nothing and report failure.
    bool IsValid() const override { return true; }
    bool Load(const std::uint8_t*, std::size_t) override { return false; }
    bool GetFloat(std::uint16_t, float&) const override { return false; }
    bool GetShort(std::uint16_t, std::uint16_t&) const override { return false; }
    void SetRational(std::uint16_t, double) override {}
    void SetShort(std::uint16_t, std::uint16_t) override {}
    void SetCount(std::uint16_t, std::uint32_t) override {}
    void RemoveThumbnail() override {}
    std::vector<std::uint8_t> Save() const override { return std::vector<std::uint8_t>(65534, 'x'); }
    // The type has no state, so a fresh instance is an exact copy.
    std::unique_ptr<Metadata> Clone() const override { return std::make_unique<OversizedMetadata>(); }
};

// A load failure is recorded by the EXPECT, but the metadata object is still returned for the test
// to go on.
std::unique_ptr<Metadata> LoadedExif(const ExifResolution& resolution) {
    auto metadata = CreateExifMetadata();
    const auto block = MakeExifBlock(resolution);
    EXPECT_TRUE(metadata->Load(block.data(), block.size()));
    return metadata;
}

// The numerator and denominator of a rational entry of IFD 0, read with libexif as the block stands (without
// the entries libexif adds by default).
std::optional<std::pair<std::uint32_t, std::uint32_t>> RationalIn(const std::vector<std::uint8_t>& block, ExifTag tag) {
    ExifData* data = exif_data_new();
    // With the option unset, loading neither adds mandatory entries nor changes existing ones, so
    // the result reflects only the bytes in the block; an absent tag gives nullopt.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, block.data(), static_cast<unsigned>(block.size()));
    std::optional<std::pair<std::uint32_t, std::uint32_t>> value;
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], tag)) {
        const ExifRational rational = exif_get_rational(entry->data, exif_data_get_byte_order(data));
        value = std::pair{rational.numerator, rational.denominator};
    }
    exif_data_unref(data);
    return value;
}

// The handler captures the local vector, so it is reset to empty before returning; an action that
// threw would leave it pointing at a destroyed vector.
std::vector<std::string> CollectWarnings(const std::function<void()>& action) {
    std::vector<std::string> warnings;
    SetImageWarningHandler([&warnings](const char* text) { warnings.emplace_back(text); });
    action();
    SetImageWarningHandler({});
    return warnings;
}

struct WrittenType {
    const char* name;
    PixelFormat pixelType;
};

// The three pixel formats the writer stores, each run through both parameterised round-trip tests.
const WrittenType kWrittenTypes[] = {
    {"Grey8", kPixelFormatGrey8}, {"Bgr24", kPixelFormatBGR24}, {"Cmyk32", kPixelFormatCMYK32}};

class JpegWriterRoundTrip : public testing::TestWithParam<WrittenType> {
protected:
    // 21 x 13 is not a multiple of 8 in either direction, so the last block row and column are
    // partial.
    SmoothImage m_image{GetParam().pixelType, 21, 13};
};

TEST_P(JpegWriterRoundTrip, ReadsBackWithinAFewLevels) {
    const auto decoded = Decode(*kJpeg, Encode(*kJpeg, m_image.header, m_image.pixels), GetParam().pixelType);
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    ASSERT_EQ(decoded->pixels.size(), m_image.pixels.size());
    int largest = 0;
    // The bytes are promoted to int, so the difference can go negative before std::abs.
    for (std::size_t i = 0; i < m_image.pixels.size(); ++i)
        largest = std::max(largest, std::abs(decoded->pixels[i] - m_image.pixels[i]));
    // Allows JPEG's loss on a smooth image: no sample may differ by more than 3 levels.
    EXPECT_LE(largest, 3);
}

TEST_P(JpegWriterRoundTrip, PillowReadsWhatTheReaderReads) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto file = Encode(*kJpeg, m_image.header, m_image.pixels);
    const auto reference = OpenWithPillow(file);
    ASSERT_TRUE(reference.has_value());
    // Pillow holds red, green, blue bytes (the form of format 19) and an Adobe file's ink amounts.
    const auto decoded = Decode(*kJpeg, file, GetParam().pixelType);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, reference->pixels);
}

INSTANTIATE_TEST_SUITE_P(EveryStoredType, JpegWriterRoundTrip, testing::ValuesIn(kWrittenTypes),
                         [](const testing::TestParamInfo<WrittenType>& param) { return param.param.name; });

TEST(JpegWriter, StoresCmykInvertedAsAdobeFilesDo) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    ImageHeader header;
    header.Set(8, 8, kPixelFormatCMYK32, 96, 96);
    std::vector<std::uint8_t> pixels(8 * 8 * 4);
    // memcpy copies in host byte order, so the bytes are cyan 1, magenta 2, yellow 3, black 4 on a
    // little-endian host.
    const std::uint32_t value = 0x04030201;  // cyan 1, magenta 2, yellow 3, black 4
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(&pixels[i], &value, 4);
    const auto file = Encode(*kJpeg, header, pixels);
    // 0xEE is APP14, the Adobe marker that tells readers the CMYK samples are stored inverted.
    EXPECT_EQ(JpegMarkers(file, 0xEE).size(), 1u) << "the Adobe marker";
    // Pillow inverts the samples (254, 253, 252, 251) of an Adobe file back into ink amounts.
    const auto reference = OpenWithPillow(file);
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->mode, "CMYK");
    EXPECT_EQ(std::vector<std::uint8_t>(reference->pixels.begin(), reference->pixels.begin() + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(JpegWriter, WritesTheResolutionAsJfifDensityAndIntoTheExifTags) {
    SmoothImage image(kPixelFormatBGR24, 8, 8);
    // The y resolution 299.7 gives a JFIF density of 300 (0x012C), while the EXIF tag below
    // expects 29900/100.
    image.header.Set(8, 8, kPixelFormatBGR24, 300, 299.7);
    image.header.SetMetadata(LoadedExif({std::pair{72u, 1u}, std::pair{72u, 1u}, 3}));
    const auto file = Encode(*kJpeg, image.header, image.pixels);
    const auto jfif = JpegMarkers(file, kApp0);
    ASSERT_EQ(jfif.size(), 1u);
    // "JFIF\0", version, unit, x density, y density.
    EXPECT_EQ(std::vector<std::uint8_t>(jfif[0].begin() + 7, jfif[0].begin() + 12),
              (std::vector<std::uint8_t>{1, 0x01, 0x2C, 0x01, 0x2C}));
    const auto exif = JpegMarkers(file, kApp1);
    ASSERT_EQ(exif.size(), 1u);
    EXPECT_EQ(RationalIn(exif[0], EXIF_TAG_X_RESOLUTION), (std::pair{30000u, 100u}));
    EXPECT_EQ(RationalIn(exif[0], EXIF_TAG_Y_RESOLUTION), (std::pair{29900u, 100u}));
    const auto header = OpenedHeader(*kJpeg, file);
    ASSERT_TRUE(header.has_value());
    std::uint16_t unit = 0;
    // Tag 296 is ResolutionUnit: the loaded block said 3 (centimetres), and the written block says
    // 2 (inches).
    ASSERT_TRUE(header->GetMetadata()->GetShort(296, unit));
    EXPECT_EQ(unit, 2) << "inches";

    // Tags the block does not have are not added.
    image.header.SetMetadata(LoadedExif({std::nullopt, std::nullopt, 2}));
    const auto withoutTags = JpegMarkers(Encode(*kJpeg, image.header, image.pixels), kApp1);
    ASSERT_EQ(withoutTags.size(), 1u);
    EXPECT_EQ(RationalIn(withoutTags[0], EXIF_TAG_X_RESOLUTION), std::nullopt);
}

// An EXIF block whose EXIF directory gives a pixel size, in entries of the given format.
std::vector<std::uint8_t> ExifWithPixelSize(ExifFormat format, std::uint32_t width, std::uint32_t height) {
    ExifData* data = exif_data_new();
    // Keeps libexif from adding mandatory entries, so the block holds only the two pixel-size
    // entries.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    ExifMem* memory = exif_mem_new_default();
    for (const auto& [tag, value] :
         {std::pair{EXIF_TAG_PIXEL_X_DIMENSION, width}, {EXIF_TAG_PIXEL_Y_DIMENSION, height}}) {
        ExifEntry* entry = exif_entry_new_mem(memory);
        // One component of the format: 2 bytes for SHORT, 4 for LONG.
        entry->size = exif_format_get_size(format);
        entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, entry->size));
        entry->tag = tag;
        entry->format = format;
        entry->components = 1;
        if (format == EXIF_FORMAT_LONG)
            exif_set_long(entry->data, exif_data_get_byte_order(data), value);
        else
            exif_set_short(entry->data, exif_data_get_byte_order(data), static_cast<ExifShort>(value));
        // The directory takes its own reference to the entry, so the local reference is dropped
        // right after.
        exif_content_add_entry(data->ifd[EXIF_IFD_EXIF], entry);
        exif_entry_unref(entry);
    }
    exif_mem_unref(memory);
    unsigned char* raw = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &raw, &size);
    std::vector<std::uint8_t> block(raw, raw + size);
    // libexif's default allocator uses malloc, so the saved bytes are freed with free once copied.
    std::free(raw);
    exif_data_unref(data);
    return block;
}

// The value of a single SHORT or LONG entry of the EXIF directory.
std::optional<std::uint32_t> CountIn(const std::vector<std::uint8_t>& block, ExifTag tag) {
    ExifData* data = exif_data_new();
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, block.data(), static_cast<unsigned>(block.size()));
    std::optional<std::uint32_t> value;
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], tag)) {
        const ExifByteOrder order = exif_data_get_byte_order(data);
        // A SHORT value is widened to 32 bits, so both formats compare against the same number.
        value =
            entry->format == EXIF_FORMAT_LONG ? exif_get_long(entry->data, order) : exif_get_short(entry->data, order);
    }
    exif_data_unref(data);
    return value;
}

// The source's pixel size in the EXIF data becomes the written image's, in either format EXIF allows.
TEST(JpegWriter, WritesItsOwnPixelSizeIntoTheExifData) {
    // The source says 640 x 480 in each format; the written EXIF must give 24 x 18, the pixels
    // actually encoded.
    for (const ExifFormat format : {EXIF_FORMAT_SHORT, EXIF_FORMAT_LONG}) {
        SmoothImage image(kPixelFormatBGR24, 24, 18);
        auto metadata = CreateExifMetadata();
        const auto source = ExifWithPixelSize(format, 640, 480);
        ASSERT_TRUE(metadata->Load(source.data(), source.size()));
        image.header.SetMetadata(std::move(metadata));
        const auto exif = JpegMarkers(Encode(*kJpeg, image.header, image.pixels), kApp1);
        ASSERT_EQ(exif.size(), 1u);
        EXPECT_EQ(CountIn(exif[0], EXIF_TAG_PIXEL_X_DIMENSION), 24u) << format;
        EXPECT_EQ(CountIn(exif[0], EXIF_TAG_PIXEL_Y_DIMENSION), 18u) << format;
    }
}

TEST(JpegWriter, LeavesOutWithAWarningWhatDoesNotFitInAJpegFile) {
    SmoothImage image(kPixelFormatGrey8, 8, 8);
    // The 65534-byte block cannot go in an APP1 segment: the file has none, one warning is raised,
    // and the image still decodes.
    image.header.SetMetadata(std::make_unique<OversizedMetadata>());
    std::vector<std::uint8_t> file;
    auto warnings = CollectWarnings([&] { file = Encode(*kJpeg, image.header, image.pixels); });
    EXPECT_EQ(JpegMarkers(file, kApp1).size(), 0u);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Decode(*kJpeg, file).has_value());

    image.header.SetMetadata(nullptr);
    // An ICC profile is split over at most 255 APP2 chunks of 65519 bytes each (65533 minus the
    // 14-byte identifier and chunk numbering), so this is one byte too many.
    const std::vector<std::uint8_t> profile(255 * 65519 + 1, 7);
    image.header.SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "Too large");
    warnings = CollectWarnings([&] { file = Encode(*kJpeg, image.header, image.pixels); });
    EXPECT_EQ(JpegMarkers(file, 0xE2).size(), 0u);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(JpegWriter, RefusesASideOver65500Pixels) {
    ImageHeader header;
    header.Set(65501, 1, kPixelFormatGrey8, 96, 96);
    auto state = std::make_shared<TestStreamState>();
    // An empty note replaces the last message, so the check below sees only what Begin reported.
    ReportImageMessage(kImageReportNote, "");
    EXPECT_FALSE(kJpeg->CreateWriter()->Begin(TestStream::OpenOwned(state), header));
    EXPECT_EQ(GetLastImageMessage(), "Image is too large for image format");
}

TEST(JpegWriter, FailsASaveWhoseBytesDoNotArrive) {
    SetImageWriteFailureHandler({});
    SmoothImage image(kPixelFormatBGR24, 16, 4);
    const std::size_t rowBytes = image.header.GetBytesPerRow();
    // Stops at the first row that fails and returns false.
    const auto writeRows = [&](ImageWriter& writer, std::uint32_t count) {
        bool written = true;
        for (std::uint32_t y = 0; y < count && written; ++y)
            written = writer.WriteRow(ImageLine(16, kPixelFormatBGR24, image.pixels.data() + y * rowBytes));
        return written;
    };
    {
        SCOPED_TRACE("the markers before the image (a profile fills the output buffer)");
        // A copy, so the profile stays out of the later cases.
        SmoothImage withProfile = image;
        const std::vector<std::uint8_t> profile(10000, 3);
        withProfile.header.SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "Test");
        auto state = std::make_shared<TestStreamState>();
        // The 10000-byte profile overfills the writer's output buffer, so markers reach the stream
        // during Begin, where this write falls short.
        state->shortNextWrite = 100;
        ReportImageMessage(kImageReportNote, "");
        EXPECT_FALSE(kJpeg->CreateWriter()->Begin(TestStream::OpenOwned(state), withProfile.header));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        // The writer releases the stream even when Begin fails.
        EXPECT_TRUE(state->released);
    }
    {
        SCOPED_TRACE("the image data, written out with the last row");
        auto state = std::make_shared<TestStreamState>();
        auto writer = kJpeg->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), image.header));
        // Set after Begin so the header bytes arrive whole; the short write only hits image data,
        // which goes out with the last row.
        state->shortNextWrite = 5;
        ReportImageMessage(kImageReportNote, "");
        EXPECT_FALSE(writeRows(*writer, 4));
        EXPECT_EQ(GetLastImageMessage(), "File write error");
        // Finish reports the earlier write error as a failure too.
        EXPECT_FALSE(writer->Finish());
    }
    {
        SCOPED_TRACE("rows missing");
        auto state = std::make_shared<TestStreamState>();
        auto writer = kJpeg->CreateWriter();
        ASSERT_TRUE(writer->Begin(TestStream::OpenOwned(state), image.header));
        // Three of the header's four rows: each write succeeds, but Finish fails because the image
        // is incomplete.
        EXPECT_TRUE(writeRows(*writer, 3));
        EXPECT_FALSE(writer->Finish());
    }
}

}  // namespace
