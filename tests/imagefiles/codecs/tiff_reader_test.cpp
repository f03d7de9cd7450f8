// The TIFF reader against files that libtiff itself wrote (every layout the reader gives in its own pixel
// format, the ones left to libtiff's RGBA interface, tiles and separate planes), hand-made files for the
// EXIF IFDs and hostile headers, and the camera files compared with Pillow.
#include "imagefiles/codecs/tiff_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/tiff_format.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "imagefiles/metadata/exif_metadata.h"
#include "support/imagefiles/test_data_folder.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/hostile_tiff_files.h"
#include "tests/imagefiles/codecs/pillow_reference.h"
#include "tests/imagefiles/codecs/tiff_test_file.h"

namespace {

using namespace codec_test;
using namespace tiff_test;

// Copies the values' bytes in the host's byte order, so expected pixels match the reader's
// in-memory layout on any machine; on a little-endian host Native<std::uint16_t>({0xC80A}) gives
// the bytes 0x0A, 0xC8.
template <typename Value>
std::vector<std::uint8_t> Native(std::initializer_list<Value> values) {
    std::vector<std::uint8_t> bytes(values.size() * sizeof(Value));
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// Samples 0, 7, 14, ... (mod 256): a pattern that shows any misplaced byte.
std::vector<std::uint8_t> Pattern(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The i / 251 term breaks the 256-byte period that i * 7 alone would have: i = 0 gives 0 while
    // i = 256 gives 1793 mod 256 = 1, so a shift by a whole multiple of 256 bytes still shows.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// 1-bit rows with the first pixel in the highest bit (the file's order) turned to memory's order (lowest).
std::vector<std::uint8_t> LowBitFirst(const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> result(rows.size());
    // Reverses the bit order within each byte: 0b10110000 sets result bits 0, 2 and 3, giving 0x0D
    // as the Grey1 case expects.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (rows[i] & (0x80 >> bit))
                result[i] |= static_cast<std::uint8_t>(1 << bit);
    return result;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    // Reads the whole file as bytes; a path that cannot be opened gives an empty vector rather
    // than an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own TIFF format object, from which every reader in that test is made.
class TiffReaderTest : public testing::Test {
protected:
    // The header of the file as a header-only read gives it; nothing when the reader refuses.
    std::optional<ImageHeader> HeaderOf(std::vector<std::uint8_t> file) const {
        // The file is taken by value and the stream reads that copy's bytes, so neither the stream
        // nor the reader may outlive the call; only the copied header leaves it.
        StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
        std::unique_ptr<ImageReader> reader = m_tiff->CreateReaderFor(stream.get());
        ImageHeader header;
        if (!reader->ReadHeaderOnly(header))
            return std::nullopt;
        return header;
    }

    // Made afresh for each test, since gtest builds a new fixture object per test.
    std::unique_ptr<ImageFormat> m_tiff = CreateTiffFormat();
};

// ---- Layouts read in the file's own pixel format ---------------------------------------------------------

struct LayoutCase {
    // Becomes the test's name suffix and its printed form, so it must be unique and a valid
    // identifier.
    const char* name;
    TiffRecipe recipe;
    // Raw sample bytes, pixel-interleaved even when the recipe asks for separate planes: in
    // SeparatePlanes16 the first pixel's samples 1, 2, 3, 4 read back as 0x0004000100020003.
    std::vector<std::uint8_t> samples;
    // The pixel format the reader must choose on its own when no format is requested.
    PixelFormat format;
    // The pixel bytes expected in memory after the read.
    std::vector<std::uint8_t> pixels;
};

// Expected values follow from the samples: MinIsWhite inverts (255 - 10 = 245, 65535 - 1000 =
// 64535), 32-bit unsigned grey keeps its top 16 bits (0x12345678 to 0x1234), float grey is
// truncated and clamped to 0..65535 (1234.7 to 1234, 70000 to 65535, -5 to 0), and premultiplied
// colour is divided by alpha with rounding (50, 100, 0 at alpha 128 becomes 100, 199, 0, hence
// 0x8064C700), while alpha 0 gives all zeros.
std::vector<LayoutCase> LayoutCases() {
    // Forty by twenty RGB, shared by the strip, plane and tile cases so each reads the same
    // samples through another layout; 40 x 20 leaves partial 16 x 16 tiles on the right and
    // bottom.
    const std::vector<std::uint8_t> rgb = Pattern(40 * 20 * 3);
    // Five bytes per row hold the 35 one-bit pixels of Tiled1, a width that fills neither a whole
    // byte nor a whole 16-pixel tile, and 17 rows overrun one row of tiles.
    const std::vector<std::uint8_t> bits = Pattern(5 * 17);
    return {
        {"Grey8", {.width = 2, .height = 1}, {10, 200}, kPixelFormatGrey8, {10, 200}},
        {"Grey8MinIsWhite",
         {.width = 2, .height = 1, .photometric = PHOTOMETRIC_MINISWHITE},
         {10, 200},
         kPixelFormatGrey8,
         {245, 55}},
        {"Grey16MinIsWhite",
         {.width = 2, .height = 1, .bitsPerSample = 16, .photometric = PHOTOMETRIC_MINISWHITE},
         Bytes16({1000, 65535}),
         kPixelFormatGrey16,
         Native<std::uint16_t>({64535, 0})},
        {"Grey1",
         {.width = 10, .height = 1, .bitsPerSample = 1},
         {0b10110000, 0b01000000},
         kPixelFormatGrey1,
         {0x0D, 0x02}},
        {"Grey1MinIsWhite",
         {.width = 10, .height = 1, .bitsPerSample = 1, .photometric = PHOTOMETRIC_MINISWHITE},
         {0b10110000, 0b01000000},
         kPixelFormatGrey1,
         {0xF2, 0xFD}},
        {"GreyAlpha8",
         {.width = 2, .height = 1, .samplesPerPixel = 2, .extraSamples = {EXTRASAMPLE_UNASSALPHA}},
         {10, 200, 30, 40},
         kPixelFormatAlphaGrey8,
         Native<std::uint16_t>({0xC80A, 0x281E})},
        {"GreyAlpha16",
         {.width = 1, .height = 1, .samplesPerPixel = 2, .bitsPerSample = 16, .extraSamples = {EXTRASAMPLE_UNASSALPHA}},
         Bytes16({1000, 2000}),
         kPixelFormatAlphaGrey16,
         Native<std::uint32_t>({2000u << 16 | 1000})},
        {"Grey32Unsigned",
         {.width = 2, .height = 1, .bitsPerSample = 32},
         Bytes32({0x12345678, 0xFFFFFFFF}),
         kPixelFormatGrey16,
         Native<std::uint16_t>({0x1234, 0xFFFF})},
        {"Grey32Float",
         {.width = 3, .height = 1, .bitsPerSample = 32, .sampleFormat = SAMPLEFORMAT_IEEEFP},
         BytesFloat({1234.7f, 70000.0f, -5.0f}),
         kPixelFormatGrey16,
         Native<std::uint16_t>({1234, 65535, 0})},
        {"Rgb8",
         {.width = 1, .height = 1, .samplesPerPixel = 3, .photometric = PHOTOMETRIC_RGB},
         {1, 2, 3},
         kPixelFormatBGR24,
         {1, 2, 3}},
        {"Rgba8",
         {.width = 1,
          .height = 1,
          .samplesPerPixel = 4,
          .photometric = PHOTOMETRIC_RGB,
          .extraSamples = {EXTRASAMPLE_UNASSALPHA}},
         {1, 2, 3, 4},
         kPixelFormatARGB32,
         Native<std::uint32_t>({0x04010203})},
        {"RgbFourSamplesWithoutExtraSamples",
         {.width = 1, .height = 1, .samplesPerPixel = 4, .photometric = PHOTOMETRIC_RGB},
         {1, 2, 3, 4},
         kPixelFormatARGB32,
         Native<std::uint32_t>({0x04010203})},
        {"Rgba8Premultiplied",
         {.width = 3,
          .height = 1,
          .samplesPerPixel = 4,
          .photometric = PHOTOMETRIC_RGB,
          .extraSamples = {EXTRASAMPLE_ASSOCALPHA}},
         {50, 100, 0, 128, 10, 20, 30, 0, 200, 100, 50, 255},
         kPixelFormatARGB32,
         Native<std::uint32_t>({0x8064C700, 0, 0xFFC86432})},
        {"Cmyk8",
         {.width = 1, .height = 1, .samplesPerPixel = 4, .photometric = PHOTOMETRIC_SEPARATED},
         {1, 2, 3, 4},
         kPixelFormatCMYK32,
         Native<std::uint32_t>({0x04030201})},
        {"Rgb16BigEndian",
         {.width = 1,
          .height = 1,
          .samplesPerPixel = 3,
          .bitsPerSample = 16,
          .photometric = PHOTOMETRIC_RGB,
          .bigEndian = true},
         Bytes16({1, 2, 0xABCD}),
         kPixelFormatBGR48,
         Native<std::uint16_t>({1, 2, 0xABCD})},
        {"Rgba16",
         {.width = 1,
          .height = 1,
          .samplesPerPixel = 4,
          .bitsPerSample = 16,
          .photometric = PHOTOMETRIC_RGB,
          .extraSamples = {EXTRASAMPLE_UNASSALPHA}},
         Bytes16({1, 2, 3, 4}),
         kPixelFormatARGB64,
         Native<std::uint64_t>({0x0004000100020003})},
        {"Cmyk16",
         {.width = 1, .height = 1, .samplesPerPixel = 4, .bitsPerSample = 16, .photometric = PHOTOMETRIC_SEPARATED},
         Bytes16({1, 2, 3, 4}),
         kPixelFormatCMYK64,
         Native<std::uint64_t>({0x0004000300020001})},
        {"LzwStrips",
         {.width = 40,
          .height = 20,
          .samplesPerPixel = 3,
          .photometric = PHOTOMETRIC_RGB,
          .compression = COMPRESSION_LZW,
          .rowsPerStrip = 3},
         rgb,
         kPixelFormatBGR24,
         rgb},
        {"SeparatePlanes8",
         {.width = 40,
          .height = 20,
          .samplesPerPixel = 3,
          .photometric = PHOTOMETRIC_RGB,
          .planar = PLANARCONFIG_SEPARATE,
          .compression = COMPRESSION_LZW,
          .rowsPerStrip = 7},
         rgb,
         kPixelFormatBGR24,
         rgb},
        {"SeparatePlanes16",
         {.width = 2,
          .height = 2,
          .samplesPerPixel = 4,
          .bitsPerSample = 16,
          .photometric = PHOTOMETRIC_RGB,
          .planar = PLANARCONFIG_SEPARATE,
          .extraSamples = {EXTRASAMPLE_UNASSALPHA}},
         Bytes16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
         kPixelFormatARGB64,
         Native<std::uint64_t>({0x0004000100020003, 0x0008000500060007, 0x000C0009000A000B, 0x0010000D000E000F})},
        {"Tiled8",
         {.width = 40,
          .height = 20,
          .samplesPerPixel = 3,
          .photometric = PHOTOMETRIC_RGB,
          .compression = COMPRESSION_DEFLATE,
          .tileWidth = 16,
          .tileLength = 16},
         rgb,
         kPixelFormatBGR24,
         rgb},
        {"TiledSeparatePlanes",
         {.width = 40,
          .height = 20,
          .samplesPerPixel = 3,
          .photometric = PHOTOMETRIC_RGB,
          .planar = PLANARCONFIG_SEPARATE,
          .tileWidth = 32,
          .tileLength = 16},
         rgb,
         kPixelFormatBGR24,
         rgb},
        {"Tiled16",
         {.width = 20, .height = 18, .bitsPerSample = 16, .tileWidth = 16, .tileLength = 16},
         std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 20 * 18 * 2),
         kPixelFormatGrey16,
         std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 20 * 18 * 2)},
        {"Tiled1",
         {.width = 35, .height = 17, .bitsPerSample = 1, .tileWidth = 16, .tileLength = 16},
         bits,
         kPixelFormatGrey1,
         LowBitFirst(bits)},
    };
}

// Lets gtest print a failing case by its name instead of dumping its byte vectors.
void PrintTo(const LayoutCase& layout, std::ostream* out) { *out << layout.name; }

// Combines the fixture's format object with one LayoutCase per instance.
class TiffLayouts : public TiffReaderTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(TiffLayouts, ReadInTheFilesOwnPixelFormat) {
    const LayoutCase& layout = GetParam();
    // No pixel format is requested, so layout.format checks the reader's own choice.
    const auto decoded = Decode(*m_tiff, MakeTiff(layout.recipe, layout.samples));
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixelType, layout.format);
    EXPECT_EQ(decoded->width, layout.recipe.width);
    EXPECT_EQ(decoded->pixels, layout.pixels);
}

// Each instance is named by its case name, e.g.
// Tiff/TiffLayouts.ReadInTheFilesOwnPixelFormat/Grey8.
INSTANTIATE_TEST_SUITE_P(Tiff, TiffLayouts, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& layout) { return layout.param.name; });

// ---- Layouts read whole through libtiff's RGBA interface -------------------------------------------------

TEST_F(TiffReaderTest, PalettesAndSubsampledJpegReadAsRgb) {
    // Builds a 16-bit colour map whose entries scale 8 bits by 257 (255 * 257 = 65535): red is the
    // index, green its complement and blue half of it.
    std::vector<std::uint16_t> map(3 * 256);
    for (unsigned i = 0; i < 256; ++i) {
        map[i] = static_cast<std::uint16_t>(i * 257);
        map[256 + i] = static_cast<std::uint16_t>((255 - i) * 257);
        map[512 + i] = static_cast<std::uint16_t>(i / 2 * 257);
    }
    const TiffRecipe palette{.width = 3, .height = 1, .photometric = PHOTOMETRIC_PALETTE, .tags = [&map](TIFF* t) {
                                 TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
                             }};
    const auto paletted = Decode(*m_tiff, MakeTiff(palette, {0, 255, 7}));
    ASSERT_TRUE(paletted.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(paletted->pixelType, kPixelFormatBGR24);
    // Indices 0, 255 and 7 map to 0, 255, 0; then 255, 0, 127; then 7, 248, 3, which are the
    // expected bytes.
    EXPECT_EQ(paletted->pixels, std::vector<std::uint8_t>({0, 255, 0, 255, 0, 127, 7, 248, 3}));

    // A flat colour survives JPEG's YCbCr and subsampling within a step or two.
    const TiffRecipe jpeg{.width = 16,
                          .height = 16,
                          .samplesPerPixel = 3,
                          .photometric = PHOTOMETRIC_YCBCR,
                          .compression = COMPRESSION_JPEG,
                          .rowsPerStrip = 16,
                          .tags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); }};
    std::vector<std::uint8_t> flat;
    for (int i = 0; i < 16 * 16; ++i)
        flat.insert(flat.end(), {100, 150, 200});
    const auto decoded = Decode(*m_tiff, MakeTiff(jpeg, flat));
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixelType, kPixelFormatBGR24);
    // ASSERT stops at the first of the 768 bytes outside the tolerance instead of reporting every
    // one.
    for (std::size_t i = 0; i < decoded->pixels.size(); ++i)
        ASSERT_NEAR(decoded->pixels[i], flat[i], 3) << "byte " << i;
}

// ---- Header fields and attachments -----------------------------------------------------------------------

TEST_F(TiffReaderTest, ResolutionIsInDotsPerInch) {
    struct ResolutionCase {
        float x, y;
        std::uint16_t unit;
        double expectedX, expectedY;
    };
    // Centimetres convert by 2.54 (100 to 254), unit NONE ignores the values in favour of the
    // default 96, and a zero on one axis takes the other axis's 150.
    for (const ResolutionCase& c :
         {ResolutionCase{100, 100, RESUNIT_CENTIMETER, 254, 254}, ResolutionCase{300, 150, RESUNIT_INCH, 300, 150},
          ResolutionCase{300, 300, RESUNIT_NONE, 96, 96}, ResolutionCase{0, 150, RESUNIT_INCH, 150, 150}}) {
        const TiffRecipe recipe{.tags = [c](TIFF* t) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, c.x);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, c.y);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, c.unit);
        }};
        const auto header = HeaderOf(MakeTiff(recipe, Pattern(12)));
        ASSERT_TRUE(header.has_value());
        EXPECT_NEAR(header->GetXResolution(), c.expectedX, 1e-3) << c.x << " unit " << c.unit;
        EXPECT_NEAR(header->GetYResolution(), c.expectedY, 1e-3) << c.y << " unit " << c.unit;
    }
    // With no resolution tags at all, both axes fall back to 96.
    const auto without = HeaderOf(MakeTiff({}, Pattern(12)));
    ASSERT_TRUE(without.has_value());
    EXPECT_EQ(without->GetXResolution(), 96);
    EXPECT_EQ(without->GetYResolution(), 96);
}

TEST_F(TiffReaderTest, CarriesTheIccProfileAndPhotoshopResources) {
    const std::vector<std::uint8_t> profile = Pattern(300);
    // One resource: the signature, id 0x0404, an empty padded name, size 2 and the data 7, 8; it
    // must come back byte for byte.
    const std::vector<std::uint8_t> resources = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 2, 7, 8};
    const TiffRecipe recipe{.tags = [&](TIFF* t) {
        TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile.size()), profile.data());
        TIFFSetField(t, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(resources.size()), resources.data());
    }};
    const auto header = HeaderOf(MakeTiff(recipe, Pattern(12)));
    ASSERT_TRUE(header.has_value());
    ASSERT_EQ(header->GetIccSize(), profile.size());
    EXPECT_TRUE(std::equal(profile.begin(), profile.end(), header->GetIccData()));
    EXPECT_EQ(header->GetIccName(), "ICC Profile");
    ASSERT_NE(header->GetPhotoshopResources(), nullptr);
    EXPECT_EQ(header->GetPhotoshopResources()->data, resources);
    EXPECT_EQ(header->GetMetadata(), nullptr) << "no descriptive tag, no EXIF";
}

// Reaches the libexif content of one IFD; the dynamic_cast throws std::bad_cast if the metadata is
// not ExifMetadata, and a null pointer must be ruled out first, as each caller does with
// ASSERT_NE.
const ExifContent& Content(const Metadata* metadata, ExifIfd ifd) {
    return *dynamic_cast<const ExifMetadata&>(*metadata).GetExifData()->ifd[ifd];
}

bool Holds(const ExifContent& content, std::uint16_t tag) {
    // libexif's lookup takes a non-const pointer, hence the cast.
    return exif_content_get_entry(const_cast<ExifContent*>(&content), static_cast<ExifTag>(tag)) != nullptr;
}

class TiffExif : public TiffReaderTest, public testing::WithParamInterface<bool> {};

// True builds a big-endian file and false a little-endian one, named Motorola and Intel after the
// two TIFF byte orders.
INSTANTIATE_TEST_SUITE_P(BothOrders, TiffExif, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) { return order.param ? "Motorola" : "Intel"; });

// The descriptive tags of the first IFD and the EXIF, GPS and interoperability IFDs become the metadata;
// the tags of the TIFF's own image data do not.
TEST_P(TiffExif, DescriptiveTagsAndTheExifIfdsBecomeTheMetadata) {
    HandMadeTiff file(GetParam());
    // Pointers name IFDs by the order AddIfd adds them; the first IFD is 0, so these are the next
    // three.
    const std::size_t exifIfd = 1, gpsIfd = 2, interoperabilityIfd = 3;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, 2).Long(TIFFTAG_IMAGELENGTH, 1).Short(TIFFTAG_BITSPERSAMPLE, 8);
    file.Short(TIFFTAG_COMPRESSION, COMPRESSION_NONE).Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    file.StripOffset().Short(TIFFTAG_ORIENTATION, 1).Short(TIFFTAG_SAMPLESPERPIXEL, 1);
    file.Long(TIFFTAG_ROWSPERSTRIP, 1).Long(TIFFTAG_STRIPBYTECOUNTS, 2).Rational(TIFFTAG_XRESOLUTION, 300, 1);
    file.Rational(TIFFTAG_YRESOLUTION, 300, 1).Short(TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Orientation, resolution and Artist are kept as metadata, while width, strip offsets, bit
    // depth and the EXIF pointer are not, as the checks below show.
    file.Ascii(TIFFTAG_ARTIST, "Somebody").Pointer(TIFFTAG_EXIFIFD, exifIfd).Pointer(TIFFTAG_GPSIFD, gpsIfd);
    file.AddIfd();
    file.Rational(EXIF_TAG_EXPOSURE_TIME, 1, 60).Ascii(EXIF_TAG_DATE_TIME_ORIGINAL, "2001:02:03 04:05:06");
    file.Undefined(EXIF_TAG_MAKER_NOTE, {1, 2, 3, 4, 5, 6, 7})
        .Pointer(EXIF_TAG_INTEROPERABILITY_IFD_POINTER, interoperabilityIfd);
    file.AddIfd();
    file.Ascii(EXIF_TAG_GPS_LATITUDE_REF, "N");
    file.AddIfd();
    file.Ascii(EXIF_TAG_INTEROPERABILITY_INDEX, "R98");
    // The two bytes become the image's single one-row strip, which the decode at the end reads
    // back.
    const std::vector<std::uint8_t> bytes = file.Build({10, 20});

    const auto header = HeaderOf(bytes);
    ASSERT_TRUE(header.has_value()) << GetLastImageMessage().c_str();
    const Metadata* metadata = header->GetMetadata();
    ASSERT_NE(metadata, nullptr);
    float resolution = 0;
    EXPECT_TRUE(metadata->GetFloat(TIFFTAG_XRESOLUTION, resolution));
    EXPECT_EQ(resolution, 300);
    std::uint16_t orientation = 0;
    EXPECT_TRUE(metadata->GetShort(TIFFTAG_ORIENTATION, orientation));
    EXPECT_EQ(orientation, 1);
    const ExifContent& first = Content(metadata, EXIF_IFD_0);
    EXPECT_TRUE(Holds(first, TIFFTAG_ARTIST));
    for (std::uint16_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_STRIPOFFSETS, TIFFTAG_BITSPERSAMPLE, TIFFTAG_EXIFIFD})
        EXPECT_FALSE(Holds(first, tag)) << tag;
    // Three entries, namely exposure time, date and maker note: the interoperability pointer is
    // held as its own IFD, not as an entry.
    EXPECT_EQ(Content(metadata, EXIF_IFD_EXIF).count, 3u);
    EXPECT_TRUE(Holds(Content(metadata, EXIF_IFD_EXIF), EXIF_TAG_MAKER_NOTE));
    EXPECT_TRUE(Holds(Content(metadata, EXIF_IFD_GPS), EXIF_TAG_GPS_LATITUDE_REF));
    EXPECT_TRUE(Holds(Content(metadata, EXIF_IFD_INTEROPERABILITY), EXIF_TAG_INTEROPERABILITY_INDEX));

    // What a JPEG file would carry: a block that loads back with the same entries.
    const std::vector<std::uint8_t> block = metadata->Save();
    ExifMetadata reloaded;
    ASSERT_TRUE(reloaded.Load(block.data(), block.size()));
    // Saving the reloaded block must give the same bytes, so the first save is already in a stable
    // form.
    EXPECT_EQ(reloaded.Save(), block);
    EXPECT_EQ(Content(&reloaded, EXIF_IFD_0).count, first.count);

    // The same bytes still decode to their pixels after the metadata has been gathered.
    const auto pixels = Decode(*m_tiff, bytes);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels, std::vector<std::uint8_t>({10, 20}));
}

TEST_F(TiffReaderTest, BigTiffIsRead) {
    const TiffRecipe recipe{.width = 2,
                            .height = 1,
                            .samplesPerPixel = 3,
                            .photometric = PHOTOMETRIC_RGB,
                            .bigTiff = true,
                            .tags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_ARTIST, "Somebody"); }};
    const std::vector<std::uint8_t> file = MakeTiff(recipe, {1, 2, 3, 4, 5, 6});
    // Byte 2 is the version: 43 marks BigTIFF in a little-endian file, so the recipe really wrote
    // one.
    ASSERT_EQ(file[2], 43);
    const auto decoded = Decode(*m_tiff, file);
    ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
    EXPECT_EQ(decoded->pixels, std::vector<std::uint8_t>({1, 2, 3, 4, 5, 6}));
    const auto header = HeaderOf(file);
    ASSERT_TRUE(header.has_value());
    ASSERT_NE(header->GetMetadata(), nullptr);
    // Tags of a BigTIFF's first IFD reach the metadata just as in a classic file.
    EXPECT_TRUE(Holds(Content(header->GetMetadata(), EXIF_IFD_0), TIFFTAG_ARTIST));
}

// ---- Refusals ------------------------------------------------------------------------------------------

TEST_F(TiffReaderTest, RefusesWhatItCannotReadWithItsMessage) {
    struct Refusal {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // The header refusals cover fewer than four bytes, marks other than II or MM, and a version
    // other than 42 in the file's byte order: MM followed by bytes 42, 0 reads as 0x2A00.
    const std::vector<Refusal> refusals{
        {"one byte", {'I'}, "File truncated"},
        {"no version", {'I', 'I'}, "File truncated"},
        {"mixed byte order", {'I', 'M', 42, 0}, "Unknown header"},
        {"wrong version", {'I', 'I', 41, 0}, "Unknown header"},
        {"big-endian version read little-endian", {'M', 'M', 42, 0}, "Unknown header"},
        {"signed 16-bit grey",
         MakeTiff({.width = 2, .height = 1, .bitsPerSample = 16, .sampleFormat = SAMPLEFORMAT_INT}, Bytes16({1, 2})),
         "Unknown image type"},
        {"16-bit palette",
         MakeTiff({.width = 1,
                   .height = 1,
                   .bitsPerSample = 16,
                   .photometric = PHOTOMETRIC_PALETTE,
                   .tags =
                       [](TIFF* t) {
                           // A 16-bit palette needs 65536 entries per channel; static storage
                           // keeps the zeroed map alive beyond the lambda's call.
                           static std::vector<std::uint16_t> map(3 * 65536);
                           TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 65536, map.data() + 131072);
                       }},
                  Bytes16({1})),
         "Unknown image type"},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(RefusalOf(*m_tiff, refusal.file), refusal.message) << refusal.name;
}

TEST_F(TiffReaderTest, ProbeAcceptsBothByteOrdersAndBigTiff) {
    // Each start is only the four header bytes: little-endian 42, big-endian 42 and little-endian
    // BigTIFF 43.
    for (std::vector<std::uint8_t> start :
         {std::vector<std::uint8_t>{'I', 'I', 42, 0}, {'M', 'M', 0, 42}, {'I', 'I', 43, 0}}) {
        StreamPtr stream(NewMemoryStreamOn(start.data(), start.size()));
        EXPECT_TRUE(m_tiff->CreateReaderFor(stream.get())->Probe());
    }
}

// 60000 * 60000 one-byte pixels need about 3.6e9 bytes, above the 2^30 limit set here, so the
// reader must refuse from the header alone.
TEST_F(TiffReaderTest, AnImageBeyondTheMemoryLimitIsRefusedBeforeDecoding) {
    // 60000 x 60000 grey pixels claimed by a file of a few hundred bytes.
    HandMadeTiff file;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, 60000).Long(TIFFTAG_IMAGELENGTH, 60000).Short(TIFFTAG_BITSPERSAMPLE, 8);
    file.Short(TIFFTAG_COMPRESSION, COMPRESSION_LZW).Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    file.StripOffset().Short(TIFFTAG_SAMPLESPERPIXEL, 1).Long(TIFFTAG_ROWSPERSTRIP, 60000);
    file.Long(TIFFTAG_STRIPBYTECOUNTS, 4);
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    SetImageMemoryLimit(std::uint64_t{1} << 30);
    // rfind at position 0 only tests whether the message starts with Out of memory.
    EXPECT_EQ(RefusalOf(*m_tiff, file.Build({0x80, 0, 0, 0})).rfind("Out of memory", 0), 0u)
        << GetLastImageMessage().c_str();
    // Only non-fatal checks come before the restore; a fatal ASSERT between them would leave the
    // lowered limit in place for later tests.
    SetImageMemoryLimit(oldLimit);
}

// libtiff's RGBA image of 2^31 x 2^31 pixels takes 2^64 bytes, which no size holds: however high the limit,
// the image is refused rather than read into a buffer of the wrapped size.
TEST_F(TiffReaderTest, AnRgbaImageBeyondCountingIsRefused) {
    constexpr std::uint32_t kSide = std::uint32_t{1} << 31;
    HandMadeTiff file;
    file.AddIfd();
    file.Long(TIFFTAG_IMAGEWIDTH, kSide).Long(TIFFTAG_IMAGELENGTH, kSide).Short(TIFFTAG_BITSPERSAMPLE, 4);
    file.Short(TIFFTAG_COMPRESSION, COMPRESSION_LZW)
        .Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK)
        .StripOffset()
        .Short(TIFFTAG_SAMPLESPERPIXEL, 1);
    // Rows per strip at the maximum value puts every row in one strip.
    file.Long(TIFFTAG_ROWSPERSTRIP, std::numeric_limits<std::uint32_t>::max()).Long(TIFFTAG_STRIPBYTECOUNTS, 4);
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    // With the highest possible limit, only the size overflow can cause a refusal.
    SetImageMemoryLimit(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(RefusalOf(*m_tiff, file.Build({0x80, 0, 0, 0})),
              OutOfMemoryMessageFor(std::nullopt, kSide, kSide).c_str());
    SetImageMemoryLimit(oldLimit);
}

TEST_F(TiffReaderTest, EveryDamagedFormOpensOrIsRefusedSafely) {
    const std::vector<std::uint8_t> rgb = Pattern(6 * 5 * 3);
    const TiffRecipe rgbRecipe{.width = 6, .height = 5, .samplesPerPixel = 3, .photometric = PHOTOMETRIC_RGB};
    // Variants of one 6 x 5 RGB image: LZW strips of two rows, one 16 x 16 tile larger than the
    // image, and separate planes.
    TiffRecipe lzw = rgbRecipe;
    lzw.compression = COMPRESSION_LZW;
    lzw.rowsPerStrip = 2;
    TiffRecipe tiled = rgbRecipe;
    tiled.tileWidth = tiled.tileLength = 16;
    TiffRecipe separate = rgbRecipe;
    separate.planar = PLANARCONFIG_SEPARATE;
    // Forty-eight 16-bit entries, 3 channels of 16 for 4-bit indices, each 0x4040 from bytes of
    // 0x40.
    const std::vector<std::uint8_t> map(3 * 16 * 2, 0x40);
    const TiffRecipe palette{
        .width = 6, .height = 5, .bitsPerSample = 4, .photometric = PHOTOMETRIC_PALETTE, .tags = [&map](TIFF* t) {
            const auto* entries = reinterpret_cast<const std::uint16_t*>(map.data());
            TIFFSetField(t, TIFFTAG_COLORMAP, entries, entries + 16, entries + 32);
        }};
    HandMadeTiff exif;
    exif.AddIfd();
    exif.Long(TIFFTAG_IMAGEWIDTH, 2).Long(TIFFTAG_IMAGELENGTH, 1).Short(TIFFTAG_BITSPERSAMPLE, 8);
    exif.Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK).StripOffset().Long(TIFFTAG_STRIPBYTECOUNTS, 2);
    exif.Ascii(TIFFTAG_ARTIST, "A").Pointer(TIFFTAG_EXIFIFD, 1);
    exif.AddIfd();
    exif.Rational(EXIF_TAG_EXPOSURE_TIME, 1, 60).Pointer(EXIF_TAG_INTEROPERABILITY_IFD_POINTER, 2);
    exif.AddIfd();
    exif.Ascii(EXIF_TAG_INTEROPERABILITY_INDEX, "R98");
    // Pattern(3 * 5) fills 5 rows of 6 four-bit pixels at 3 bytes per row.
    for (const auto& file : {MakeTiff(lzw, rgb), MakeTiff(tiled, rgb), MakeTiff(separate, rgb),
                             MakeTiff(palette, Pattern(3 * 5)), exif.Build({1, 2})})
        OpenEveryDamagedForm(*m_tiff, file);
}

// A file that libtiff refuses is refused with libtiff's own reason, not silently: one whose directory holds
// more entries than libtiff reads, one whose JPEG holds another size than the file claims, and one whose
// rows cannot be decoded.
TEST_F(TiffReaderTest, AFileLibtiffRefusesCarriesLibtiffsReason) {
    // A 4 x 3 grey image whose single 8-byte LZW strip is all 0xFF, codes the LZW decoder has not
    // yet defined.
    HandMadeTiff damagedRows;
    damagedRows.AddIfd();
    damagedRows.Long(TIFFTAG_IMAGEWIDTH, 4).Long(TIFFTAG_IMAGELENGTH, 3).Short(TIFFTAG_BITSPERSAMPLE, 8);
    damagedRows.Short(TIFFTAG_COMPRESSION, COMPRESSION_LZW).Short(TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    damagedRows.StripOffset().Short(TIFFTAG_SAMPLESPERPIXEL, 1).Long(TIFFTAG_ROWSPERSTRIP, 3);
    damagedRows.Long(TIFFTAG_STRIPBYTECOUNTS, 8);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    } cases[] = {
        {"a directory of 65535 entries", hostile_files::TiffWithDirectoryOf(65535), "Sanity check on directory count"},
        {"a JPEG of another size", hostile_files::JpegTiffOfAnotherSize(8),
         "JPEG strip/tile size exceeds expected dimensions"},
        {"an LZW strip of damaged data", damagedRows.Build(std::vector<std::uint8_t>(8, 0xFF)),
         "Using code not yet in table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A note goes in first so that the last message, shown on failure, is not one left over
        // from an earlier case.
        ReportImageMessage(kImageReportNote, "before");
        // find rather than equality: libtiff's reason only has to appear somewhere within the
        // refusal's text.
        EXPECT_NE(RefusalOf(*m_tiff, c.file).find(c.reason), std::string::npos) << GetLastImageMessage().c_str();
    }
}

// Inputs the fuzzer found, each named after what it showed; they must open or be refused quickly and
// cleanly.
TEST_F(TiffReaderTest, FuzzerFindingsAreHandled) {
    const std::filesystem::path folder =
        std::filesystem::path(ORVALE_SOURCE_DIR) / "tests/imagefiles/codecs/tiff_regressions";
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    // The 64 MiB limit stops a finding that claims a huge image from being decoded in full.
    SetImageMemoryLimit(std::uint64_t{64} << 20);
    std::size_t count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(item.path().filename().string());
        // The result is ignored: each finding only has to come back, either decoded or refused.
        Decode(*m_tiff, ReadFile(item.path()), kPixelFormatARGB32);
        ++count;
    }
    // Guards against an empty folder passing by testing nothing.
    EXPECT_GT(count, 0u);
    // A few hundred bytes claiming 504755 tiles, all but three of them at offset 0, where libtiff would read
    // the header as pixels of a 10273 x 12549 image.
    EXPECT_EQ(RefusalOf(*m_tiff, ReadFile(folder / "tile_offsets_missing_timeout.tif")), "File truncated");
    SetImageMemoryLimit(oldLimit);
}

// Empty when the pixels agree. Straight colour made from premultiplied samples may differ by one step from
// the reference where the pixel is partly transparent (rounding against truncation).
std::string PixelDifference(const ReferenceImage& reference, const std::vector<std::uint8_t>& rgba) {
    // A size mismatch ends the comparison before any pixel is indexed.
    if (reference.rgba.size() != rgba.size())
        return "sizes differ";
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint8_t alpha = rgba[i + 3];
        // At alpha 128 a reader byte of 100 against a reference of 99 passes; at alpha 0 or 255,
        // and always in the alpha channel, the bytes must match exactly.
        const int tolerance = alpha == 0 || alpha == 255 ? 0 : 1;
        // The uint8_t operands promote to int, so the difference is signed and std::abs sees
        // negative values.
        for (int c = 0; c < 4; ++c)
            if (std::abs(rgba[i + c] - reference.rgba[i + c]) > (c == 3 ? 0 : tolerance))
                return "pixel " + std::to_string(i / 4) + " channel " + std::to_string(c) + ": " +
                       std::to_string(rgba[i + c]) + ", reference " + std::to_string(reference.rgba[i + c]);
    }
    return {};
}

// The fuzzer's seeds are valid files of every layout: each opens, and reads as Pillow reads it where the two
// agree on what the samples mean. Pillow converts CMYK by its own rule, scales floating-point grey to 0..255
// where the reader takes 0..65535, takes 16-bit separate planes apart wrongly (libtiff's RGBA interface
// agrees with the reader) and opens neither BigTIFF nor premultiplied grey.
TEST_F(TiffReaderTest, FuzzSeedsMatchPillow) {
    std::vector<std::filesystem::path> seeds;
    for (const auto& item :
         std::filesystem::directory_iterator(std::filesystem::path(ORVALE_SOURCE_DIR) / "fuzz/corpus/tiff"))
        seeds.push_back(item.path());
    ASSERT_FALSE(seeds.empty());
    // Without Pillow the references are all empty, one per seed, so every seed must still decode
    // but no pixels are compared.
    const auto references =
        PillowAvailable() ? DecodeWithPillow(seeds) : decltype(DecodeWithPillow(seeds))(seeds.size());
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(seeds[i].filename().string());
        // Requesting ARGB32 gives every seed one format, whatever its layout, so it can be set
        // against Pillow's RGBA.
        const auto decoded = Decode(*m_tiff, ReadFile(seeds[i]), kPixelFormatARGB32);
        ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
        // Matched by file name, so renaming one of these seeds brings it back into the comparison.
        const std::set<std::string> differentMeaning{"cmyk.tif", "cmyk16.tif", "grey_float.tif",
                                                     "separate_rgba16_be.tif"};
        // A seed Pillow could not open has no reference and only has to decode.
        if (references[i] && !differentMeaning.contains(seeds[i].filename().string())) {
            EXPECT_EQ(PixelDifference(*references[i], RgbaFromArgb(decoded->pixels)), "");
        }
    }
}

// ---- Camera files --------------------------------------------------------------------------------------

std::vector<std::filesystem::path> CameraTiffs() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overload makes a missing folder give an empty list instead of throwing, which
    // the test then turns into a skip or a failure.
    for (const auto& item : std::filesystem::directory_iterator(TestDataFolder("exif"), error))
        if (item.path().extension() == ".tiff")
            files.push_back(item.path());
    // Sorting gives a stable order for the traces and for the references matched by index.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(TiffReaderTest, CameraFilesMatchPillowAndCarryTheirAttachments) {
    const std::vector<std::filesystem::path> files = CameraTiffs();
    if (files.empty())
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("no camera TIFFs in exif");
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto references = DecodeWithPillow(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const std::vector<std::uint8_t> bytes = ReadFile(files[i]);
        const auto decoded = Decode(*m_tiff, bytes, kPixelFormatARGB32);
        ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
        ASSERT_TRUE(references[i].has_value());
        EXPECT_EQ(PixelDifference(*references[i], RgbaFromArgb(decoded->pixels)), "");
        const auto header = HeaderOf(bytes);
        ASSERT_TRUE(header.has_value());
        // Reads the tags through libtiff directly, so the expected values do not come from the
        // reader under test.
        const TiffInspector tags(bytes);
        float resolution = 0;
        const bool hasResolution = TIFFGetField(tags.Get(), TIFFTAG_XRESOLUTION, &resolution);
        // Without a resolution tag the header must hold the default 96.
        EXPECT_EQ(header->GetXResolution(), hasResolution ? resolution : 96.0);
        const auto profile = tags.Bytes(TIFFTAG_ICCPROFILE);
        // A file without a profile must give a size of 0.
        EXPECT_EQ(header->GetIccSize(), profile ? profile->size() : 0);
        if (profile) {
            EXPECT_TRUE(std::equal(profile->begin(), profile->end(), header->GetIccData()));
        }
        // Every file has an orientation or a resolution, which the metadata holds as the file does.
        std::uint16_t orientation = 0;
        if (TIFFGetField(tags.Get(), TIFFTAG_ORIENTATION, &orientation)) {
            ASSERT_NE(header->GetMetadata(), nullptr);
            std::uint16_t held = 0;
            EXPECT_TRUE(header->GetMetadata()->GetShort(TIFFTAG_ORIENTATION, held));
            EXPECT_EQ(held, orientation);
        }
        char* artist = nullptr;
        // An Artist tag in the file must reach the first IFD of the metadata.
        if (TIFFGetField(tags.Get(), TIFFTAG_ARTIST, &artist)) {
            ASSERT_NE(header->GetMetadata(), nullptr);
            EXPECT_TRUE(Holds(Content(header->GetMetadata(), EXIF_IFD_0), TIFFTAG_ARTIST));
        }
    }
}

}  // namespace
