// FileSystem and LocalFileSystem: files and folders in a temporary folder, copies, text files, times, and
// the mended copy and replace rules (cancellation, refusal and failures leave the target as it was).
#include "foundation/base/local_file_system.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/base/memory_stream.h"
#include "foundation/base/str_list.h"
#include "stream_test_support.h"

namespace {

using stream_test::Bytes;
using stream_test::Pattern;
using stream_test::ProbeStream;
using stream_test::ReadFileBytes;
using stream_test::TempFolder;
using stream_test::WriteFileBytes;

// Owns a file system from NewLocalFileSystem for one test and gives it back with ReleaseFileSystem
// when it goes out of scope. operator-> lets tests call through it as if it were a pointer.
struct FsOwner {
    FileSystem* fs = NewLocalFileSystem();
    ~FsOwner() { ReleaseFileSystem(fs); }
    FileSystem* operator->() { return fs; }
};

// Returns a memory stream holding the given bytes, rewound to 0 so a reader starts at the first
// byte. An empty vector writes nothing.
StreamPtr MemoryWith(const std::vector<std::uint8_t>& bytes) {
    StreamPtr stream(NewMemoryStream());
    if (!bytes.empty())
        stream->Write(bytes.data(), bytes.size());
    stream->SeekTo(0);
    return stream;
}

// A stream over another that accepts only budget bytes in all (a full disk).
class LimitedStream final : public Stream {
public:
    LimitedStream(Stream* inner, std::size_t budget) : m_inner(inner), m_budget(budget) {}
    // The wrapper owns the stream it wraps, so releasing it releases the inner stream as well.
    void Release() override {
        m_inner->Release();
        delete this;
    }
    std::size_t Read(void* b, std::size_t n) override { return m_inner->Read(b, n); }
    // Each write takes at most what is left of the budget, and once that is spent writes return 0
    // without reaching the inner stream. With a budget of 5000 and 1000-byte writes, five go
    // through whole and the sixth returns 0.
    std::size_t Write(const void* b, std::size_t n) override {
        const std::size_t count = std::min(n, m_budget);
        m_budget -= count;
        return count ? m_inner->Write(b, count) : 0;
    }
    std::uint64_t Tell() override { return m_inner->Tell(); }
    std::uint64_t Seek(std::int64_t o, int w) override { return m_inner->Seek(o, w); }
    const std::uint8_t* Map() override { return m_inner->Map(); }

private:
    Stream* m_inner;
    std::size_t m_budget;
};

// The local file system whose created files take only writeBudget bytes.
class FullDiskFileSystem final : public FileSystem {
public:
    // Each stream from OpenWrite gets its own full budget of writeBudget bytes. Reads and the
    // other file operations go straight to the wrapped LocalFileSystem.
    explicit FullDiskFileSystem(std::size_t writeBudget) : m_budget(writeBudget) {}
    int Capabilities() override { return m_local.Capabilities(); }
    Stream* OpenWrite(const char* p, std::uint32_t c, std::uint32_t t) override {
        Stream* s = m_local.OpenWrite(p, c, t);
        return s ? new LimitedStream(s, m_budget) : nullptr;
    }
    Stream* OpenRead(const char* p) override { return m_local.OpenRead(p); }
    Stream* OpenReadWrite(const char* p) override { return m_local.OpenReadWrite(p); }
    bool FileExists(const char* p) override { return m_local.FileExists(p); }
    bool DirExists(const char* p) override { return m_local.DirExists(p); }
    int Reserved1() override { return 0; }
    bool RemoveFile(const char* p) override { return m_local.RemoveFile(p); }
    bool RenameFile(const char* a, const char* b) override { return m_local.RenameFile(a, b); }
    bool MakeDir(const char* p) override { return m_local.MakeDir(p); }

private:
    LocalFileSystem m_local;
    std::size_t m_budget;
};

TEST(LocalFileSystemTest, MakeAndRelease) {
    FileSystem* fs = NewLocalFileSystem();
    ASSERT_NE(fs, nullptr);
    // Capabilities is 3 for the local file system, and both reserved slots answer 0.
    EXPECT_EQ(fs->Capabilities(), 3);
    EXPECT_EQ(fs->Reserved1(), 0);
    EXPECT_EQ(fs->Reserved2(), 0);
    ReleaseFileSystem(fs);
    // ReleaseFileSystem takes the pointer by reference and nulls it, so the second call below gets
    // null.
    EXPECT_EQ(fs, nullptr);
    ReleaseFileSystem(fs);  // null ignored
}

// Reading and reading-writing both need an existing file, while OpenWrite creates one.
// OpenReadWrite then adds one byte after SeekToEnd, giving 6, and a later OpenWrite empties the
// file.
TEST(LocalFileSystemTest, OpenModes) {
    TempFolder folder;
    FsOwner fs;
    const std::string path = folder / "f.bin";
    EXPECT_EQ(fs->OpenRead(path.c_str()), nullptr);
    EXPECT_EQ(fs->OpenReadWrite(path.c_str()), nullptr);  // read and write needs an existing file
    {
        StreamPtr out(fs->OpenWrite(path.c_str(), 0, 0));
        ASSERT_NE(out, nullptr);
        out->Write("hello", 5);
    }
    {
        StreamPtr rw(fs->OpenReadWrite(path.c_str()));
        ASSERT_NE(rw, nullptr);
        rw->SeekToEnd();
        rw->Write("!", 1);
    }
    StreamPtr in(fs->OpenRead(path.c_str()));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->Size(), 6u);
    // A new OpenWrite truncates.
    StreamPtr again(fs->OpenWrite(path.c_str(), 0, 0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Size(), 0u);
}

// FileExists and DirExists each answer true only for their own kind, and false for a missing,
// empty or null path. MakeDir creates a single level and fails when the folder exists. RenameFile
// replaces an existing target, and RemoveFile takes an empty folder too.
TEST(LocalFileSystemTest, FilesAndFolders) {
    TempFolder folder;
    FsOwner fs;
    const std::string file = folder / "a.txt";
    const std::string dir = folder / "sub";
    WriteFileBytes(file, Bytes("abc"));

    struct ExistsCase {
        std::string path;
        bool file;
        bool dir;
    };
    const ExistsCase cases[] = {
        {file, true, false},
        {dir, false, false},
        {folder.Path().string(), false, true},
        {"", false, false},
    };
    for (const ExistsCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs->FileExists(c.path.c_str()), c.file);
        EXPECT_EQ(fs->DirExists(c.path.c_str()), c.dir);
    }
    EXPECT_FALSE(fs->FileExists(nullptr));
    EXPECT_FALSE(fs->DirExists(nullptr));

    EXPECT_TRUE(fs->MakeDir(dir.c_str()));
    EXPECT_TRUE(fs->DirExists(dir.c_str()));
    EXPECT_FALSE(fs->MakeDir(dir.c_str()));  // exists already
    EXPECT_FALSE(fs->MakeDir((folder / "x/y").c_str()));  // one level at a time
    // The new folder must give its owner read, write and search permission.
    EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::owner_all,
              std::filesystem::perms::owner_all);

    // Rename into the folder, replacing a file there.
    const std::string moved = dir + "/b.txt";
    WriteFileBytes(moved, Bytes("old"));
    EXPECT_TRUE(fs->RenameFile(file.c_str(), moved.c_str()));
    EXPECT_FALSE(fs->FileExists(file.c_str()));
    EXPECT_EQ(ReadFileBytes(moved), Bytes("abc"));
    EXPECT_FALSE(fs->RenameFile(file.c_str(), moved.c_str()));  // the source is gone

    std::uint64_t size = 0;
    EXPECT_TRUE(fs->GetFileSize(moved.c_str(), size));
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(fs->GetFileSize(file.c_str(), size));

    EXPECT_FALSE(fs->RemoveFile(dir.c_str()));  // not empty
    EXPECT_TRUE(fs->RemoveFile(moved.c_str()));
    EXPECT_FALSE(fs->RemoveFile(moved.c_str()));
    EXPECT_TRUE(fs->RemoveFile(dir.c_str()));  // an empty folder goes, as with wxRemoveFile
    // Names lists what remains in the folder, so an empty list shows nothing stray was left
    // behind.
    EXPECT_TRUE(folder.Names().empty());
}

// A 300000-byte copy in 65536-byte chunks replaces the old target, and progress and total both end
// at the byte count. A copy onto itself through a 1000-byte caller buffer keeps the content whole,
// and a missing source fails without creating x.bin.
TEST(LocalFileSystemTest, CopyFile) {
    TempFolder folder;
    FsOwner fs;
    const auto bytes = Pattern(300000);
    WriteFileBytes(folder / "from.bin", bytes);
    WriteFileBytes(folder / "to.bin", Bytes("previous"));
    std::atomic<std::uint64_t> progress{0};
    std::atomic<std::uint64_t> total{0};
    EXPECT_TRUE(
        fs->CopyFile((folder / "from.bin").c_str(), (folder / "to.bin").c_str(), 65536, nullptr, &progress, &total));
    EXPECT_EQ(ReadFileBytes(folder / "to.bin"), bytes);
    EXPECT_EQ(progress.load(), bytes.size());
    EXPECT_EQ(total.load(), bytes.size());
    // With a buffer of the caller's, and onto itself.
    std::vector<std::uint8_t> buffer(1000);
    EXPECT_TRUE(fs->CopyFile((folder / "to.bin").c_str(), (folder / "to.bin").c_str(), 1000, buffer.data()));
    EXPECT_EQ(ReadFileBytes(folder / "to.bin"), bytes);
    EXPECT_FALSE(fs->CopyFile((folder / "missing").c_str(), (folder / "x.bin").c_str(), 100));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"from.bin", "to.bin"}));
}

// The copy starts at the source's current position, 4 of 10, so 6 bytes go in chunks of at most 4:
// a read of 4, then one of 2. Progress seen at each read is 0 and then 4, so it moves only after a
// chunk is handled. The source ends back at 4, and out.bin is the only file left.
TEST(LocalFileSystemTest, WriteFromStreamCopiesTheRestInChunks) {
    TempFolder folder;
    FsOwner fs;
    const auto bytes = Pattern(10);
    ProbeStream* source = ProbeStream::Make(bytes);
    StreamPtr owner(source);
    source->SeekTo(4);
    std::atomic<std::uint64_t> progress{0};
    std::atomic<std::uint64_t> total{0};
    std::vector<std::uint64_t> progressAtRead;
    source->onRead = [&] { progressAtRead.push_back(progress.load()); };
    const std::string path = folder / "out.bin";
    EXPECT_TRUE(fs->WriteFromStream(source, path.c_str(), 4, nullptr, &progress, &total));
    EXPECT_EQ(source->reads, (std::vector<std::size_t>{4, 2}));
    EXPECT_EQ(progressAtRead, (std::vector<std::uint64_t>{0, 4}));
    EXPECT_EQ(progress.load(), 6u);
    EXPECT_EQ(total.load(), 6u);
    EXPECT_EQ(source->Tell(), 4u);
    EXPECT_EQ(ReadFileBytes(path), std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end()));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"out.bin"}));
}

// A source already at its end writes nothing, yet the old three-byte target is still replaced with
// an empty file.
TEST(LocalFileSystemTest, WriteFromStreamOfNothingMakesAnEmptyFile) {
    TempFolder folder;
    FsOwner fs;
    StreamPtr source = MemoryWith(Bytes("abc"));
    source->SeekToEnd();
    WriteFileBytes(folder / "out.bin", Bytes("old"));
    EXPECT_TRUE(fs->WriteFromStream(source.get(), (folder / "out.bin").c_str(), 16));
    EXPECT_TRUE(ReadFileBytes(folder / "out.bin").empty());
}

// The mended refusals: each leaves an existing target as it was, creates no missing one and leaves
// nothing else behind.
struct RefusalCase {
    const char* name;
    std::size_t chunkSize;
    // When set, total holds kCancelled before the call starts.
    bool cancelledBefore;
    // When set, the read callback stores kCancelled on the third read.
    bool cancelDuringCopy;
    std::optional<std::uint64_t> claimedSize;  // a source that comes up short
    // When set, the write goes through FullDiskFileSystem, which lets 5000 bytes through.
    bool fullDisk;
};

// Each refusal runs with and without an existing target. The source is 100000 bytes read from
// offset 100, so 99900 bytes are needed, well past the 5000-byte budget. Every case must fail,
// leave the target or its absence as it was, and put the source back at 100.
TEST(LocalFileSystemTest, WriteFromStreamNeverLeavesAPartialTarget) {
    const RefusalCase cases[] = {
        {"cancelled before", 1000, true, false, {}, false}, {"cancelled during", 1000, false, true, {}, false},
        {"chunk size 0", 0, false, false, {}, false},       {"short source", 1000, false, false, 200000, false},
        {"full disk", 1000, false, false, {}, true},
    };
    const auto bytes = Pattern(100000);
    for (const RefusalCase& c : cases) {
        for (bool targetExists : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (targetExists ? ", target exists" : ", no target"));
            TempFolder folder;
            LocalFileSystem local;
            FullDiskFileSystem full(5000);
            FileSystem& fs = c.fullDisk ? static_cast<FileSystem&>(full) : local;
            const std::string target = folder / "target.bin";
            if (targetExists)
                WriteFileBytes(target, Bytes("the old target"));
            ProbeStream* source = ProbeStream::Make(bytes);
            StreamPtr owner(source);
            source->claimedSize = c.claimedSize;
            source->SeekTo(100);
            // total doubles as the cancel flag. Storing kCancelled in it asks the copy to stop;
            // here it is stored up front for the cancelled-before case.
            std::atomic<std::uint64_t> total{c.cancelledBefore ? FileSystem::kCancelled : 0};
            if (c.cancelDuringCopy)
                source->onRead = [&] {
                    if (source->reads.size() == 3)
                        total.store(FileSystem::kCancelled);  // as another thread would
                };
            EXPECT_FALSE(fs.WriteFromStream(source, target.c_str(), c.chunkSize, nullptr, nullptr, &total));
            if (targetExists) {
                EXPECT_EQ(ReadFileBytes(target), Bytes("the old target"));
                EXPECT_EQ(folder.Names(), (std::vector<std::string>{"target.bin"}));
            } else {
                EXPECT_TRUE(folder.Names().empty());
            }
            EXPECT_EQ(source->Tell(), 100u);
            // A call cancelled beforehand and a chunk size of 0 are both refused before the source
            // is read at all.
            if (c.cancelledBefore || c.chunkSize == 0) {
                EXPECT_TRUE(source->reads.empty());
            }
            if (c.cancelDuringCopy) {
                EXPECT_EQ(source->reads.size(), 3u);
            }
        }
    }
}

// A missing parent folder and a null source both fail, and neither creates anything.
TEST(LocalFileSystemTest, WriteFromStreamIntoAMissingFolderFails) {
    TempFolder folder;
    FsOwner fs;
    StreamPtr source = MemoryWith(Bytes("abc"));
    EXPECT_FALSE(fs->WriteFromStream(source.get(), (folder / "none/out.bin").c_str(), 16));
    EXPECT_FALSE(fs->WriteFromStream(nullptr, (folder / "out.bin").c_str(), 16));
    EXPECT_TRUE(folder.Names().empty());
}

TEST(LocalFileSystemTest, WriteLinesAndReadLines) {
    TempFolder folder;
    FsOwner fs;
    StrList list;
    list.Add("a");
    list.Add("b");
    const std::string path = folder / "lines.txt";

    struct WriteCase {
        unsigned flags;
        int lineEnd;
        std::string expected;
    };
    // Without kWriteLinesNoFinalEnd the end marker also follows the last line, and kLineEndNone
    // joins the lines with nothing between them. Each write replaces the file, so after the loop
    // it holds "ab".
    const WriteCase cases[] = {
        {kWriteLinesNoFinalEnd, kLineEndCRLF, "a\r\nb"},
        {0, kLineEndCRLF, "a\r\nb\r\n"},
        {0, kLineEndLF, "a\nb\n"},
        {kWriteLinesNoFinalEnd, kLineEndNone, "ab"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_TRUE(fs->WriteLines(path.c_str(), list, c.flags, c.lineEnd));
        EXPECT_EQ(ReadFileBytes(path), Bytes(c.expected));
    }

    // Appending adds to the existing text.
    EXPECT_TRUE(fs->WriteLines(path.c_str(), list, kWriteLinesAppend, kLineEndLF));
    // Appending adds "a\nb\n" to the "ab" left by the last row.
    EXPECT_EQ(ReadFileBytes(path), Bytes("aba\nb\n"));
    EXPECT_FALSE(fs->WriteLines((folder / "missing.txt").c_str(), list, kWriteLinesAppend, kLineEndLF));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"lines.txt"}));

    StrList back;
    // With kReadLinesFinalEmpty, the empty text after the final newline counts as a line, so three
    // lines come back and the count is returned.
    EXPECT_EQ(fs->ReadLines(path.c_str(), back, kReadLinesFinalEmpty), 3);
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(back.At(0), "aba");
    EXPECT_EQ(back.At(1), "b");
    EXPECT_EQ(back.At(2), "");
    // A missing file gives -1 and leaves the list as it was.
    EXPECT_EQ(fs->ReadLines((folder / "missing.txt").c_str(), back), -1);
    EXPECT_EQ(back.Count(), 3u);
}

// Each line is 36 bytes with its newline, 72000 in all, far over the 1000-byte budget. Both the
// replacing and the appending write therefore fail, and the old content and the folder listing
// stay unchanged.
TEST(LocalFileSystemTest, WriteLinesReplacesOnlyWhenWhollyWritten) {
    TempFolder folder;
    StrList list;
    for (int i = 0; i < 2000; ++i)
        list.Add("a line of text that takes some room");
    const std::string path = folder / "lines.txt";
    WriteFileBytes(path, Bytes("keep me"));
    FullDiskFileSystem full(1000);
    EXPECT_FALSE(full.WriteLines(path.c_str(), list, 0, kLineEndLF));
    EXPECT_EQ(ReadFileBytes(path), Bytes("keep me"));
    EXPECT_FALSE(full.WriteLines(path.c_str(), list, kWriteLinesAppend, kLineEndLF));
    EXPECT_EQ(ReadFileBytes(path), Bytes("keep me"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"lines.txt"}));
    // An empty list makes an empty file.
    LocalFileSystem local;
    // An empty list replaces the file with an empty one.
    EXPECT_TRUE(local.WriteLines(path.c_str(), StrList(), 0, kLineEndLF));
    EXPECT_TRUE(ReadFileBytes(path).empty());
}

// Lines go through a part file of the save's own: a file or a link that carries the part file's old name,
// "<target>.part", belongs to someone else and stays as it was; so does the link's target.
TEST(LocalFileSystemTest, WriteLinesUsesAPartFileOfItsOwn) {
    TempFolder folder;
    LocalFileSystem local;
    StrList list;
    list.Add("new");
    const std::string path = folder / "lines.txt";
    const std::string victim = folder / "victim.txt";
    WriteFileBytes(path, Bytes("old"));
    // A stale file and a link are planted under the "<target>.part" names before the saves.
    // Neither may be overwritten, and the link's target must not be written through.
    WriteFileBytes(path + ".part", Bytes("stale"));
    WriteFileBytes(victim, Bytes("victim"));
    std::filesystem::create_symlink(victim, folder / "linked.txt.part");

    EXPECT_TRUE(local.WriteLines(path.c_str(), list, 0, kLineEndLF));
    EXPECT_TRUE(local.WriteLines(path.c_str(), list, kWriteLinesAppend, kLineEndLF));
    EXPECT_TRUE(local.WriteLines((folder / "linked.txt").c_str(), list, 0, kLineEndLF));
    EXPECT_EQ(ReadFileBytes(path), Bytes("new\nnew\n"));
    EXPECT_EQ(ReadFileBytes(folder / "linked.txt"), Bytes("new\n"));
    EXPECT_EQ(ReadFileBytes(path + ".part"), Bytes("stale"));
    EXPECT_EQ(ReadFileBytes(victim), Bytes("victim"));
    // Both planted entries remain and no other name appears, so each save used a temporary file of
    // its own and removed it.
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"lines.txt", "lines.txt.part", "linked.txt", "linked.txt.part", "victim.txt"}));
    // An empty path fails.
    EXPECT_FALSE(local.WriteLines("", list, 0, kLineEndLF));
}

// Sets both access and modification time to a known local time plus 250 ms, then reads them back
// as calendar fields. tm_mon 2 is March and tm_year 106 is 2006, and FileTime.month is expected as
// 2, counted from 0 like tm_mon.
TEST(LocalFileSystemTest, GetFileTimes) {
    TempFolder folder;
    FsOwner fs;
    const std::string path = folder / "dated.txt";
    WriteFileBytes(path, Bytes("x"));
    // 5 March 2006, 14:07:09.250 local time.
    std::tm local{};
    local.tm_mday = 5;
    local.tm_mon = 2;
    local.tm_year = 106;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    // A value of -1 lets mktime decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 250000000}, {when, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    FileTime access, modification, creation;
    ASSERT_TRUE(fs->GetFileTimes(path.c_str(), &access, &modification, &creation));
    for (const FileTime& t : {access, modification}) {
        EXPECT_EQ(t.day, 5u);
        EXPECT_EQ(t.month, 2u);
        EXPECT_EQ(t.year, 2006u);
        EXPECT_EQ(t.hour, 14u);
        EXPECT_EQ(t.minute, 7u);
        EXPECT_EQ(t.second, 9u);
        EXPECT_EQ(t.millisecond, 250u);
    }
    // The creation time cannot be set here, so it is only checked to be no earlier than 2006.
    EXPECT_GE(creation.year, 2006u);
    // Null output pointers are accepted for times that are not wanted.
    EXPECT_TRUE(fs->GetFileTimes(path.c_str(), nullptr, &modification, nullptr));
    EXPECT_FALSE(fs->GetFileTimes((folder / "missing").c_str(), &access, &modification, &creation));
    // The base has no times.
    FullDiskFileSystem other(0);
    // FullDiskFileSystem overrides no GetFileTimes, so this call reaches the FileSystem default.
    EXPECT_FALSE(other.GetFileTimes(path.c_str(), &access, &modification, &creation));
}

}  // namespace

namespace {

// Replacing a file whose mode is owner read and write only must leave that same mode on the new
// file.
TEST(LocalFileSystemTest, ReplacingKeepsThePermissions) {
    TempFolder folder;
    LocalFileSystem fs;
    const std::string path = folder / "private.txt";
    WriteFileBytes(path, Bytes("secret"));
    namespace fsys = std::filesystem;
    fsys::permissions(path, fsys::perms::owner_read | fsys::perms::owner_write);
    StrList list;
    list.Add("new");
    ASSERT_TRUE(fs.WriteLines(path.c_str(), list, 0, kLineEndLF));
    EXPECT_EQ(ReadFileBytes(path), Bytes("new\n"));
    EXPECT_EQ(fsys::status(path).permissions(), fsys::perms::owner_read | fsys::perms::owner_write);
}

}  // namespace
