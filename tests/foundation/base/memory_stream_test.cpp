/*
 * Exercises the in-memory stream through its public calls: growth of its own block, capacity
 * rounding near the top of size_t, refusal of writes whose end would wrap, clamped seeks, short
 * reads at the end, truncation, and a stream laid over caller memory that moves to its own block
 * once a write runs past it. Each case starts from a fresh stream filled with a Pattern, then
 * compares Size, Tell, Capacity and the mapped bytes.
 */
#include "foundation/base/memory_stream.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "stream_test_support.h"

namespace {

using stream_test::Pattern;

// Capacity is checked only after both writes, so a case with a second write tests growth out of an
// already allocated block.
struct GrowthCase {
    std::size_t firstWrite;
    std::size_t secondWrite;  // 0: none
    std::size_t capacity;
};

TEST(MemoryStreamTest, GrowthDoublesFrom4096) {
    // For example, {5000, 3193} first grows to 8192, then reaches 8193 bytes, one past that block,
    // and doubles to 16384; {4096, 1} fills the minimum block exactly and needs one doubling for
    // the 4097th byte.
    const GrowthCase cases[] = {
        {1, 0, 4096},        {4096, 0, 4096},  {4097, 0, 8192},     {5000, 0, 8192},
        {5000, 3193, 16384}, {8193, 0, 16384}, {100000, 0, 131072}, {4096, 1, 8192},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstWrite << " then " << c.secondWrite);
        StreamPtr owner(NewMemoryStream());
        auto* stream = static_cast<MemoryStream*>(owner.get());
        // A new stream has no block until its first write.
        EXPECT_EQ(stream->Capacity(), 0u);
        EXPECT_EQ(stream->Map(), nullptr);
        const auto bytes = Pattern(c.firstWrite + c.secondWrite);
        ASSERT_EQ(stream->Write(bytes.data(), c.firstWrite), c.firstWrite);
        if (c.secondWrite) {
            ASSERT_EQ(stream->Write(bytes.data() + c.firstWrite, c.secondWrite), c.secondWrite);
        }
        EXPECT_EQ(stream->Capacity(), c.capacity);
        EXPECT_TRUE(stream->Owned());
        EXPECT_EQ(stream->Size(), bytes.size());
        EXPECT_EQ(stream->Tell(), bytes.size());
        EXPECT_EQ(std::memcmp(stream->Map(), bytes.data(), bytes.size()), 0);
    }
}

TEST(MemoryStreamTest, NextCapacityNeverWrapsOrLoops) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    // Zero gets the 4096 minimum; 4097 needs one doubling past it.
    EXPECT_EQ(MemoryStream::NextCapacity(0), 4096u);
    EXPECT_EQ(MemoryStream::NextCapacity(4097), 8192u);
    EXPECT_EQ(MemoryStream::NextCapacity(kMax / 2 + 1), kMax / 2 + 1);  // a power of two: reached by doubling
    EXPECT_EQ(MemoryStream::NextCapacity(kMax / 2 + 2), kMax / 2 + 2);  // the next doubling would wrap
    EXPECT_EQ(MemoryStream::NextCapacity(kMax), kMax);
}

TEST(MemoryStreamTest, WritePastTheAddressRangeIsRefused) {
    // A stream that claims almost the whole address range over a small real block: the end of a write
    // past it cannot be computed, so the write is refused before anything is touched.
    std::uint8_t block[16] = {};
    StreamPtr stream(NewMemoryStreamOn(block, std::numeric_limits<std::size_t>::max() - 4));
    stream->SeekToEnd();
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The position stays at max − 4, which shows the refusal left the stream untouched.
    EXPECT_EQ(stream->Write(bytes, sizeof bytes), 0u);
    EXPECT_EQ(stream->Tell(), std::numeric_limits<std::size_t>::max() - 4);
}

struct SeekCase {
    std::int64_t start;
    std::int64_t offset;
    int whence;
    std::uint64_t expected;
};

TEST(MemoryStreamTest, SeekClampsToContent) {
    // Results are clamped to 0..10. For example, {4, -6, kSeekCur} gives -2 and clamps to 0, and
    // {0, -3, kSeekEnd} gives 10 − 3 = 7; the int64 extremes show the sum is clamped rather than
    // wrapped.
    const SeekCase cases[] = {
        {0, -5, kSeekSet, 0},
        {0, 20, kSeekSet, 10},
        {0, 3, kSeekSet, 3},
        {4, 3, kSeekCur, 7},
        {4, -6, kSeekCur, 0},
        {4, 100, kSeekCur, 10},
        {0, -3, kSeekEnd, 7},
        {0, 5, kSeekEnd, 10},
        {5, std::numeric_limits<std::int64_t>::min(), kSeekCur, 0},
        {5, std::numeric_limits<std::int64_t>::max(), kSeekCur, 10},
        {5, 2, 7, 5},  // unknown whence: the position stays
    };
    const auto bytes = Pattern(10);
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.whence);
        StreamPtr stream(NewMemoryStream());
        ASSERT_EQ(stream->Write(bytes.data(), bytes.size()), 10u);
        stream->SeekTo(static_cast<std::uint64_t>(c.start));
        EXPECT_EQ(stream->Seek(c.offset, c.whence), c.expected);
        EXPECT_EQ(stream->Tell(), c.expected);
    }
}

TEST(MemoryStreamTest, ReadsStopAtTheEnd) {
    const auto bytes = Pattern(10);
    StreamPtr stream(NewMemoryStream());
    stream->Write(bytes.data(), bytes.size());
    stream->SeekTo(6);
    std::uint8_t out[8] = {};
    // From position 6 only 4 of the 10 bytes remain, so the read comes back short.
    EXPECT_EQ(stream->Read(out, 8), 4u);
    EXPECT_EQ(std::memcmp(out, bytes.data() + 6, 4), 0);
    EXPECT_EQ(stream->Read(out, 8), 0u);
    EXPECT_TRUE(stream->AtEnd());
    EXPECT_EQ(stream->ReadByte(), -1);
    stream->SeekTo(0);
    EXPECT_EQ(stream->ReadByte(), bytes[0]);
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + 1, 4);
    // After ReadByte the position is 1, so ReadU32 takes bytes 1..4 in the machine's byte order,
    // as the memcpy does.
    EXPECT_EQ(stream->ReadU32(), word);
}

TEST(MemoryStreamTest, TruncateCutsAtThePosition) {
    const auto bytes = Pattern(100);
    StreamPtr stream(NewMemoryStream());
    stream->Write(bytes.data(), bytes.size());
    stream->SeekTo(40);
    // Truncate drops everything from the position onward, so SeekToEnd then returns the new size.
    EXPECT_TRUE(stream->Truncate());
    EXPECT_EQ(stream->Size(), 40u);
    EXPECT_EQ(stream->SeekToEnd(), 40u);
}

TEST(MemoryStreamTest, OverCallerMemoryWritesInPlaceThenCopies) {
    std::vector<std::uint8_t> caller(8, 0xAA);
    auto* stream = NewMemoryStreamOn(caller.data(), caller.size());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetMode(), MemoryStream::kOverCallerMemory);
    EXPECT_EQ(stream->Size(), 8u);
    EXPECT_EQ(stream->Capacity(), 8u);
    EXPECT_FALSE(stream->Owned());
    EXPECT_EQ(stream->Map(), caller.data());

    const std::uint8_t inside[4] = {1, 2, 3, 4};
    stream->SeekTo(2);
    // Bytes 2..5 lie within the caller's 8, so they are written in place and the mapping still
    // points at the caller's memory.
    EXPECT_EQ(stream->Write(inside, 4), 4u);
    EXPECT_EQ(caller[2], 1);
    EXPECT_EQ(caller[5], 4);
    EXPECT_EQ(stream->Map(), caller.data());

    // Past the caller's size: the content moves to a block of the stream's own.
    const std::uint8_t past[4] = {5, 6, 7, 8};
    // Position 6 plus 4 ends at 10, past the caller's 8, so the content is copied into an owned
    // block of the 4096 minimum before the write.
    EXPECT_EQ(stream->Write(past, 4), 4u);
    EXPECT_EQ(stream->Size(), 10u);
    EXPECT_TRUE(stream->Owned());
    EXPECT_NE(stream->Map(), caller.data());
    EXPECT_EQ(stream->Capacity(), 4096u);
    EXPECT_EQ(caller[7], 0xAA);  // the caller's memory keeps its bytes past what was written in place
    const std::uint8_t expected[10] = {0xAA, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(stream->Map(), expected, 10), 0);
    Stream* plain = stream;
    // ReleaseStream takes the pointer by reference and sets it to null.
    ReleaseStream(plain);
    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(caller.size(), 8u);  // never freed by the stream (ASan would report it)
}

TEST(MemoryStreamTest, BufferedIsItselfAndNameIsEmpty) {
    StreamPtr stream(NewMemoryStream());
    EXPECT_EQ(stream->Buffered(), stream.get());
    EXPECT_TRUE(stream->GetName().IsEmpty());
    EXPECT_TRUE(GetStreamName(stream.get()).IsEmpty());
    EXPECT_TRUE(GetStreamName(nullptr).IsEmpty());
    Stream* none = nullptr;
    ReleaseStream(none);  // null ignored
}

}  // namespace
