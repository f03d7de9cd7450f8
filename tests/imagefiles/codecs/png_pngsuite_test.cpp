// The PNG suite read by the PNG reader and compared with Pillow's reading of the same files; the suite's
// corrupt files (x*) are refused, each saying why: with the program's own message, or libpng's own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "imagefiles/codecs/png_format.h"
#include "imagefiles/image_report.h"
#include "support/imagefiles/test_data_folder.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/library_codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;

// Only .png entries directly in the folder are listed, sorted so the order stays the same from run
// to run. files[i] is later paired with references[i], since the whole list is handed to Pillow at
// once.
std::vector<std::filesystem::path> PngFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A file counts as corrupt when its name starts with 'x'.
bool IsCorrupt(const std::filesystem::path& file) { return file.filename().string().front() == 'x'; }

TEST(PngSuite, EveryFileDecodesAsPillowDoesAndEveryCorruptFileIsRefused) {
    const std::filesystem::path folder = TestDataFolder("pngsuite");
    if (!std::filesystem::is_directory(folder))
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("pngsuite");
    const std::vector<std::filesystem::path> files = PngFilesIn(folder);
    // A folder holding only a few of the suite's files fails here rather than passing with little
    // checked.
    ASSERT_GT(files.size(), 150u);
    const bool pillow = PillowAvailable();
    // With Pillow missing, references stays empty and is never indexed: the loop moves on before
    // reaching it.
    const auto references = pillow ? DecodePngsWithPillow(files) : std::vector<std::optional<PngReference>>();
    const auto format = CreatePngFormat();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const auto decoded = Decode(*format, ReadFile(files[i]));
        if (IsCorrupt(files[i])) {
            EXPECT_FALSE(decoded.has_value());
            // A refusal must leave a non-empty message behind.
            EXPECT_NE(std::string(GetLastImageMessage().c_str()), "") << "refused without a reason";
            continue;
        }
        ASSERT_TRUE(decoded.has_value()) << GetLastImageMessage().c_str();
        if (!pillow)
            continue;
        ASSERT_TRUE(references[i].has_value()) << "Pillow cannot read the file";
        EXPECT_EQ(FirstDifferenceFromPillow(*decoded, *references[i]), "");
    }
    // The skip comes last, so the decode and refusal checks above still run without Pillow.
    if (!pillow)
        GTEST_SKIP() << "Pillow is not installed: only the refusals were checked";
}

}  // namespace
