/*
 * Checks ShortenPathToWidth with a measure that makes each character one pixel wide, so a width
 * equals a character count. Leading folders give way to an ellipsis one at a time until the path
 * fits, and the width of the format text is taken off the limit first.
 */
#include "app/core/batch/shorten_path.h"

#include <gtest/gtest.h>

namespace {

// Every character is one pixel wide.
int CharacterCount(const wxString& text) { return static_cast<int>(text.length()); }

TEST(ShortenPathTest, DropsLeadingFoldersOneAtATimeUntilItFits) {
    const wxFileName path("/Users/a/b/c/picture.jpg");
    const struct {
        int width;
        const char* expected;
    } cases[] = {
        {100, "/Users/a/b/c/picture.jpg"}, {22, "/.../a/b/c/picture.jpg"},
        {20, "/.../b/c/picture.jpg"},      {18, "/.../c/picture.jpg"},
        {16, "/.../picture.jpg"},          {3, "/.../picture.jpg"},  // still too wide: the last form is returned
    };
    // The full path is 24 characters, so width 22 drops only the first folder:
    // "/.../a/b/c/picture.jpg" is 1 + 3 + 1 + 6 + 11 = 22.
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPathToWidth(path, CharacterCount, "", c.width), c.expected) << c.width;
}

TEST(ShortenPathTest, FormatTakesItsShareOfTheWidth) {
    const wxFileName path("/Users/a/b/c/picture.jpg");
    // "In: %s" is 6 wide, leaving 18.
    EXPECT_EQ(ShortenPathToWidth(path, CharacterCount, "In: %s", 24), "In: /.../c/picture.jpg");
}

TEST(ShortenPathTest, PathWithoutFoldersIsReturnedWhole) {
    EXPECT_EQ(ShortenPathToWidth(wxFileName("picture.jpg"), CharacterCount, "", 3), "picture.jpg");
    EXPECT_EQ(ShortenPathToWidth(wxFileName("picture.jpg"), CharacterCount, "[%s]", 3), "[picture.jpg]");
}

}  // namespace
