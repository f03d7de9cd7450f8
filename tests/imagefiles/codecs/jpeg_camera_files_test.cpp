// Camera JPEGs from several makers: read with their EXIF block and resolution as Pillow reads them, and
// written again keeping the EXIF block (its resolution updated) and an ICC profile byte for byte.
#include <gtest/gtest.h>

#include <libexif/exif-data.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_report.h"
#include "support/imagefiles/test_data_folder.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/library_codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;

// One format instance, shared by every test in the file.
const auto kJpeg = CreateJpegFormat();
constexpr std::uint8_t kApp1 = 0xE1;

std::vector<std::filesystem::path> CameraFiles() {
    const std::filesystem::path folder = TestDataFolder("exif");
    std::vector<std::filesystem::path> files;
    // A missing folder gives an empty list, which the tests then skip or fail on.
    if (!std::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".jpg")
            files.push_back(entry.path());
    }
    // Sorted so that the order is stable and matches the references from OpenWithPillow index by
    // index.
    std::sort(files.begin(), files.end());
    return files;
}

bool HasExifBlock(const std::vector<std::uint8_t>& file) {
    for (const auto& marker : JpegMarkers(file, kApp1)) {
        // An EXIF APP1 segment starts with "Exif" and two zero bytes; only those 6 bytes are
        // compared.
        if (marker.size() > 6 && std::equal(marker.begin(), marker.begin() + 6, "Exif\0\0"))
            return true;
    }
    return false;
}

// Every entry of an EXIF block as libexif reads it without adding any: (IFD, tag) to format, count and data.
using ExifEntries = std::map<std::pair<int, int>, std::tuple<int, unsigned long, std::vector<std::uint8_t>>>;

ExifEntries EntriesOf(const std::vector<std::uint8_t>& block) {
    ExifData* data = exif_data_new();
    // With this option cleared, libexif keeps the entries as stored, so the counts of two blocks
    // can be compared.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, block.data(), static_cast<unsigned>(block.size()));
    ExifEntries entries;
    // A tag repeated within one IFD keeps only its last entry.
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        const ExifContent* content = data->ifd[ifd];
        for (unsigned i = 0; i < content->count; ++i) {
            const ExifEntry* entry = content->entries[i];
            entries[{ifd, entry->tag}] = {entry->format, entry->components,
                                          std::vector<std::uint8_t>(entry->data, entry->data + entry->size)};
        }
    }
    // The entries' bytes were copied into the map, so the ExifData can go.
    exif_data_unref(data);
    return entries;
}

// Empty when the written entries are the read ones, apart from the main image's resolution tags and pixel
// size (rewritten) and the maker note, which libexif rebuilds with offsets of its own; else the first
// difference.
std::string DifferencesBetween(const ExifEntries& read, const ExifEntries& written) {
    constexpr int kMakerNoteTag = 37500;
    const auto isResolution = [](const std::pair<int, int>& key) {
        // Tags 282, 283 and 296 are XResolution, YResolution and ResolutionUnit.
        return (key.first == EXIF_IFD_0 && (key.second == 282 || key.second == 283 || key.second == 296)) ||
               (key.first == EXIF_IFD_EXIF &&
                (key.second == EXIF_TAG_PIXEL_X_DIMENSION || key.second == EXIF_TAG_PIXEL_Y_DIMENSION));
    };
    // Counts are compared first, so a key that is missing is reported as "lost".
    if (read.size() != written.size())
        return "entry count " + std::to_string(read.size()) + " became " + std::to_string(written.size());
    for (const auto& [key, value] : read) {
        const auto other = written.find(key);
        const std::string name = std::to_string(key.first) + "/" + std::to_string(key.second);
        if (other == written.end())
            return "lost " + name;
        // Resolution tags, pixel sizes and the maker note may change value, but they must still
        // exist.
        if (!isResolution(key) && key.second != kMakerNoteTag && other->second != value)
            return "changed " + name;
    }
    return {};
}

std::vector<std::uint8_t> ExifBlockOf(const std::vector<std::uint8_t>& file) {
    const auto markers = JpegMarkers(file, kApp1);
    // The first APP1 segment, which these files are taken to hold the EXIF block; empty when there
    // is none.
    return markers.empty() ? std::vector<std::uint8_t>{} : markers[0];
}

// The file written again from what the reader delivers, at a new resolution and with the profile.
std::vector<std::uint8_t> Rewritten(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& profile) {
    auto header = OpenedHeader(*kJpeg, file);
    const auto image = Decode(*kJpeg, file, kPixelFormatBGR24);
    // A failure is reported here, and the empty result then fails the caller's checks.
    EXPECT_TRUE(header && image);
    if (!header || !image)
        return {};
    // The pixels were decoded as BGR24, so the header must state that before encoding.
    header->SetPixelType(kPixelFormatBGR24);
    header->SetResolution(300, 300);
    header->SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "Test");
    return Encode(*kJpeg, *header, image->pixels);
}

TEST(JpegCameraFiles, ReadWithTheirExifAndResolutionAsPillowReadsThem) {
    const auto files = CameraFiles();
    if (files.empty())
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("no camera files in exif");
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto references = OpenWithPillow(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const auto file = ReadFile(files[i]);
        const auto header = OpenedHeader(*kJpeg, file);
        // The reader's last message is printed to explain why the header failed to open.
        ASSERT_TRUE(header.has_value()) << GetLastImageMessage().c_str();
        ASSERT_TRUE(references[i].has_value());
        EXPECT_EQ(header->GetMetadata() != nullptr, HasExifBlock(file));
        // Resolutions must equal Pillow's exactly.
        EXPECT_EQ(header->GetXResolution(), references[i]->xDpi);
        EXPECT_EQ(header->GetYResolution(), references[i]->yDpi);
        EXPECT_EQ(header->GetIccSize(), references[i]->icc.size());
        const auto image = Decode(*kJpeg, file, kPixelFormatBGR24);
        ASSERT_TRUE(image.has_value());
        // The decoded pixels must match Pillow's byte for byte.
        EXPECT_EQ(image->pixels, references[i]->pixels);
    }
}

TEST(JpegCameraFiles, WrittenAgainKeepTheExifBlockAndTheProfile) {
    const auto files = CameraFiles();
    if (files.empty())
        SKIP_OR_FAIL_WITHOUT_TEST_DATA("no camera files in exif");
    // Over 65519 bytes: two APP2 markers.
    const auto profile = MakeIccProfile("RGB ", 70000);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const auto file = ReadFile(path);
        const auto written = Rewritten(file, profile);
        const auto header = OpenedHeader(*kJpeg, written);
        ASSERT_TRUE(header.has_value()) << GetLastImageMessage().c_str();
        // The whole profile must come back, however many markers it was split over.
        ASSERT_EQ(header->GetIccSize(), profile.size());
        EXPECT_TRUE(std::equal(profile.begin(), profile.end(), header->GetIccData()));
        EXPECT_EQ(header->GetXResolution(), 300);
        if (!HasExifBlock(file)) {
            EXPECT_EQ(header->GetMetadata(), nullptr);
            continue;
        }
        ASSERT_NE(header->GetMetadata(), nullptr);
        float x = 0;
        // Checked only when tag 282 can be read as a float.
        if (header->GetMetadata()->GetFloat(282, x)) {
            EXPECT_EQ(x, 300);
        }
        EXPECT_EQ(DifferencesBetween(EntriesOf(ExifBlockOf(file)), EntriesOf(ExifBlockOf(written))), "");
        // Where the camera gave the pixel size, the file gives its own.
        const ExifEntries entries = EntriesOf(ExifBlockOf(written));
        for (const auto& [tag, side] : {std::pair{EXIF_TAG_PIXEL_X_DIMENSION, header->GetWidth()},
                                        std::pair{EXIF_TAG_PIXEL_Y_DIMENSION, header->GetHeight()}}) {
            const auto entry = entries.find({EXIF_IFD_EXIF, tag});
            if (entry == entries.end())
                continue;
            const auto& [format, count, bytes] = entry->second;
            // The TIFF header follows "Exif\0\0" at byte 6; "MM" there means big-endian.
            const bool bigEndian = ExifBlockOf(written)[6] == 'M';
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                value |= std::uint32_t{bytes[bigEndian ? i : bytes.size() - 1 - i]} << (8 * (bytes.size() - 1 - i));
            EXPECT_EQ(value, side) << "tag " << tag << " format " << format << " count " << count;
        }
    }
}

}  // namespace
