#include "foundation/i18n/shown_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A UTF-8 name is shown as it is; in any other, each byte that is no part of UTF-8 text becomes "\ooo" and the
// rest stays readable, so that two such names are still told apart.
TEST(ShownFileNameTest, BytesThatAreNoUtf8AreShownInOctal) {
    const struct {
        std::string bytes;
        bool utf8;
        const char* shown;  // UTF-8
    } cases[] = {
        {"", true, ""},
        {"photo.jpg", true, "photo.jpg"},
        {"caf\xC3\xA9.jpg", true, "caf\xC3\xA9.jpg"},
        {"caf\xE9.jpg", false, "caf\\351.jpg"},
        {"\xFF\xFE.tga", false, "\\377\\376.tga"},
        {"cut\xC3", false, "cut\\303"},  // a character's first byte without the rest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(IsUtf8FileName(c.bytes), c.utf8);
        EXPECT_EQ(ShownFileName(c.bytes).utf8_string(), c.shown);
    }
}

}  // namespace
