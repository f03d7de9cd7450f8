// The GIF reader against Pillow, on files Pillow makes and on the tests' hand-made ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/imagefiles/temp_folder.h"
#include "tests/imagefiles/codecs/gif_test_decode.h"
#include "tests/imagefiles/codecs/gif_test_file.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

using gif_test::Bytes;

namespace {

// Writes the files of make_pillow_gifs.py into the folder.
bool MakePillowGifs(const std::filesystem::path& folder) {
    // The script path and the folder are each wrapped in single quotes, so the shell takes each as
    // one argument even when it holds spaces.
    const std::string command = std::string("/usr/bin/python3 '") + ORVALE_SOURCE_DIR +
                                "/tests/imagefiles/codecs/make_pillow_gifs.py' '" + folder.string() + "'";
    // Only an exit status of 0 counts as success; a missing interpreter, a missing Pillow or a
    // failing script all return false.
    return std::system(command.c_str()) == 0;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

// The reader's pixels as opaque RGBA.
Bytes OpaqueRgba(const Bytes& rgb) {
    // Pillow's reference is compared as RGBA, so each RGB triple gains an alpha of 0xFF; a
    // trailing partial triple is dropped by the loop bound.
    Bytes rgba;
    for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0xFF});
    return rgba;
}

// Pillow decodes the whole batch first; then each file goes through the reader and must match
// pixel for pixel. The names are indexed alongside the files, so they must be at least as many, in
// the same order.
void ExpectSameAsPillow(const std::vector<Bytes>& files, const std::vector<std::string>& names) {
    const auto references = codec_test::DecodeWithPillow(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(references[i].has_value());
        const auto image = gif_test::OpenGif(files[i]);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(codec_test::FirstDifference(*references[i], image->width, image->height, OpaqueRgba(image->rgb)), "");
    }
}

// For the first 40 positions of every 97, i / 31 gives runs of one value (i = 0..30 all 0, i =
// 31..39 all 1); elsewhere the upper bits of the generator state give noise. The state advances on
// every i, so the output depends only on count, colours and seed.
Bytes Indexes(std::size_t count, unsigned colours, unsigned seed) {
    Bytes indexes(count);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        // Runs and noise mixed, so that strings of every length occur.
        indexes[i] = static_cast<std::uint8_t>((i % 97 < 40 ? i / 31 : state >> 16) % colours);
    }
    return indexes;
}

class GifAgainstPillow : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so both tests are reported as skipped rather
        // than failed when Pillow is absent.
        if (!codec_test::PillowAvailable())
            GTEST_SKIP() << "/usr/bin/python3 with Pillow is not installed";
    }
};

}  // namespace

TEST_F(GifAgainstPillow, FilesMadeByPillow) {
    const TempFolder folder;
    // An empty path means the temporary folder could not be made.
    ASSERT_FALSE(folder.Path().empty());
    ASSERT_TRUE(MakePillowGifs(folder.Path()));
    std::vector<Bytes> files;
    std::vector<std::string> names;
    // The directory order is unspecified, so each file's name is collected with it to keep the
    // traces matched.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        files.push_back(ReadFile(entry.path()));
        names.push_back(entry.path().filename().string());
    }
    EXPECT_GE(files.size(), 10u);
    ExpectSameAsPillow(files, names);
}

TEST_F(GifAgainstPillow, HandMadeFiles) {
    using gif_test::ColourTable;
    using gif_test::GifBuilder;
    // The third argument makes the encoder write without clear codes. 30000 = 200 x 150 indexes,
    // so the data covers exactly the image given to ImageBlock below.
    const Bytes fullTableData = gif_test::SubBlocks(gif_test::LzwEncode(Indexes(30000, 256, 4), 8, false));
    // The names follow the files in order: a 4-colour global table, a 256-colour local table with
    // no global one, an interlaced image, and the raw data above.
    ExpectSameAsPillow(
        {
            GifBuilder().Screen(13, 7, ColourTable(4)).Image(13, 7, Indexes(91, 4, 1), 2).Trailer().Get(),
            GifBuilder()
                .Screen(64, 50)
                .Image(64, 50, Indexes(3200, 256, 2), 8, false, ColourTable(256))
                .Trailer()
                .Get(),
            GifBuilder().Screen(19, 23, ColourTable(32)).Image(19, 23, Indexes(437, 32, 3), 5, true).Trailer().Get(),
            GifBuilder()
                .Screen(200, 150, ColourTable(256))
                .ImageBlock(200, 150, false, {}, 8, fullTableData)
                .Trailer()
                .Get(),
        },
        {"min code size 2", "min code size 8, local table", "interlaced", "table full, no clear"});
}
