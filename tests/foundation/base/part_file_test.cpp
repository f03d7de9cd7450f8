#include "foundation/base/part_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <wx/string.h>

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

    ASSERT_EQ(CommitPartFile(second, target, PartCommitMode::kReplace), PartCommitResult::kCommitted);
    RemovePartFile(first);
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

// A commit that keeps what holds the target's name leaves every kind of thing there as it is, and says so;
// only a free name is taken. A commit that replaces replaces a file. Either way, once taken, the part file is
// gone; when refused, it stays for its owner to remove.
TEST(CommitPartFile, KeepingExistingLeavesWhateverHoldsTheName) {
    const struct {
        const char* holder;
        PartCommitMode mode;
        PartCommitResult result;
    } cases[] = {
        {"nothing", PartCommitMode::kKeepExisting, PartCommitResult::kCommitted},
        {"file", PartCommitMode::kKeepExisting, PartCommitResult::kNameTaken},
        {"FIFO", PartCommitMode::kKeepExisting, PartCommitResult::kNameTaken},
        {"dangling link", PartCommitMode::kKeepExisting, PartCommitResult::kNameTaken},
        {"link to a file", PartCommitMode::kKeepExisting, PartCommitResult::kNameTaken},
        {"folder", PartCommitMode::kKeepExisting, PartCommitResult::kNameTaken},
        {"file", PartCommitMode::kReplace, PartCommitResult::kCommitted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        TempFolder folder;
        const std::string target = folder / "t.txt";
        const std::string holder = c.holder;
        WriteFileBytes(folder / "other", Bytes("other"));
        if (holder == "file")
            WriteFileBytes(target, Bytes("old"));
        else if (holder == "FIFO")
            ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        else if (holder == "dangling link")
            std::filesystem::create_symlink(folder / "missing", target);
        else if (holder == "link to a file")
            std::filesystem::create_symlink(folder / "other", target);
        else if (holder == "folder")
            std::filesystem::create_directory(target);
        const auto kind = std::filesystem::symlink_status(target).type();
        PartFile part = CreatePartFile(Str(target.c_str()));
        ASSERT_TRUE(part.stream);
        ASSERT_EQ(part.stream->Write("new", 3), 3u);
        part.stream.reset();
        EXPECT_EQ(CommitPartFile(part, Str(target.c_str()), c.mode), c.result);
        if (c.result == PartCommitResult::kCommitted) {
            EXPECT_EQ(ReadFileBytes(target), Bytes("new"));
            EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
        } else {
            EXPECT_EQ(std::filesystem::symlink_status(target).type(), kind);
            EXPECT_EQ(PartFilesOf(target).size(), 1u);
            RemovePartFile(part);
            EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
        }
        EXPECT_EQ(ReadFileBytes(folder / "other"), Bytes("other"));
    }
}

// The folder is opened when the part file is made: a symbolic link on the way to it that is changed to
// another folder meanwhile sends neither the commit nor the removal there, and no part file stays behind in
// the first folder.
TEST(CommitPartFile, WorksInTheFolderTheSaveOpenedWhenALinkIsSwapped) {
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "committed" : "removed");
        TempFolder folder;
        std::filesystem::create_directory(folder / "first");
        std::filesystem::create_directory(folder / "second");
        std::filesystem::create_symlink(folder / "first", folder / "out");
        const Str target((folder / "out/t.txt").c_str());
        PartFile part = CreatePartFile(target);
        ASSERT_TRUE(part.stream);
        ASSERT_EQ(part.stream->Write("new", 3), 3u);
        part.stream.reset();
        std::filesystem::remove(folder / "out");
        std::filesystem::create_symlink(folder / "second", folder / "out");
        if (commits) {
            EXPECT_EQ(CommitPartFile(part, target, PartCommitMode::kKeepExisting), PartCommitResult::kCommitted);
            EXPECT_EQ(ReadFileBytes(folder / "first/t.txt"), Bytes("new"));
        } else {
            RemovePartFile(part);
        }
        EXPECT_EQ(std::filesystem::is_empty(folder / "first"), !commits);
        EXPECT_TRUE(std::filesystem::is_empty(folder / "second"));
    }
}

// A target's name near the longest a file system takes (255 bytes) leaves no room for the part file's whole
// ".<random>.part": the part file's name keeps to the limit, cut before a whole character of the name, and the
// target is written under its own name.
TEST(CreatePartFile, ATargetNameNearTheLimitGetsAPartFileThatFits) {
    const auto repeated = [](const std::string& piece, std::size_t bytes) {
        std::string name;
        while (name.size() + piece.size() <= bytes)
            name += piece;
        return name + std::string(bytes - name.size(), 'x');
    };
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        {"243 bytes", repeated("a", 243)},
        {"244 bytes", repeated("a", 244)},
        {"255 bytes", repeated("a", 255)},
        {"two-byte characters", repeated("\xC3\xA9", 254)},
        {"three-byte characters", repeated("\xE6\x97\xA5", 253)},
        {"four-byte characters", repeated("\xF0\x9F\x96\xBC", 255)},
        {"not UTF-8", repeated("\xA9", 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string target = folder / c.target;
        PartFile part = CreatePartFile(Str(target.c_str()));
        ASSERT_TRUE(part.stream) << part.error;
        const std::string name = part.name.c_str();
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{name});
        const bool utf8 = !wxString::FromUTF8(c.target.data(), c.target.size()).empty();
        if (utf8) {
            EXPECT_FALSE(wxString::FromUTF8(name.data(), name.size()).empty()) << "a character was cut";
        }
        part.stream.reset();
        RemovePartFile(part);
        ASSERT_TRUE(WriteThroughPartFile(Str(target.c_str()), [](Stream& out) { return out.Write("x", 1) == 1; }));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{c.target});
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
