#include "foundation/base/part_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <wx/string.h>

#include "support/foundation/part_files.h"
#include "support/foundation/refused_renames.h"
#include "support/foundation/special_files.h"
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
        {"target is a FIFO", "fifo", true, false, PartFileStage::kReplace, nullptr},
        {"no such folder", "missing/t.txt", true, false, PartFileStage::kCreate, nullptr},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFileBytes(folder / "t.txt", Bytes("old"));
        ::chmod((folder / "t.txt").c_str(), 0640);
        std::filesystem::create_directories(folder.Path() / "folder" / "inside");
        ASSERT_TRUE(MakeFifo(folder / "fifo"));
        PartFileFailure failure;
        const bool saved = WriteThroughPartFile(
            Str((folder / c.target).c_str()),
            [&](Stream& out) { return out.Write("new text", 8) == 8 && c.fillSucceeds; }, &failure);
        EXPECT_EQ(saved, c.saved) << c.name;
        if (!saved) {
            EXPECT_EQ(failure.stage, c.failedStage) << c.name;
            // Only what is there and no file is reported so; the caller names it.
            EXPECT_EQ(failure.targetNotAFile, !c.afterwards && c.failedStage == PartFileStage::kReplace) << c.name;
        }
        if (c.afterwards) {
            EXPECT_EQ(ReadFileBytes(folder / c.target), Bytes(c.afterwards)) << c.name;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"fifo", "folder", "t.txt"})) << c.name;
        EXPECT_EQ(std::filesystem::symlink_status(folder / "fifo").type(), std::filesystem::file_type::fifo);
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

// The things that can hold a target's name, made at path beside a regular file "other" and a FIFO "fifo" in
// its folder; false when this one cannot be made here (a device node needs the right to make one).
bool MakeHolder(const std::string& holder, const std::string& path, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (holder == "file")
        WriteFileBytes(path, Bytes("old"));
    else if (holder == "FIFO")
        return MakeFifo(path);
    else if (holder == "socket")
        return MakeSocket(path);
    else if (holder == "device")
        return MakeDevice(path);
    else if (holder == "folder")
        fs::create_directory(path);
    else if (holder == "dangling link")
        fs::create_symlink(folder / "missing", path);
    else if (holder == "link to a file")
        fs::create_symlink(folder / "other", path);
    else if (holder == "link to a FIFO")
        fs::create_symlink(folder / "fifo", path);
    else if (holder == "link to a folder")
        fs::create_symlink(folder, path);
    else if (holder == "link to a device")
        return MakeDevice(folder / "device") && (fs::create_symlink(folder / "device", path), true);
    return true;
}

// A commit that keeps what holds the target's name leaves every kind of thing there as it is, and says so;
// only a free name is taken. A commit that replaces replaces a file, or a link whose end is a file or nothing
// (the link, never its end), and leaves anything else (a device, a FIFO, a socket, a folder, a link to one)
// as it is. Either way, once taken, the part file is gone; when refused, it stays for its owner to remove.
TEST(CommitPartFile, LeavesWhatItMayNotReplace) {
    using Result = PartCommitResult;
    const struct {
        const char* holder;
        Result keeping;  // with kKeepExisting
        Result replacing;  // with kReplace
    } cases[] = {
        {"nothing", Result::kCommitted, Result::kCommitted},
        {"file", Result::kNameTaken, Result::kCommitted},
        {"dangling link", Result::kNameTaken, Result::kCommitted},
        {"link to a file", Result::kNameTaken, Result::kCommitted},
        {"FIFO", Result::kNameTaken, Result::kNotAFile},
        {"socket", Result::kNameTaken, Result::kNotAFile},
        {"device", Result::kNameTaken, Result::kNotAFile},
        {"folder", Result::kNameTaken, Result::kNotAFile},
        {"link to a FIFO", Result::kNameTaken, Result::kNotAFile},
        {"link to a folder", Result::kNameTaken, Result::kNotAFile},
        {"link to a device", Result::kNameTaken, Result::kNotAFile},
    };
    for (const auto& c : cases) {
        for (const PartCommitMode mode : {PartCommitMode::kKeepExisting, PartCommitMode::kReplace}) {
            const Result expected = mode == PartCommitMode::kReplace ? c.replacing : c.keeping;
            SCOPED_TRACE(testing::Message() << c.holder << (mode == PartCommitMode::kReplace ? ", replacing" : ""));
            TempFolder folder;
            const std::string target = folder / "t.txt";
            WriteFileBytes(folder / "other", Bytes("other"));
            ASSERT_TRUE(MakeFifo(folder / "fifo"));
            if (!MakeHolder(c.holder, target, folder.Path())) {
                std::printf("%s: cannot be made here (%s), not tried\n", c.holder, std::strerror(errno));
                continue;
            }
            const auto kind = std::filesystem::symlink_status(target).type();
            EXPECT_EQ(IsTakenByNonFile(Str(target.c_str())), c.replacing == Result::kNotAFile);
            PartFile part = CreatePartFile(Str(target.c_str()));
            ASSERT_TRUE(part.stream);
            ASSERT_EQ(part.stream->Write("new", 3), 3u);
            part.stream.reset();
            EXPECT_EQ(CommitPartFile(part, Str(target.c_str()), mode), expected);
            if (expected == Result::kCommitted) {
                EXPECT_EQ(std::filesystem::symlink_status(target).type(), std::filesystem::file_type::regular);
                EXPECT_EQ(ReadFileBytes(target), Bytes("new"));
                EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
            } else {
                EXPECT_EQ(std::filesystem::symlink_status(target).type(), kind);
                EXPECT_EQ(PartFilesOf(target).size(), 1u);
                RemovePartFile(part);
                EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
            }
            EXPECT_EQ(ReadFileBytes(folder / "other"), Bytes("other"));
            EXPECT_EQ(std::filesystem::symlink_status(folder / "fifo").type(), std::filesystem::file_type::fifo);
        }
    }
}

// Where the file system takes no rename flag and makes no hard link (a FUSE share, a VirtualBox shared folder),
// a commit that keeps what holds the name claims a free name with a file of its own and renames over that
// claim. A taken name is still left alone, and a claim whose rename fails goes with it. A claim that cannot be
// made (a full disk, a read-only folder) fails the commit with that step and the system's reason.
TEST(CommitPartFile, KeepingExistingWorksWithoutRenameFlagsOrLinks) {
    const struct {
        const char* holder;
        int renameError;  // of the final, plain rename
        int claimError;  // of the exclusive create that claims the name
        PartCommitResult result;
        PartCommitStep failedStep;
    } cases[] = {
        {"nothing", 0, 0, PartCommitResult::kCommitted, {}},
        {"file", 0, 0, PartCommitResult::kNameTaken, {}},
        {"dangling link", 0, 0, PartCommitResult::kNameTaken, {}},
        {"FIFO", 0, 0, PartCommitResult::kNameTaken, {}},
        {"nothing", EIO, 0, PartCommitResult::kFailed, PartCommitStep::kRename},
        {"nothing", 0, ENOSPC, PartCommitResult::kFailed, PartCommitStep::kClaim},
        {"nothing", 0, EROFS, PartCommitResult::kFailed, PartCommitStep::kClaim},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.holder << ", rename error " << c.renameError << ", claim error "
                                        << c.claimError);
        TempFolder folder;
        const std::string target = folder / "t.txt";
        ASSERT_TRUE(MakeHolder(c.holder, target, folder.Path()));
        const auto kind = std::filesystem::symlink_status(target).type();
        PartFile part = CreatePartFile(Str(target.c_str()));
        ASSERT_TRUE(part.stream);
        ASSERT_EQ(part.stream->Write("new", 3), 3u);
        part.stream.reset();
        PartCommitFailure failure;
        {
            const RefusedRenames refused(c.renameError, c.claimError);
            EXPECT_EQ(CommitPartFile(part, Str(target.c_str()), PartCommitMode::kKeepExisting, &failure), c.result);
            EXPECT_GE(refused.Refused(), 2);
        }
        if (c.result == PartCommitResult::kFailed) {
            EXPECT_EQ(failure.step, c.failedStep);
            EXPECT_EQ(failure.error, c.claimError != 0 ? c.claimError : c.renameError);
        }
        if (c.result == PartCommitResult::kCommitted) {
            EXPECT_EQ(ReadFileBytes(target), Bytes("new"));
        } else {
            EXPECT_EQ(std::filesystem::symlink_status(target).type(), kind);
            EXPECT_EQ(PartFilesOf(target).size(), 1u);
            RemovePartFile(part);
        }
        if (c.holder == std::string("file")) {
            EXPECT_EQ(ReadFileBytes(target), Bytes("old"));
        }
        const bool nameHeld = c.result == PartCommitResult::kCommitted || c.holder != std::string("nothing");
        EXPECT_EQ(folder.Names(), nameHeld ? std::vector<std::string>{"t.txt"} : std::vector<std::string>{});
    }
}

// Another program puts something in the target's place after the commit that replaces has looked at it and
// before its rename. What is no file to replace (a FIFO, a folder, a link to a FIFO) is still left as it is,
// under its name, and the part file stays for its owner to remove; a file put there is replaced as any file
// is. Both the part file's commit and the path's (settings, batch files) work so.
// Whether the folder's file system swaps two names in one call; where it does not, the commit can only look,
// then rename.
bool ExchangesNames(const TempFolder& folder) {
    const std::string first = folder / "exchange-a";
    const std::string second = folder / "exchange-b";
    std::FILE* a = std::fopen(first.c_str(), "w");
    std::FILE* b = std::fopen(second.c_str(), "w");
    const bool made = a && b;
    if (a)
        std::fclose(a);
    if (b)
        std::fclose(b);
    const bool exchanged = made && ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
    std::remove(first.c_str());
    std::remove(second.c_str());
    return exchanged;
}

TEST(CommitPartFile, ReplacingLeavesWhatIsPutInTheNamesPlaceAfterTheLook) {
    using Result = PartCommitResult;
    namespace fs = std::filesystem;
    if (!ExchangesNames(TempFolder()))
        GTEST_SKIP() << "the temporary folder's file system cannot exchange two names";
    const struct {
        const char* before;  // what holds the name when the commit looks
        const char* after;  // what another program puts in its place before the rename
        Result result;
    } cases[] = {
        {"file", "FIFO", Result::kNotAFile},
        {"nothing", "FIFO", Result::kNotAFile},
        {"file", "folder", Result::kNotAFile},
        {"file", "link to a FIFO", Result::kNotAFile},
        {"dangling link", "FIFO", Result::kNotAFile},
        {"file", "file", Result::kCommitted},
        {"nothing", "dangling link", Result::kCommitted},
    };
    for (const auto& c : cases) {
        for (const bool byPath : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.before << ", then " << c.after << (byPath ? ", by path" : ""));
            TempFolder folder;
            const std::string target = folder / "t.txt";
            ASSERT_TRUE(MakeFifo(folder / "fifo"));
            ASSERT_TRUE(MakeHolder(c.before, target, folder.Path()));
            PartFile part = CreatePartFile(Str(target.c_str()));
            ASSERT_TRUE(part.stream);
            ASSERT_EQ(part.stream->Write("new", 3), 3u);
            part.stream.reset();
            fs::file_type put = fs::file_type::none;
            bool committed = false;
            {
                const RenameInterloper interloper([&] {
                    fs::remove(target);
                    MakeHolder(c.after, target, folder.Path());
                    put = fs::symlink_status(target).type();
                });
                committed =
                    byPath ? ReplaceTargetWithPart(part.path, Str(target.c_str()))
                           : CommitPartFile(part, Str(target.c_str()), PartCommitMode::kReplace) == Result::kCommitted;
                EXPECT_TRUE(interloper.Acted());
            }
            EXPECT_EQ(committed, c.result == Result::kCommitted);
            if (committed) {
                EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
                EXPECT_EQ(ReadFileBytes(target), Bytes("new"));
            } else {
                EXPECT_EQ(fs::symlink_status(target).type(), put);
                EXPECT_EQ(PartFilesOf(target).size(), 1u);
                RemovePartFile(part);
            }
            EXPECT_EQ(fs::symlink_status(folder / "fifo").type(), fs::file_type::fifo);
            EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
        }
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

// A folder that its user may write but not read (a drop box, mode 0300) takes files, and so takes a save: the
// folder cannot be synced there, and the save goes on without that sync. Run as another user when the test
// runs as root, whom no mode keeps from reading.
TEST(WriteThroughPartFile, SavesIntoAFolderItsUserMayWriteButNotRead) {
    constexpr int kNoOtherUser = 77;
    TempFolder folder;
    const std::string dropBox = folder / "drop";
    std::filesystem::create_directory(dropBox);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::chown(dropBox.c_str(), kNobody, kNobody) != 0 || ::setgroups(0, nullptr) != 0 ||
                                 ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kNoOtherUser);
        ::chmod(dropBox.c_str(), 0300);
        const bool saved = WriteThroughPartFile(Str((dropBox + "/t.txt").c_str()),
                                                [](Stream& out) { return out.Write("new", 3) == 3; });
        ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dropBox.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoOtherUser)
        GTEST_SKIP() << "no other user to run as";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(dropBox + "/t.txt"), Bytes("new"));
    EXPECT_EQ(PartFilesOf(dropBox + "/t.txt"), std::vector<std::string>{});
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
