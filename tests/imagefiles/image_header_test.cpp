/*
 * Tests ImageHeader, which holds an image's size, pixel type and resolution together with
 * attachments: a palette for paletted types, an ICC profile with its name, Photoshop resources and
 * a Metadata object. TagMetadata is a minimal Metadata whose short tags live in a map and whose
 * Clone copies that map, so a test can change a copy's tag and see that the source keeps its own.
 * FullHeader builds a header with every attachment, and the copy, assignment, CopyAttachments and
 * Clear tests take it apart.
 */
#include "imagefiles/image_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// Metadata that holds a table of short tags, so that copies can be told apart from their source.
class TagMetadata final : public Metadata {
public:
    bool IsValid() const override { return true; }
    bool Load(const std::uint8_t*, std::size_t) override { return false; }
    bool GetFloat(std::uint16_t, float&) const override { return false; }
    bool GetShort(std::uint16_t tag, std::uint16_t& value) const override {
        const auto it = m_tags.find(tag);
        if (it == m_tags.end())
            return false;
        value = it->second;
        return true;
    }
    void SetRational(std::uint16_t, double) override {}
    void SetShort(std::uint16_t tag, std::uint16_t value) override { m_tags[tag] = value; }
    void SetCount(std::uint16_t, std::uint32_t) override {}
    void RemoveThumbnail() override {}
    std::vector<std::uint8_t> Save() const override { return {}; }
    // A copied header is expected to hold a separate metadata object whose tags change apart from
    // the source's. Returning a fresh TagMetadata built from this one gives exactly that.
    std::unique_ptr<Metadata> Clone() const override { return std::make_unique<TagMetadata>(*this); }

    TagMetadata() = default;
    // Copies only the tag map; the Metadata base is default-constructed.
    TagMetadata(const TagMetadata& other) : Metadata(), m_tags(other.m_tags) {}

private:
    std::map<std::uint16_t, std::uint16_t> m_tags;
};

constexpr std::uint16_t kResolutionUnit = 296;

// Returns 0 and fails the current test when the header has no metadata or lacks the tag. The &&
// keeps GetShort from being called on null metadata.
std::uint16_t ShortTag(const ImageHeader& header, std::uint16_t tag) {
    std::uint16_t value = 0;
    EXPECT_TRUE(header.GetMetadata() && header.GetMetadata()->GetShort(tag, value));
    return value;
}

// A paletted header with every attachment.
ImageHeader FullHeader() {
    ImageHeader header;
    // Paletted2 gives a 4-entry palette, filled below with 0xFF000000 | i * 0x111111, so entry 3
    // is 0xFF333333.
    header.Set(7, 5, kPixelFormatPaletted2, 300.0, 150.0);
    for (std::uint32_t i = 0; i < 4; ++i)
        (*header.GetPalette())[i] = 0xFF000000u | (i * 0x111111u);
    // The name "sRGB" survives assignment but is replaced on copy construction, as the tests below
    // check.
    header.SetIccProfile("profile", 7, "sRGB");
    header.SetPhotoshopResources("8BIM", 4);
    auto metadata = std::make_unique<TagMetadata>();
    metadata->SetShort(kResolutionUnit, 2);
    header.SetMetadata(std::move(metadata));
    return header;
}

TEST(ImageHeader, NewHeaderHasDefaults) {
    const ImageHeader header;
    // A new header reports 96 in both directions, no pixel type, zero width and no attachments.
    EXPECT_EQ(header.GetXResolution(), 96.0);
    EXPECT_EQ(header.GetYResolution(), 96.0);
    EXPECT_EQ(header.GetPixelType(), kPixelFormatNone);
    EXPECT_EQ(header.GetWidth(), 0u);
    EXPECT_EQ(header.GetPalette(), nullptr);
    EXPECT_EQ(header.GetIccData(), nullptr);
    EXPECT_EQ(header.GetIccSize(), 0u);
    EXPECT_TRUE(header.GetIccName().IsEmpty());
}

TEST(ImageHeader, PaletteExistsExactlyForPalettedTypes) {
    ImageHeader header;
    header.SetPixelType(kPixelFormatPaletted4);
    ASSERT_NE(header.GetPalette(), nullptr);
    // Paletted4 gives 16 entries of 4 bytes each. Switching to a non-paletted type drops the
    // palette, and Set with Paletted8 makes 256 entries.
    EXPECT_EQ(header.GetPalette()->GetCount(), 16u);
    EXPECT_EQ(header.GetPalette()->GetEntrySize(), 4u);
    EXPECT_EQ((*header.GetPalette())[15], 0u);  // starts zero-filled
    header.SetPixelType(kPixelFormatGrey8);
    EXPECT_EQ(header.GetPalette(), nullptr);
    header.Set(1, 1, kPixelFormatPaletted8, 96, 96);
    EXPECT_EQ(header.GetPalette()->GetCount(), 256u);
}

TEST(ImageHeader, BytesPerRowIsUnpaddedAndDoesNotWrap) {
    ImageHeader header;
    header.Set(9, 1, kPixelFormatPaletted1, 96, 96);
    // Rows are not padded: 9 one-bit pixels need 9 bits, which round up to 2 bytes.
    EXPECT_EQ(header.GetBytesPerRow(), 2u);
    // 0xFFFFFFFF pixels of 8 bytes each must come out as the full 64-bit product; a 32-bit product
    // would wrap.
    header.Set(0xFFFFFFFFu, 1, kPixelFormatARGB64, 96, 96);
    EXPECT_EQ(header.GetBytesPerRow(), 0xFFFFFFFFull * 8);
}

TEST(ImageHeader, IccProfileNamesAndEmptyInput) {
    ImageHeader header;
    // An empty or null name falls back to "ICC Color Profile"; a given name is stored as it is.
    EXPECT_TRUE(header.SetIccProfile("abc", 3, ""));
    EXPECT_EQ(header.GetIccName(), "ICC Color Profile");
    EXPECT_TRUE(header.SetIccProfile("abcd", 4, nullptr));
    EXPECT_EQ(header.GetIccName(), "ICC Color Profile");
    EXPECT_TRUE(header.SetIccProfile("xy", 2, "Display"));
    EXPECT_EQ(header.GetIccName(), "Display");

    // Size 0 or no data leave the existing block in place.
    EXPECT_TRUE(header.SetIccProfile("zz", 0, "Other"));
    // Both ignored calls still return true, so the result does not tell an ignored update from a
    // stored one.
    EXPECT_TRUE(header.SetIccProfile(nullptr, 5, "Other"));
    EXPECT_EQ(header.GetIccSize(), 2u);
    EXPECT_EQ(header.GetIccName(), "Display");

    header.SetPhotoshopResources("8BIM", 4);
    // The same rule holds for Photoshop resources: size 0 or null data keeps the existing 4 bytes.
    EXPECT_TRUE(header.SetPhotoshopResources("8BIM", 0));
    EXPECT_TRUE(header.SetPhotoshopResources(nullptr, 4));
    ASSERT_NE(header.GetPhotoshopResources(), nullptr);
    EXPECT_EQ(header.GetPhotoshopResources()->data.size(), 4u);
}

TEST(ImageHeader, IccProfileMayBeSetFromItsOwnBytes) {
    ImageHeader header;
    header.SetIccProfile("profile", 7, "A");
    // The data passed in is the header's own buffer, so the new block must be taken from it before
    // the old one is released; the 7 bytes must still read "profile" afterwards.
    EXPECT_TRUE(header.SetIccProfile(header.GetIccData(), header.GetIccSize(), "B"));
    ASSERT_EQ(header.GetIccSize(), 7u);
    EXPECT_EQ(std::memcmp(header.GetIccData(), "profile", 7), 0);
}

TEST(ImageHeader, CopiesAreDeepAndRenameTheProfile) {
    const ImageHeader source = FullHeader();
    const ImageHeader copy(source);

    EXPECT_EQ(copy.GetWidth(), 7u);
    EXPECT_EQ(copy.GetHeight(), 5u);
    EXPECT_EQ(copy.GetPixelType(), kPixelFormatPaletted2);
    EXPECT_EQ(copy.GetXResolution(), 300.0);
    EXPECT_EQ(copy.GetYResolution(), 150.0);
    ASSERT_NE(copy.GetPalette(), nullptr);
    EXPECT_EQ(*copy.GetPalette(), *source.GetPalette());
    // Equal contents at a different address: the palette is duplicated, not shared.
    EXPECT_NE(copy.GetPalette(), source.GetPalette());

    // Copy construction names the copy's profile "ICC Profile" while the source keeps "sRGB". The
    // 7 bytes are still copied in full to a new buffer.
    EXPECT_EQ(copy.GetIccName(), "ICC Profile");
    EXPECT_EQ(source.GetIccName(), "sRGB");
    ASSERT_EQ(copy.GetIccSize(), 7u);
    EXPECT_NE(copy.GetIccData(), source.GetIccData());
    EXPECT_EQ(std::memcmp(copy.GetIccData(), "profile", 7), 0);

    ASSERT_NE(copy.GetPhotoshopResources(), nullptr);
    EXPECT_NE(copy.GetPhotoshopResources(), source.GetPhotoshopResources());
    EXPECT_EQ(copy.GetPhotoshopResources()->data, source.GetPhotoshopResources()->data);

    ASSERT_NE(copy.GetMetadata(), nullptr);
    EXPECT_NE(copy.GetMetadata(), source.GetMetadata());
    // GetMetadata on a const header still allows SetShort, so the test writes 3 into the copy and
    // reads 2 back from the source.
    copy.GetMetadata()->SetShort(kResolutionUnit, 3);
    EXPECT_EQ(ShortTag(copy, kResolutionUnit), 3);
    EXPECT_EQ(ShortTag(source, kResolutionUnit), 2);
}

TEST(ImageHeader, AssignmentReplacesEverythingAndSelfAssignmentKeepsIt) {
    ImageHeader header = FullHeader();
    ImageHeader& self = header;
    // Self-assignment keeps every attachment. The name, the metadata and palette entry 3
    // (0xFF333333) all survive.
    header = self;
    EXPECT_EQ(header.GetIccName(), "sRGB");
    EXPECT_NE(header.GetMetadata(), nullptr);
    EXPECT_EQ((*header.GetPalette())[3], 0xFF333333u);

    // Assigning a default header removes every attachment instead of keeping the old ones.
    header = ImageHeader();
    EXPECT_EQ(header.GetPixelType(), kPixelFormatNone);
    EXPECT_EQ(header.GetPalette(), nullptr);
    EXPECT_EQ(header.GetIccData(), nullptr);
    EXPECT_EQ(header.GetPhotoshopResources(), nullptr);
    EXPECT_EQ(header.GetMetadata(), nullptr);
}

TEST(ImageHeader, CopyAttachmentsKeepsSizeAndReplacesMetadata) {
    ImageHeader output;
    output.Set(10, 20, kPixelFormatRGB24, 72, 72);
    output.SetMetadata(std::make_unique<TagMetadata>());
    // The source's profile (renamed as on copy) and metadata replace the output's, while the
    // output's 10 x 20 RGB24 geometry stays. The output's empty TagMetadata gives way to one
    // holding the value 2.
    output.CopyAttachments(FullHeader());
    EXPECT_EQ(output.GetWidth(), 10u);
    EXPECT_EQ(output.GetPixelType(), kPixelFormatRGB24);
    EXPECT_EQ(output.GetIccName(), "ICC Profile");
    EXPECT_EQ(ShortTag(output, kResolutionUnit), 2);

    // A source without metadata takes the output's away.
    output.CopyAttachments(ImageHeader());
    // A source with no metadata is copied as absence, so the output ends up with none.
    EXPECT_EQ(output.GetMetadata(), nullptr);
    EXPECT_EQ(output.GetIccName(), "ICC Profile");  // nothing to copy: the profile stays
}

TEST(ImageHeader, ClearKeepsSizeTypeAndResolution) {
    ImageHeader header = FullHeader();
    // Clear removes the palette even though the type is still Paletted2, unlike SetPixelType,
    // which creates one for paletted types.
    header.Clear();
    EXPECT_EQ(header.GetWidth(), 7u);
    EXPECT_EQ(header.GetPixelType(), kPixelFormatPaletted2);
    EXPECT_EQ(header.GetXResolution(), 300.0);
    EXPECT_EQ(header.GetPalette(), nullptr);
    EXPECT_EQ(header.GetIccData(), nullptr);
    EXPECT_EQ(header.GetPhotoshopResources(), nullptr);
    EXPECT_EQ(header.GetMetadata(), nullptr);
}

}  // namespace
