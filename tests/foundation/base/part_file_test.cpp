#include "foundation/base/part_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/foundation/part_files.h"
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
        PartFileFailure failure;
        const bool saved = WriteThroughPartFile(
            Str((folder / c.target).c_str()),
            [&](Stream& out) { return out.Write("new text", 8) == 8 && c.fillSucceeds; }, &failure);
        EXPECT_EQ(saved, c.saved) << c.name;
        if (!saved) {
            EXPECT_EQ(failure.stage, c.failedStage) << c.name;
        }
        if (c.afterwards) {
            EXPECT_EQ(ReadFileBytes(folder / c.target), Bytes(c.afterwards)) << c.name;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"folder", "t.txt"})) << c.name;
    }
}

// Every part file is a new file of its creator's own: a second one for the same target while the first is
// still being written, a user's file or link that carries a part file's old name, none is opened, truncated
// or removed by another's creation, commit or removal.
TEST(CreatePartFile, EachSaveGetsANewFileOfItsOwn) {
    TempFolder folder;
    const Str target((folder / "t.txt").c_str());
    WriteFileBytes(folder / "t.txt.part", Bytes("user's"));
    WriteFileBytes(folder / "elsewhere", Bytes("kept"));
    std::filesystem::create_symlink(folder / "elsewhere", folder / "t.txt.link.part");

    PartFile first = CreatePartFile(target);
    PartFile second = CreatePartFile(target);
    ASSERT_TRUE(first.stream && second.stream);
    EXPECT_NE(std::string(first.path.c_str()), std::string(second.path.c_str()));
    EXPECT_EQ(PartFilesOf(folder / "t.txt").size(), 2u);
    ASSERT_EQ(second.stream->Write("second", 6), 6u);
    ASSERT_EQ(first.stream->Write("first", 5), 5u);
    first.stream.reset();
    second.stream.reset();

    ASSERT_TRUE(ReplaceTargetWithPart(second.path, target));
    RemovePartFile(first.path);
    EXPECT_EQ(ReadFileBytes(folder / "t.txt"), Bytes("second"));
    EXPECT_EQ(ReadFileBytes(folder / "t.txt.part"), Bytes("user's"));
    EXPECT_EQ(ReadFileBytes(folder / "elsewhere"), Bytes("kept"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"elsewhere", "t.txt", "t.txt.link.part", "t.txt.part"}));
}

// A folder that takes no new file: no part file, and the reason kept for the message.
TEST(CreatePartFile, AFailedCreationKeepsItsReason) {
    TempFolder folder;
    WriteFileBytes(folder / "plain", Bytes("x"));
    const PartFile part = CreatePartFile(Str((folder / "plain/t.txt").c_str()));
    EXPECT_FALSE(part.stream);
    EXPECT_EQ(part.error, ENOTDIR);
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
