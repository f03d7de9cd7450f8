/*
 * Checks that CreateFolderPath builds a folder along with every missing parent and succeeds when
 * the folder already exists. It also checks that a name part counts as the last level, that
 * nothing is made below a level that is a file, and that a relative path is resolved against the
 * current folder.
 */
#include "app/core/batch/folder_path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "support/imagefiles/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds a folder-only wxFileName from a filesystem path, so the whole path lands in the folder
// part and the name part is empty.
wxFileName FolderOf(const fs::path& path) { return wxFileName::DirName(wxString::FromUTF8(path.c_str())); }

TEST(CreateFolderPathTest, MakesEveryMissingLevel) {
    TempFolder temp;
    EXPECT_TRUE(CreateFolderPath(FolderOf(temp.Path() / "a" / "b" / "c")));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(CreateFolderPath(FolderOf(temp.Path() / "a")));  // exists already
}

TEST(CreateFolderPathTest, NamePartIsTheLastLevel) {
    TempFolder temp;
    const wxFileName named(wxString::FromUTF8((temp.Path() / "out" / "photos").c_str()));
    EXPECT_TRUE(CreateFolderPath(named));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "out" / "photos"));
}

TEST(CreateFolderPathTest, LevelThatIsAFileFails) {
    TempFolder temp;
    std::ofstream(temp.Path() / "file") << "x";
    EXPECT_FALSE(CreateFolderPath(FolderOf(temp.Path() / "file" / "below")));
    EXPECT_FALSE(CreateFolderPath(FolderOf(temp.Path() / "file")));
    EXPECT_FALSE(fs::exists(temp.Path() / "file" / "below"));
}

TEST(CreateFolderPathTest, RelativeFolderIsMadeInTheCurrentFolder) {
    TempFolder temp;
    const fs::path previous = fs::current_path();
    fs::current_path(temp.Path());
    EXPECT_TRUE(CreateFolderPath(wxFileName::DirName("x/y")));
    // The current folder is put back before the check because fs::current_path is process-wide and
    // would otherwise carry over into later tests.
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_directory(temp.Path() / "x" / "y"));
}

}  // namespace
