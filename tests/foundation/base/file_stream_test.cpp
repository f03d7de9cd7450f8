/*
 * Tests the file stream returned by OpenFileStream against real files in a TempFolder. The tests
 * cover which opens give null, and how writes, reads, seeks, mapping and a Buffered wrapper
 * behave. They also check that an observer set with SetMacTypeObserver sees a created file's codes
 * only when the stream is released. Files are laid down and read back with the stream_test
 * helpers, and most writers are closed in an inner scope before their bytes are checked on disk.
 * The observer writes into one global record, which the Mac-code test clears first and restores
 * afterwards.
 */
#include "foundation/base/file_stream.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/base/buffered_stream.h"
#include "foundation/base/mac_file_type.h"
#include "stream_test_support.h"

namespace {

using stream_test::Pattern;
using stream_test::ReadFileBytes;
using stream_test::TempFolder;
using stream_test::WriteFileBytes;

// Each of these opens must fail with null rather than return a stream. The cases are a missing
// file in either read mode, a create inside a missing folder, a null or empty path, a mode value
// outside the known ones, and a folder where a file is wanted. The final check shows the rejected
// open of the present file did not remove it.
TEST(FileStreamTest, OpeningFailuresGiveNull) {
    TempFolder folder;
    EXPECT_EQ(OpenFileStream((folder / "missing").c_str(), kOpenRead), nullptr);
    EXPECT_EQ(OpenFileStream((folder / "missing").c_str(), kOpenReadWrite), nullptr);
    EXPECT_EQ(OpenFileStream((folder / "no/such/folder").c_str(), kOpenCreate), nullptr);
    EXPECT_EQ(OpenFileStream(nullptr, kOpenRead), nullptr);
    EXPECT_EQ(OpenFileStream("", kOpenCreate), nullptr);
    WriteFileBytes(folder / "present", Pattern(4));
    EXPECT_EQ(OpenFileStream((folder / "present").c_str(), 3), nullptr);  // unknown mode
    EXPECT_EQ(OpenFileStream(folder.Path().string().c_str(), kOpenRead), nullptr);  // a folder
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "present"));
}

// Writes 10000 bytes and then reads them back. Tell and Size follow the writes, and Truncate
// answers false on this stream. A read asked for 20000 bytes returns only the 10000 that exist and
// leaves the stream at its end.
TEST(FileStreamTest, CreateWriteAndReadBack) {
    TempFolder folder;
    const std::string path = folder / "data.bin";
    const auto bytes = Pattern(10000);
    {
        StreamPtr out(OpenFileStream(path.c_str(), kOpenCreate));
        ASSERT_NE(out, nullptr);
        // A created stream carries its path as its name, both directly and through GetStreamName,
        // while the stream opened for reading below has an empty name.
        EXPECT_EQ(out->GetName(), path.c_str());
        EXPECT_EQ(GetStreamName(out.get()), path.c_str());
        EXPECT_EQ(out->Write(bytes.data(), bytes.size()), bytes.size());
        EXPECT_EQ(out->Tell(), bytes.size());
        EXPECT_EQ(out->Size(), bytes.size());
        EXPECT_FALSE(out->Truncate());
        EXPECT_TRUE(out->Flush());
    }
    // The writer went out of scope just above, so this compares what actually reached the file.
    EXPECT_EQ(ReadFileBytes(path), bytes);

    StreamPtr in(OpenFileStream(path.c_str(), kOpenRead));
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->GetName().IsEmpty());
    EXPECT_EQ(in->Size(), bytes.size());
    EXPECT_EQ(in->Tell(), 0u);
    std::vector<std::uint8_t> back(20000);
    EXPECT_EQ(in->Read(back.data(), back.size()), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin()));
    EXPECT_TRUE(in->AtEnd());
    EXPECT_EQ(in->Write(bytes.data(), 10), 0u);  // opened for reading only
}

// One row of SeekOnTheFile: the position set first, the offset and whence passed to Seek, and the
// position Seek must return and Tell must then report.
struct FileSeekCase {
    std::uint64_t start;
    std::int64_t offset;
    int whence;
    std::uint64_t expected;
};

// On a 100-byte file, start 40 with offset -10 from kSeekCur gives 30, and offset -1 from kSeekEnd
// gives 99. A target before the start (50 - 60), a negative kSeekSet offset and the unknown whence
// 9 all leave the position at 50.
TEST(FileStreamTest, SeekOnTheFile) {
    TempFolder folder;
    const std::string path = folder / "seek.bin";
    WriteFileBytes(path, Pattern(100));
    const FileSeekCase cases[] = {
        {0, 40, kSeekSet, 40},  {40, -10, kSeekCur, 30}, {40, 5, kSeekCur, 45},
        {0, -1, kSeekEnd, 99},  {0, 0, kSeekEnd, 100},   {50, -60, kSeekCur, 50},  // before the start: stays
        {50, -5, kSeekSet, 50}, {50, 1, 9, 50},
    };
    for (const FileSeekCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.whence);
        // A fresh stream per row keeps one row's position from carrying into the next.
        StreamPtr in(OpenFileStream(path.c_str(), kOpenRead));
        ASSERT_NE(in, nullptr);
        in->SeekTo(c.start);
        EXPECT_EQ(in->Seek(c.offset, c.whence), c.expected);
        EXPECT_EQ(in->Tell(), c.expected);
    }
}

TEST(FileStreamTest, PositionsBeyondFourGigabytes) {
    TempFolder folder;
    const std::string path = folder / "sparse.bin";
    // far is 5 << 30 = 5368709120 plus 17, beyond what 32 bits can hold, so sizes and positions
    // must be 64-bit through the plain and the buffered stream.
    const std::uint64_t far = (std::uint64_t{5} << 30) + 17;
    {
        StreamPtr out(OpenFileStream(path.c_str(), kOpenCreate));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->SeekTo(far), far);
        const std::uint8_t byte = 0x5A;
        // A file system that cannot hold the write ends the test as skipped rather than failed.
        if (out->Write(&byte, 1) != 1)
            GTEST_SKIP() << "the temporary folder does not take a sparse file of 5 GB";
        EXPECT_EQ(out->Tell(), far + 1);
    }
    StreamPtr in(OpenFileStream(path.c_str(), kOpenRead));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->Size(), far + 1);
    // The freshly opened stream sits at 0, so a relative seek by far lands on the one written
    // byte.
    EXPECT_EQ(in->SeekBy(static_cast<std::int64_t>(far)), far);
    EXPECT_EQ(in->ReadByte(), 0x5A);
    // Through a buffered stream as well.
    StreamPtr buffered(in.release()->Buffered());
    EXPECT_EQ(buffered->Size(), far + 1);
    // The 11 bytes from far - 10 span the unwritten gap and the written byte: the first comes back
    // as 0 and the last as 0x5A.
    buffered->SeekTo(far - 10);
    std::uint8_t tail[11] = {};
    EXPECT_EQ(buffered->Read(tail, 11), 11u);
    EXPECT_EQ(tail[10], 0x5A);
    EXPECT_EQ(tail[0], 0);
}

// Opening an existing 50-byte file for reading and writing must keep its content. A 3-byte patch
// at offset 10 reads back through the same stream, and on disk only bytes 10 to 12 differ from the
// pattern.
TEST(FileStreamTest, ReadWriteModeKeepsTheContent) {
    TempFolder folder;
    const std::string path = folder / "rw.bin";
    WriteFileBytes(path, Pattern(50));
    {
        StreamPtr rw(OpenFileStream(path.c_str(), kOpenReadWrite));
        ASSERT_NE(rw, nullptr);
        EXPECT_EQ(rw->Size(), 50u);
        rw->SeekTo(10);
        const std::uint8_t patch[3] = {1, 2, 3};
        EXPECT_EQ(rw->Write(patch, 3), 3u);
        rw->SeekTo(10);
        EXPECT_EQ(rw->ReadByte(), 1);
    }
    auto expected = Pattern(50);
    expected[10] = 1;
    expected[11] = 2;
    expected[12] = 3;
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// Map gives the whole 70000 bytes, hands back the same pointer on a second call and leaves the
// position at 0. An empty file and a stream opened only for writing give null instead.
TEST(FileStreamTest, MapTheWholeFile) {
    TempFolder folder;
    const std::string path = folder / "map.bin";
    const auto bytes = Pattern(70000);
    WriteFileBytes(path, bytes);
    StreamPtr in(OpenFileStream(path.c_str(), kOpenRead));
    ASSERT_NE(in, nullptr);
    const std::uint8_t* map = in->Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::memcmp(map, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(in->Map(), map);  // mapped once
    EXPECT_EQ(in->Tell(), 0u);

    WriteFileBytes(folder / "empty.bin", {});
    StreamPtr empty(OpenFileStream((folder / "empty.bin").c_str(), kOpenRead));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Map(), nullptr);

    StreamPtr writeOnly(OpenFileStream((folder / "w.bin").c_str(), kOpenCreate));
    ASSERT_NE(writeOnly, nullptr);
    writeOnly->Write(bytes.data(), 10);
    EXPECT_EQ(writeOnly->Map(), nullptr);  // a file opened for writing only cannot be mapped for reading
}

TEST(FileStreamTest, FullDiskIsAFailure) {
    // /dev/full accepts opens but refuses every write for lack of space, so the short write and
    // the failing Flush model a full disk.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    StreamPtr out(OpenFileStream("/dev/full", kOpenReadWrite));
    ASSERT_NE(out, nullptr);
    const auto bytes = Pattern(100);
    EXPECT_LT(out->Write(bytes.data(), bytes.size()), bytes.size());
    EXPECT_FALSE(out->Flush());
}

// What Record saw on its last call, plus how many calls it has had.
struct Recorded {
    std::string path;
    std::uint32_t type = 0;
    std::uint32_t creator = 0;
    int calls = 0;
};
// Shared by Record and the Mac-code test; the test resets it before installing Record.
Recorded g_recorded;

// Observer passed to SetMacTypeObserver: it stores the path (empty for null) and both codes, and
// counts each call.
void Record(const char* path, std::uint32_t type, std::uint32_t creator) {
    g_recorded.path = path ? path : "";
    g_recorded.type = type;
    g_recorded.creator = creator;
    ++g_recorded.calls;
}

// OpenFileStream takes the creator before the type, while the observer receives the type before
// the creator. In the checks below, 8BIM goes in third and comes back as creator; TIFF goes in
// fourth and comes back as type.
TEST(FileStreamTest, CreatedFileGetsItsMacCodesOnRelease) {
    EXPECT_EQ(MacCode("8BIM"), 0x3842494Du);
    EXPECT_EQ(MacCode("TIFF"), 0x54494646u);
    TempFolder folder;
    const std::string path = folder / "out.tif";
    g_recorded = {};
    // SetMacTypeObserver returns the observer it replaced, kept here so it can be put back at the
    // end.
    const MacTypeObserver previous = SetMacTypeObserver(&Record);
    Stream* out = OpenFileStream(path.c_str(), kOpenCreate, MacCode("8BIM"), MacCode("TIFF"));
    ASSERT_NE(out, nullptr);
    out->Write("x", 1);
    EXPECT_EQ(g_recorded.calls, 0);  // not before the release
    // ReleaseStream also clears the caller's pointer, as the next check shows, and only at this
    // point does the observer get its single call.
    ReleaseStream(out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_recorded.calls, 1);
    EXPECT_EQ(g_recorded.path, path);
    EXPECT_EQ(g_recorded.type, MacCode("TIFF"));
    EXPECT_EQ(g_recorded.creator, MacCode("8BIM"));
    EXPECT_EQ(ReadFileBytes(path), stream_test::Bytes("x"));

    // Files opened for reading, or for reading and writing, get none.
    for (int mode : {kOpenRead, kOpenReadWrite}) {
        Stream* in = OpenFileStream(path.c_str(), mode, MacCode("8BIM"), MacCode("TIFF"));
        ASSERT_NE(in, nullptr);
        ReleaseStream(in);
    }
    EXPECT_EQ(g_recorded.calls, 1);
    // Restoring the previous observer also proves the swap hands back the one that was active,
    // which is Record.
    EXPECT_EQ(SetMacTypeObserver(previous), &Record);
    EXPECT_TRUE(SetMacTypeAndCreator(path.c_str(), 1, 2));  // nothing to record on Linux: success
}

// A FIFO would block both the open and the first read; it is refused at once, without a writer.
TEST(FileStreamTest, InputsOtherThanRegularFilesAreRefusedWithoutBlocking) {
    TempFolder folder;
    const std::string fifo = folder / "pipe.png";
    // mkfifo makes a named pipe with no writer. The open returning at all, and with null, shows it
    // did not wait for a writer to appear.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OpenFileStream(fifo.c_str(), kOpenRead), nullptr);
    EXPECT_EQ(OpenFileStream(folder.Path().c_str(), kOpenRead), nullptr);
    WriteFileBytes(folder / "real.png", Pattern(8));
    // A link to a regular file still opens and yields all 8 bytes, so links are judged by what
    // they reach.
    std::filesystem::create_symlink(folder / "real.png", folder / "link.png");
    StreamPtr linked(OpenFileStream((folder / "link.png").c_str(), kOpenRead));
    ASSERT_NE(linked, nullptr);
    std::vector<std::uint8_t> bytes(8);
    EXPECT_EQ(linked->Read(bytes.data(), bytes.size()), 8u);  // reads block again: the whole request arrives
    EXPECT_EQ(bytes, Pattern(8));
}

}  // namespace
