// The text-line helpers of Stream: ReadLine, ReadZString, ReadLines, WriteLine, WriteLines.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/base/memory_stream.h"
#include "foundation/base/str_list.h"
#include "foundation/base/stream.h"
#include "stream_test_support.h"

namespace {

using stream_test::Bytes;
using stream_test::ProbeStream;

// Builds a memory stream holding the given bytes and rewinds it. Empty input skips the Write, so
// the stream starts fresh.
StreamPtr MemoryWith(std::string_view bytes) {
    StreamPtr stream(NewMemoryStream());
    if (!bytes.empty())
        stream->Write(bytes.data(), bytes.size());
    // Writing leaves the position at the end. Without this rewind, the first read would already
    // find the end of the stream.
    stream->SeekTo(0);
    return stream;
}

// Reads until ReadLine or ReadZString returns false and collects each result. zStrings picks NUL
// as the only terminator.
std::vector<std::string> AllLines(Stream& stream, bool zStrings = false) {
    std::vector<std::string> lines;
    Str line;
    while (zStrings ? stream.ReadZString(line) : stream.ReadLine(line))
        lines.emplace_back(line.View());
    return lines;
}

// Copies the whole mapped content, whatever the current position is. A null mapping gives an empty
// string instead of building a string from null.
std::string Contents(Stream& stream) {
    const auto* bytes = stream.Map();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), stream.Size()) : std::string();
}

struct LineCase {
    std::string input;
    std::vector<std::string> lines;
};

// CR, LF, CRLF and LFCR each end one line, so "a\r\nb\n\rc" gives three lines. NUL also ends a
// line. A trailing terminator adds no empty line, and unterminated text still counts as a line.
TEST(StreamTextTest, ReadLineTerminators) {
    using namespace std::string_literals;
    const LineCase cases[] = {
        {"a\r\nb\n\rc", {"a", "b", "c"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\0b"s, {"a", "b"}},
        {"a\0\nb"s, {"a", "", "b"}},  // a NUL consumes no pair
        {"x\n", {"x"}},
        {"\n", {""}},
        {"", {}},
        {"no end", {"no end"}},
        {"a\r", {"a"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        StreamPtr stream = MemoryWith(c.input);
        EXPECT_EQ(AllLines(*stream), c.lines);
        // After the last line has been read, including one ended by a lone trailing CR, nothing
        // should be left unread.
        EXPECT_TRUE(stream->AtEnd());
    }
}

// "first\r\n" is 7 bytes, so Tell is 7 after the first line, and 7 + 7 = 14 after "second\n". The
// failing third read leaves line empty.
TEST(StreamTextTest, ReadLineLeavesTheStreamAfterTheTerminator) {
    StreamPtr stream = MemoryWith("first\r\nsecond\n");
    Str line;
    ASSERT_TRUE(stream->ReadLine(line));
    EXPECT_EQ(line, "first");
    EXPECT_EQ(stream->Tell(), 7u);
    ASSERT_TRUE(stream->ReadLine(line));
    EXPECT_EQ(line, "second");
    EXPECT_EQ(stream->Tell(), 14u);
    EXPECT_FALSE(stream->ReadLine(line));
    EXPECT_TRUE(line.IsEmpty());
}

// 511 'q' bytes put the CR at index 511, the last byte of the first 512-byte request.
TEST(StreamTextTest, PairSplitAcrossSteps) {
    // The CR is the last byte of the first 512-byte step; its LF is the first of the next.
    std::string text(511, 'q');
    text += "\r\nnext";
    StreamPtr stream = MemoryWith(text);
    EXPECT_EQ(AllLines(*stream), (std::vector<std::string>{std::string(511, 'q'), "next"}));
    // And a lone CR there: the peeked byte is given back.
    std::string lone(511, 'q');
    lone += "\rz";
    StreamPtr other = MemoryWith(lone);
    EXPECT_EQ(AllLines(*other), (std::vector<std::string>{std::string(511, 'q'), "z"}));
}

// A 1000-byte line takes two 512-byte requests. The short second one (488 bytes) ends the line
// without a third request, and the position stops at exactly 1000.
TEST(StreamTextTest, LongLineIsReadInSteps) {
    ProbeStream* probe = ProbeStream::Make(std::vector<std::uint8_t>(1000, 'w'));
    StreamPtr owner(probe);
    Str line;
    ASSERT_TRUE(probe->ReadLine(line));
    EXPECT_EQ(line.Length(), 1000);
    EXPECT_EQ(probe->reads, (std::vector<std::size_t>{512, 512}));  // the second step delivers 488
    EXPECT_EQ(probe->Tell(), 1000u);
}

// Only NUL ends a string here, so CRLF stays inside "a\r\nb". The two adjacent NULs give an empty
// string, and the unterminated "d" is still returned.
TEST(StreamTextTest, ReadZStringIgnoresLineEnds) {
    using namespace std::string_literals;
    StreamPtr stream = MemoryWith("a\r\nb\0c\0\0d"s);
    EXPECT_EQ(AllLines(*stream, true), (std::vector<std::string>{"a\r\nb", "c", "", "d"}));
}

struct ReadLinesCase {
    std::string input;
    int maximum;
    unsigned flags;
    std::vector<std::string> lines;
};

// Each case reads into a list that already has one entry. maximum -1 means no limit and 0 reads
// nothing. kReadLinesFinalEmpty adds "" only after a trailing terminator, never for empty or
// unterminated input.
TEST(StreamTextTest, ReadLinesTable) {
    using namespace std::string_literals;
    const ReadLinesCase cases[] = {
        {"x\n", -1, kReadLinesFinalEmpty, {"x", ""}},
        {"x", -1, kReadLinesFinalEmpty, {"x"}},
        {"x\n", -1, 0, {"x"}},
        {"", -1, kReadLinesFinalEmpty, {}},
        {"a\nb\nc\n", 2, 0, {"a", "b"}},
        {"a\nb\n", 2, kReadLinesFinalEmpty, {"a", "b"}},  // the maximum holds for the extra entry too
        {"a\nb\n", 0, 0, {}},
        {"a\0b\0"s, -1, kReadLinesZStrings | kReadLinesFinalEmpty, {"a", "b", ""}},
        {"a\nb\0"s, -1, kReadLinesZStrings, {"a\nb"}},
    };
    for (const ReadLinesCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        StreamPtr stream = MemoryWith(c.input);
        StrList list;
        // The preset entry shows that ReadLines appends rather than clearing, and that its return
        // value counts only the entries it added.
        list.Add("existing");
        const int count = Stream::ReadLines(*stream, list, c.maximum, c.flags);
        EXPECT_EQ(count, static_cast<int>(c.lines.size()));
        ASSERT_EQ(list.Count(), c.lines.size() + 1);
        EXPECT_EQ(list.At(0), "existing");
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(std::string(list.At(static_cast<std::uint32_t>(i + 1)).View()), c.lines[i]);
    }
}

struct WriteLineCase {
    int lineEnd;
    std::string expected;
};

// WriteLine returns the bytes it wrote. Unknown line-end codes such as 5 and -1 write the text
// with no terminator.
TEST(StreamTextTest, WriteLineEnds) {
    using namespace std::string_literals;
    const WriteLineCase cases[] = {
        {kLineEndNone, "text"}, {kLineEndNul, "text\0"s},   {kLineEndCR, "text\r"},
        {kLineEndLF, "text\n"}, {kLineEndCRLF, "text\r\n"}, {5, "text"},
        {-1, "text"},
    };
    for (const WriteLineCase& c : cases) {
        SCOPED_TRACE(c.lineEnd);
        StreamPtr stream(NewMemoryStream());
        EXPECT_EQ(Stream::WriteLine(*stream, "text", c.lineEnd), c.expected.size());
        EXPECT_EQ(Contents(*stream), c.expected);
    }
    StreamPtr empty(NewMemoryStream());
    // Null text still writes the terminator, so one byte for LF.
    EXPECT_EQ(Stream::WriteLine(*empty, nullptr, kLineEndLF), 1u);
}

struct WriteLinesCase {
    int first;
    int count;
    bool endAfterLast;
    std::string expected;
};

// count -1 writes through the end, and a count past the end is cut at the last entry. first equal
// to the list's size writes nothing yet still succeeds. endAfterLast adds the terminator after the
// final entry.
TEST(StreamTextTest, WriteLinesTable) {
    StrList list;
    for (const char* s : {"a", "b", "c"})
        list.Add(s);
    const WriteLinesCase cases[] = {
        {0, -1, true, "a\nb\nc\n"}, {0, -1, false, "a\nb\nc"}, {1, 1, false, "b"}, {1, 5, true, "b\nc\n"},
        {0, 2, false, "a\nb"},      {3, -1, true, ""},         {0, 0, true, ""},
    };
    for (const WriteLinesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.count << " " << c.endAfterLast);
        StreamPtr stream(NewMemoryStream());
        EXPECT_TRUE(Stream::WriteLines(*stream, list, c.first, c.count, kLineEndLF, c.endAfterLast));
        EXPECT_EQ(Contents(*stream), c.expected);
    }
}

TEST(StreamTextTest, WriteLinesReportsShortWrites) {
    StrList list;
    list.Add("abc");
    list.Add("def");
    ProbeStream* probe = ProbeStream::Make({});
    StreamPtr owner(probe);
    // The budget of 5 takes "abc\r\n" exactly. The "def" write then gets 0 bytes, so WriteLines
    // reports failure and only the first line lands.
    probe->writeBudget = 5;  // "abc\r\n" fits, "def" does not
    EXPECT_FALSE(Stream::WriteLines(*probe, list, 0, -1, kLineEndCRLF, true));
    EXPECT_EQ(probe->content, Bytes("abc\r\n"));
}

// The empty second entry survives each terminator style. Without a final terminator and with flags
// 0, exactly four lines come back.
TEST(StreamTextTest, LinesRoundTrip) {
    StrList list;
    for (const char* s : {"one", "", "three", "four"})
        list.Add(s);
    for (int lineEnd : {kLineEndCR, kLineEndLF, kLineEndCRLF}) {
        SCOPED_TRACE(lineEnd);
        StreamPtr stream(NewMemoryStream());
        ASSERT_TRUE(Stream::WriteLines(*stream, list, 0, -1, lineEnd, false));
        stream->SeekTo(0);
        StrList back;
        EXPECT_EQ(Stream::ReadLines(*stream, back, -1, 0), 4);
        ASSERT_EQ(back.Count(), 4u);
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(back.At(i), list.At(i));
    }
}

}  // namespace
