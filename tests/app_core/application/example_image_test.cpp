// The example image the build puts among the program's resources, read through the program's own reader.
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/file_stream.h"
#include "foundation/base/stream.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_header.h"
#include "imagefiles/image_loading.h"

namespace {

// Fixture that registers the JPEG reader with the format registry before each test and calls
// UnregisterAll afterwards, so registrations do not carry from one test into the next.
class ExampleImage : public testing::Test {
protected:
    void SetUp() override { ImageFormatRegistry::Register(&CreateJpegFormat); }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }

    // The resources folder comes from a macro defined at build time.
    const std::string m_path = std::string(ORVALE_RESOURCES_DIR) + "/example.jpg";
};

TEST_F(ExampleImage, IsAJpegOf640By480AtThreeHundredDotsPerInch) {
    const StreamPtr stream(OpenFileStream(m_path.c_str(), kOpenRead));
    ASSERT_NE(stream, nullptr) << m_path;
    ImageHeader header;
    ASSERT_TRUE(ImageFormatRegistry::ReadHeader(stream.get(), header));
    EXPECT_EQ(header.GetWidth(), 640u);
    EXPECT_EQ(header.GetHeight(), 480u);
    EXPECT_DOUBLE_EQ(header.GetXResolution(), 300.0);
    EXPECT_DOUBLE_EQ(header.GetYResolution(), 300.0);

    // The stream whose header was just read is read again for the pixels, and the loaded image
    // must match the header's size.
    const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatNone);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 480);
}

}  // namespace
