// The output-format choice over the registered formats.
#include <gtest/gtest.h>

#include "app/core/save/format_choice.h"
#include "imagefiles/image_format_registry.h"

namespace {

class FormatChoiceTest : public testing::Test {
protected:
    // Formats are registered before each test and unregistered after it, so each test sees the
    // same list.
    void SetUp() override { RegisterImageFormats(); }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }
};

TEST_F(FormatChoiceTest, ListsTheWritableVisibleFormatsInOrder) {
    // Only the five formats that are both writable and visible are listed.
    const std::vector<wxString> names = GetFormatChoiceNames();
    ASSERT_EQ(names.size(), 5u);
    for (std::size_t entry = 0; entry < names.size(); ++entry)
        EXPECT_EQ(FindFormatChoiceEntry(GetFormatExtensionOfName(names[entry])), static_cast<int>(entry));
    EXPECT_EQ(GetFormatExtensionOfName(names[1]), "png");
    EXPECT_EQ(GetFormatExtensionOfName(names[1].Upper()), "png");
    EXPECT_EQ(GetFormatExtensionOfName("no such format"), "");
}

TEST_F(FormatChoiceTest, SelectsByExtensionIgnoringCase) {
    const std::vector<wxString> names = GetFormatChoiceNames();
    const struct {
        const char* extension;
        const char* extensionOfEntry;
    } cases[] = {{"JPEG", "jpg"}, {"tiff", "tif"}, {"TGA", "tga"}, {"gif", "tif"}, {"qorimage", "tif"}, {"", "tif"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFormatExtensionOfName(names[FindFormatChoiceEntry(c.extension)]), c.extensionOfEntry)
            << c.extension;
}

}  // namespace
