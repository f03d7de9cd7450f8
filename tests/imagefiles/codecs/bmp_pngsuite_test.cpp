// The PNG suite's images as another program wrote them to BMP (32-bit, 124-byte headers with bit-field masks
// and alpha), compared with Pillow's reading of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/image_report.h"
#include "support/imagefiles/test_data_folder.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;

// Takes only the folder's direct entries with the extension ".bmp". Sorting fixes the order, which
// must line up with the results DecodeWithPillow returns by index.
std::vector<std::filesystem::path> BmpFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".bmp")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file may be refused, but then GetLastImageMessage must say why. Each file that opens must
// decode like Pillow once ARGB is turned into RGBA, and at least one file must open.
TEST(BmpPngSuite, EveryFileDecodesAsPillowDoesOrIsRefusedWithAMessage) {
    const std::filesystem::path folder = TestDataFolder("pngsuite-bmp");
    if (!std::filesystem::is_directory(folder))
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("pngsuite-bmp");
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const std::vector<std::filesystem::path> files = BmpFilesIn(folder);
    ASSERT_FALSE(files.empty());
    // Pillow decodes every file in one call before the loop.
    const auto references = DecodeWithPillow(files);
    const auto format = CreateBmpFormat();
    std::size_t opened = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const auto decoded = Decode(*format, ReadFile(files[i]), kPixelFormatARGB32);
        if (!decoded) {
            EXPECT_FALSE(std::string(GetLastImageMessage().c_str()).empty());
            continue;
        }
        ++opened;
        // An opened file without a Pillow result fails at once.
        ASSERT_TRUE(references[i].has_value()) << "Pillow cannot read a file this reader opens";
        EXPECT_EQ(FirstDifference(*references[i], decoded->width, decoded->height, RgbaFromArgb(decoded->pixels)), "");
    }
    EXPECT_GT(opened, 0u);
}

}  // namespace
