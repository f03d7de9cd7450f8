// ICC profiles in JPEG files: split over APP2 markers of at most 65519 profile bytes, joined again on
// reading, and refused when the markers' numbering does not add up.
#include <gtest/gtest.h>

#include <numeric>

#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/codecs/library_codec_test_support.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace {

using namespace codec_test;

const auto kJpeg = CreateJpegFormat();
constexpr std::uint8_t kApp2 = 0xE2;
// "ICC_PROFILE" and its zero byte take 12 bytes, followed by the sequence number and the count.
constexpr std::size_t kPrefixSize = 14;

std::vector<std::uint8_t> Profile(std::size_t size) {
    std::vector<std::uint8_t> profile(size);
    // Bytes 7, 8, 9 and so on, wrapping at 256, so pieces joined in the wrong order would not
    // match.
    std::iota(profile.begin(), profile.end(), std::uint8_t{7});
    return profile;
}

// A small grey JPEG carrying the profile (none when it is empty).
std::vector<std::uint8_t> JpegWithProfile(const std::vector<std::uint8_t>& profile) {
    ImageHeader header;
    header.Set(8, 8, kPixelFormatGrey8, 96, 96);
    header.SetIccProfile(profile.data(), static_cast<std::uint32_t>(profile.size()), "Test");
    return Encode(*kJpeg, header, std::vector<std::uint8_t>(64, 128));
}

// An ICC marker segment: the prefix, the sequence number and count, then the piece.
std::vector<std::uint8_t> IccMarker(std::uint8_t number, std::uint8_t count, const std::vector<std::uint8_t>& piece) {
    std::vector<std::uint8_t> data{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, number, count};
    data.insert(data.end(), piece.begin(), piece.end());
    return JpegMarker(kApp2, data);
}

// The profile the reader finds on opening the file; empty when none.
std::vector<std::uint8_t> ProfileRead(const std::vector<std::uint8_t>& file) {
    const auto header = OpenedHeader(*kJpeg, file);
    EXPECT_TRUE(header.has_value()) << GetLastImageMessage().c_str();
    if (!header || !header->GetIccData())
        return {};
    // A copy of the reader's data, so the result does not depend on the header staying alive.
    return {header->GetIccData(), header->GetIccData() + header->GetIccSize()};
}

TEST(JpegIccProfile, FillsAMarkerWith65519BytesAndStartsAnotherForTheNext) {
    struct Case {
        std::size_t profileSize;
        std::vector<std::size_t> pieceSizes;
    };
    // 200000 = 3 * 65519 + 3443.
    const Case cases[] = {{65519, {65519}}, {65520, {65519, 1}}, {200000, {65519, 65519, 65519, 3443}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profileSize);
        const auto profile = Profile(c.profileSize);
        const auto file = JpegWithProfile(profile);
        const auto markers = JpegMarkers(file, kApp2);
        ASSERT_EQ(markers.size(), c.pieceSizes.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i].size(), kPrefixSize + c.pieceSizes[i]);
            // Sequence numbers start at 1, and every marker states the total.
            EXPECT_EQ(markers[i][12], i + 1) << "sequence number";
            EXPECT_EQ(markers[i][13], markers.size()) << "marker count";
        }
        // Reading the file back must give the profile whole.
        EXPECT_EQ(ProfileRead(file), profile);
    }
}

TEST(JpegIccProfile, PillowJoinsAProfileSplitOverSeveralMarkers) {
    if (!PillowAvailable())
        GTEST_SKIP() << "Pillow is not installed";
    const auto profile = Profile(150000);
    // 150000 bytes need three markers: two full ones and one of 18962 bytes.
    const auto image = OpenWithPillow(JpegWithProfile(profile));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->icc, profile);
}

TEST(JpegIccProfile, JoinsMarkersInSequenceOrderAndRefusesANumberingThatDoesNotAddUp) {
    // A file with no profile, into which each case inserts its own markers.
    const auto plain = JpegWithProfile({});
    const std::vector<std::uint8_t> first{1, 2, 3};
    const std::vector<std::uint8_t> second{4, 5};
    const std::vector<std::uint8_t> joined{1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> markers;
        std::vector<std::uint8_t> profile;
    };
    // Only the two complete numberings give a profile; every broken one gives none at all, not a
    // part.
    const Case cases[] = {
        {"in order", {IccMarker(1, 2, first), IccMarker(2, 2, second)}, joined},
        {"out of order", {IccMarker(2, 2, second), IccMarker(1, 2, first)}, joined},
        {"one missing", {IccMarker(1, 2, first)}, {}},
        {"one repeated", {IccMarker(1, 2, first), IccMarker(1, 2, first), IccMarker(2, 2, second)}, {}},
        {"sequence number 0", {IccMarker(0, 2, first), IccMarker(2, 2, second)}, {}},
        {"number above the count", {IccMarker(1, 2, first), IccMarker(3, 2, second)}, {}},
        {"counts differ", {IccMarker(1, 2, first), IccMarker(2, 3, second)}, {}},
        {"only empty pieces", {IccMarker(1, 1, {})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> segments;
        for (const auto& marker : c.markers)
            segments.insert(segments.end(), marker.begin(), marker.end());
        // The markers go straight after the start-of-image marker, ahead of the rest of the
        // header.
        EXPECT_EQ(ProfileRead(WithSegmentsAfterStart(plain, segments)), c.profile);
    }
}

}  // namespace
