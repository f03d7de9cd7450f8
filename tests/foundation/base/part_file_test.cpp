#include "foundation/base/part_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/foundation/base/stream_test_support.h"

namespace {

using namespace stream_test;

// Each way a write through a part file can end: the target holds the old or the whole new text, and no
// ".part" file is left beside it.
TEST(WriteThroughPartFile, ReplacesTheTargetOnlyWithAWholeFile) {
    const struct {
        const char* name;
        const char* target;  // inside the folder
        bool fillSucceeds;
        bool saved;
        PartFileStage failedStage;
        const char* afterwards;  // the target's text; null when it is not a file
    } cases[] = {
        {"written", "t.txt", true, true, PartFileStage::kCreate, "new text"},
        {"fill fails", "t.txt", false, false, PartFileStage::kWrite, "old"},
        {"target is a folder", "folder", true, false, PartFileStage::kReplace, nullptr},
        {"no such folder", "missing/t.txt", true, false, PartFileStage::kCreate, nullptr},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFileBytes(folder / "t.txt", Bytes("old"));
        ::chmod((folder / "t.txt").c_str(), 0640);
        std::filesystem::create_directories(folder.Path() / "folder" / "inside");
        PartFileStage stage = PartFileStage::kCreate;
        const bool saved = WriteThroughPartFile(
            Str((folder / c.target).c_str()),
            [&](Stream& out) { return out.Write("new text", 8) == 8 && c.fillSucceeds; }, &stage);
        EXPECT_EQ(saved, c.saved) << c.name;
        if (!saved) {
            EXPECT_EQ(stage, c.failedStage) << c.name;
        }
        if (c.afterwards) {
            EXPECT_EQ(ReadFileBytes(folder / c.target), Bytes(c.afterwards)) << c.name;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"folder", "t.txt"})) << c.name;
    }
}

TEST(WriteThroughPartFile, TheNewFileKeepsTheOldOnesPermissions) {
    TempFolder folder;
    WriteFileBytes(folder / "t.txt", Bytes("old"));
    ::chmod((folder / "t.txt").c_str(), 0600);
    ASSERT_TRUE(
        WriteThroughPartFile(Str((folder / "t.txt").c_str()), [](Stream& out) { return out.Write("x", 1) == 1; }));
    struct stat info {};
    ASSERT_EQ(::stat((folder / "t.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
