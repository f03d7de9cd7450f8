/*
 * Checks ImageFormatRegistry against test codecs registered under the program's format names:
 * descriptor texts, lookup by extension, the open and save dialog filters, writable indexes,
 * large-image support, and probing a stream for its format. The fixture registers the formats in
 * SetUp and unregisters all of them in TearDown, so no test sees another's registrations.
 * ProbeTest places each test file one byte into its stream, so probing must work from the stream's
 * current position and leave it there.
 */
#include "imagefiles/image_format_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/memory_stream.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

// The six file formats (test codecs under the real names) and the real hidden format, registered in order.
class ImageFormatRegistryTest : public testing::Test {
protected:
    void SetUp() override { RegisterProgramTestFormats(); }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }
};

// A Str may yield a null c_str; it is turned into an empty string so that expectations can compare
// std::strings.
std::string Text(const Str& s) { return s.c_str() ? s.c_str() : ""; }

// A missing format is named "(none)", so failed lookups compare as text in the tables below.
const char* NameOf(const ImageFormat* format) { return format ? format->GetName() : "(none)"; }

TEST(ImageFormat, DescriptorTexts) {
    // A plain TEST outside the fixture, so it registers the formats itself and unregisters them at
    // its end.
    RegisterProgramTestFormats();
    // Indexes follow registration order: 0 is TIFF, 3 BMP, 4 TGA and 5 GIF.
    const ImageFormat& tiff = *ImageFormatRegistry::GetFormat(0);
    const ImageFormat& gif = *ImageFormatRegistry::GetFormat(5);
    EXPECT_EQ(Text(tiff.GetPatterns()), "*.tif;*.tiff");
    // With two or more extensions the filter part ends by repeating the first pattern
    // ("*.tif;*.tiff;*.tif"); GIF's single pattern is not repeated.
    EXPECT_EQ(Text(tiff.GetDialogFilterEntry()), "TIFF - Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff;*.tif");
    EXPECT_EQ(Text(gif.GetDialogFilterEntry()), "GIF - Graphics Interchange Format (*.gif)|*.gif");
    EXPECT_EQ(Text(tiff.GetDisplayName()), "TIFF - Tagged Image File Format");
    const StrList extensions = ImageFormatRegistry::GetFormat(4)->GetExtensionList();
    ASSERT_EQ(extensions.Count(), 6u);
    EXPECT_EQ(extensions[0], "tga");
    EXPECT_EQ(extensions[5], "vst");
    EXPECT_TRUE(gif.CanRead());
    EXPECT_FALSE(gif.CanWrite());
    EXPECT_EQ(ImageFormatRegistry::GetFormat(3)->GetMacType(), 0x424D5020u);  // "BMP "
    ImageFormatRegistry::UnregisterAll();
    EXPECT_EQ(ImageFormatRegistry::GetCount(), 0u);
}

TEST_F(ImageFormatRegistryTest, FindByExtension) {
    struct Case {
        const char* extension;
        const char* format;
    };
    // Matching ignores letter case and finds the hidden format too. A leading dot, a prefix, a
    // list, an empty string and null all find nothing.
    const Case cases[] = {
        {"TIF", "TIFF - Tagged Image File Format"},
        {"tiff", "TIFF - Tagged Image File Format"},
        {"JfIf", "JPEG - JFIF Compliant"},
        {"vst", "TGA - Truevision Targa"},
        {"qorimage", "QorImage"},
        {".tif", "(none)"},
        {"ti", "(none)"},
        {"tif;tiff", "(none)"},
        {"", "(none)"},
        {nullptr, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(NameOf(ImageFormatRegistry::FindByExtension(c.extension)), c.format)
            << (c.extension ? c.extension : "null");
}

TEST_F(ImageFormatRegistryTest, OpenFilterListsEveryVisibleFormat) {
    // Every visible pattern in registration order; GIF is included, since it can be read.
    const std::string all =
        "*.tif;*.tiff;*.png;*.ping;*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.bmp;*.dib;*.tga;*.targa;"
        "*.tpic;*.vda;*.icb;*.vst;*.gif";
    const std::string filter = Text(ImageFormatRegistry::GetOpenFilter());
    // rfind with position 0 checks that the filter starts with this text.
    EXPECT_EQ(filter.rfind("All Formats (" + all + ")|" + all + "|TIFF - Tagged Image File Format (", 0), 0u) << filter;
    const std::string end = "|GIF - Graphics Interchange Format (*.gif)|*.gif|All Files (*.*)|*.*";
    ASSERT_GE(filter.size(), end.size());
    EXPECT_EQ(filter.substr(filter.size() - end.size()), end);
    // The hidden format is left out of the open filter, by name and by extension.
    EXPECT_EQ(filter.find("QorImage"), std::string::npos);
    EXPECT_EQ(filter.find("qorimage"), std::string::npos);

    EXPECT_EQ(Text(ImageFormatRegistry::GetOpenFilter("")), filter);
    // A label containing %s has the pattern list placed where the %s stands.
    EXPECT_EQ(Text(ImageFormatRegistry::GetOpenFilter("Alle Formate (%s)")).rfind("Alle Formate (*.tif;", 0), 0u);
}

TEST_F(ImageFormatRegistryTest, SaveFilterListsTheWritableVisibleFormats) {
    // GIF is missing because it cannot be written, and QorImage because it is hidden.
    const std::string expected =
        "TIFF - Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff;*.tif|"
        "PNG - Portable Network Graphics (*.png;*.ping)|*.png;*.ping;*.png|"
        "JPEG - JFIF Compliant (*.jpg;*.jpeg;*.jpe;*.jfif;*.jif)|*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.jpg|"
        "BMP - Windows Bitmap (*.bmp;*.dib)|*.bmp;*.dib;*.bmp|"
        "TGA - Truevision Targa (*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst)|*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.tga";
    EXPECT_EQ(Text(ImageFormatRegistry::GetSaveFilter()), expected);
}

TEST_F(ImageFormatRegistryTest, WritableIndexesCountHiddenFormats) {
    // Index 5 is the hidden format: writable indexes count it although the save filter leaves it
    // out. Index 6 is past the end and yields an empty string.
    const char* const extensions[] = {"tif", "png", "jpg", "bmp", "tga", "qorimage", ""};
    for (std::uint32_t n = 0; n < std::size(extensions); ++n)
        EXPECT_EQ(Text(ImageFormatRegistry::GetWritableExtension(n)), extensions[n]) << n;

    struct Case {
        const char* extension;
        int index;
    };
    // "JPEG" is one of the JPEG format's own extensions, matched regardless of letter case. GIF
    // can be read but not written, so it gets -1.
    for (const Case& c : {Case{"gif", -1}, Case{"JPEG", 2}, Case{"dib", 3}, Case{"qorimage", 5}, Case{"xyz", -1}})
        EXPECT_EQ(ImageFormatRegistry::FindWritableIndex(c.extension), c.index) << c.extension;
}

TEST_F(ImageFormatRegistryTest, SupportsLargeImagesByExtension) {
    struct Case {
        const char* extension;
        bool large;
    };
    for (const Case& c : {Case{"jpg", false}, Case{"tga", false}, Case{"tif", true}, Case{"png", true},
                          Case{"bmp", true}, Case{"gif", false}, Case{"xyz", false}, Case{"qorimage", true}})
        EXPECT_EQ(ImageFormatRegistry::SupportsLargeImages(c.extension), c.large) << c.extension;
    // The extension is matched regardless of letter case here too; no writer exists for a
    // read-only or unknown format.
    EXPECT_NE(ImageFormatRegistry::CreateWriterFor("TGA"), nullptr);
    EXPECT_EQ(ImageFormatRegistry::CreateWriterFor("gif"), nullptr);
    EXPECT_EQ(ImageFormatRegistry::CreateWriterFor("xyz"), nullptr);
}

// A raw file of the given format, with one byte before it so that the stream does not start at 0.
class ProbeTest : public ImageFormatRegistryTest {
protected:
    void OpenFile(const char* magic) {
        ImageHeader header;
        // 3 x 2 Grey8 pixels are the six bytes of value 7 passed to MakeRawFile.
        header.Set(3, 2, kPixelFormatGrey8, 96, 96);
        m_bytes = MakeRawFile(magic, header, std::vector<std::uint8_t>(6, 7));
        // The extra leading byte together with SeekTo(1) means that a probe reading from offset 0
        // would miss the magic.
        m_bytes.insert(m_bytes.begin(), 0);
        m_stream.reset(NewMemoryStreamOn(m_bytes.data(), m_bytes.size()));
        m_stream->SeekTo(1);
    }
    Stream* stream() { return m_stream.get(); }

private:
    std::vector<std::uint8_t> m_bytes;
    StreamPtr m_stream;
};

TEST_F(ProbeTest, FindsTheFormatOfAStreamAndLeavesItsPosition) {
    for (const TestFormatSpec& spec : ProgramFormatSpecs()) {
        OpenFile(spec.magic);
        EXPECT_STREQ(NameOf(ImageFormatRegistry::FindFormatForStream(stream())), spec.name);
        // Probing must put the stream back where it found it.
        EXPECT_EQ(stream()->Tell(), 1u);
    }
}

TEST_F(ProbeTest, UnknownStreamIsLeftAloneAndProbingIsQuiet) {
    OpenFile("XXXX");
    // Sets a known message first, so the check at the end shows that a failed probe reported
    // nothing.
    ReportImageMessage(kImageReportNote, "before");
    EXPECT_EQ(ImageFormatRegistry::FindFormatForStream(stream()), nullptr);
    EXPECT_EQ(ImageFormatRegistry::CreateReaderFor(stream()), nullptr);
    ImageHeader header;
    EXPECT_FALSE(ImageFormatRegistry::ReadHeader(stream(), header));
    EXPECT_EQ(stream()->Tell(), 1u);
    EXPECT_EQ(GetLastImageMessage(), "before");
}

TEST_F(ProbeTest, ReadHeaderCopiesTheWholeHeader) {
    OpenFile("PNGf");
    ImageHeader header;
    ASSERT_TRUE(ImageFormatRegistry::ReadHeader(stream(), header));
    EXPECT_EQ(stream()->Tell(), 1u);
    EXPECT_EQ(header.GetWidth(), 3u);
    EXPECT_EQ(header.GetHeight(), 2u);
    EXPECT_EQ(header.GetPixelType(), kPixelFormatGrey8);
    // 72 and the ICC name differ from what OpenFile set, so they can only come from the header the
    // reader produced, copied whole.
    EXPECT_EQ(header.GetXResolution(), 72.0);
    EXPECT_EQ(Text(header.GetIccName()), "ICC Profile");

    auto reader = ImageFormatRegistry::CreateReaderFor(stream());
    ASSERT_NE(reader, nullptr);
    // CreateReaderFor returns a reader already bound to the stream but not yet begun.
    EXPECT_EQ(reader->Status().GetState(), ImageIOState::kBound);
    EXPECT_EQ(reader->Status().GetStream(), stream());
    EXPECT_TRUE(reader->Begin());
    // DeleteImageReader also sets the caller's pointer to null.
    DeleteImageReader(reader);
    EXPECT_EQ(reader, nullptr);
}

}  // namespace
