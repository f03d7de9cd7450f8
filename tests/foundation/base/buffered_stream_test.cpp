#include "foundation/base/buffered_stream.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/base/memory_stream.h"
#include "stream_test_support.h"

namespace {

using stream_test::Pattern;
using stream_test::ProbeStream;

constexpr std::size_t kWindow = BufferedStream::kWindowCapacity;  // 131072
constexpr std::uint64_t kLookBackLimit = kWindow * 8 / 10;  // 104857

struct Fixture {
    // claimedSize: the size the inner stream reports when it is not the content's.
    explicit Fixture(std::size_t size, std::optional<std::uint64_t> claimedSize = {}) : content(Pattern(size)) {
        probe = ProbeStream::Make(content);
        probe->claimedSize = claimedSize;
        buffered.reset(NewBufferedStream(probe));
    }
    BufferedStream& B() { return *static_cast<BufferedStream*>(buffered.get()); }
    // Reads n bytes at p and checks them against the content; returns the count.
    std::size_t ReadAt(std::uint64_t p, std::size_t n) {
        std::vector<std::uint8_t> out(n);
        B().SeekTo(p);
        const std::size_t got = B().Read(out.data(), n);
        const std::size_t expected = p >= content.size() ? 0 : std::min<std::size_t>(n, content.size() - p);
        EXPECT_EQ(got, expected) << "at " << p << " for " << n;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got),
                               content.begin() + static_cast<std::ptrdiff_t>(p)))
            << "at " << p << " for " << n;
        EXPECT_EQ(B().Tell(), std::min<std::uint64_t>(p, content.size()) + got);  // seeks clamp to the end
        return got;
    }

    std::vector<std::uint8_t> content;
    ProbeStream* probe;
    StreamPtr buffered;
};

TEST(BufferedStreamTest, SizeAndBufferedOfItself) {
    Fixture f(1000);
    EXPECT_EQ(f.B().Size(), 1000u);
    EXPECT_EQ(f.B().Buffered(), &f.B());
    EXPECT_EQ(f.B().Inner(), f.probe);
    EXPECT_TRUE(f.B().GetName().IsEmpty());  // not the inner stream's name
}

TEST(BufferedStreamTest, BaseBufferedWrapsAStream) {
    Stream* probe = ProbeStream::Make(Pattern(10));
    StreamPtr buffered(probe->Buffered());
    ASSERT_NE(buffered.get(), probe);
    EXPECT_EQ(static_cast<BufferedStream*>(buffered.get())->Inner(), probe);
}

TEST(BufferedStreamTest, SmallReadFillsAWindow) {
    Fixture f(1000000);
    f.ReadAt(0, 1000);
    ASSERT_EQ(f.probe->reads.size(), 1u);
    EXPECT_EQ(f.probe->reads[0], kWindow);
    EXPECT_EQ(f.B().WindowStart(), 0u);
    EXPECT_EQ(f.B().WindowLength(), kWindow);
    // Further reads inside the window do not touch the inner stream.
    f.ReadAt(5000, 20000);
    f.ReadAt(100, 10);
    EXPECT_EQ(f.probe->reads.size(), 1u);
}

struct BypassCase {
    std::size_t n;
    bool bypass;
};

TEST(BufferedStreamTest, LargeReadsBypassTheWindow) {
    const BypassCase cases[] = {{100000, true}, {98305, true}, {98304, false}, {1000, false}};
    for (const BypassCase& c : cases) {
        SCOPED_TRACE(c.n);
        Fixture f(1000000);
        f.ReadAt(0, c.n);
        ASSERT_EQ(f.probe->reads.size(), 1u);
        EXPECT_EQ(f.probe->reads[0], c.bypass ? c.n : kWindow);
        EXPECT_EQ(f.B().WindowLength(), c.bypass ? 0u : kWindow);
    }
}

TEST(BufferedStreamTest, DirectionAndLookBackRules) {
    // Two refills before the previous window start: 0 -> -0.7 -> -0.91.
    const float first = BufferedStream::NextDirection(0.0f, 10, 20);
    EXPECT_FLOAT_EQ(first, -0.7f);
    const float second = BufferedStream::NextDirection(first, 5, 10);
    EXPECT_NEAR(second, -0.91f, 1e-6);
    EXPECT_EQ(BufferedStream::LookBack(second, kWindow, 1000000), static_cast<std::uint64_t>(0.91 * 104857));
    EXPECT_EQ(BufferedStream::LookBack(second, kWindow, 1000), 1000u);  // never before the start
    // Forward directions look back nothing; the limit is 80% of the capacity.
    EXPECT_EQ(BufferedStream::LookBack(0.7f, kWindow, 1000000), 0u);
    EXPECT_EQ(BufferedStream::LookBack(-1.0f, kWindow, 1000000), kLookBackLimit);
    EXPECT_FLOAT_EQ(BufferedStream::NextDirection(0.5f, 7, 7), 0.15f);
    EXPECT_FLOAT_EQ(BufferedStream::NextDirection(0.0f, 30, 7), 0.7f);
}

TEST(BufferedStreamTest, WindowFollowsTheReadingDirection) {
    Fixture f(2000000);
    f.ReadAt(1000000, 100);  // forwards from 0: the window starts at the position
    EXPECT_FLOAT_EQ(f.B().Direction(), 0.7f);
    EXPECT_EQ(f.B().WindowStart(), 1000000u);

    f.ReadAt(900000, 100);  // before the window: the direction turns and the window reaches back
    const float direction = BufferedStream::NextDirection(0.7f, 900000, 1000000);
    EXPECT_FLOAT_EQ(f.B().Direction(), direction);
    EXPECT_EQ(f.B().WindowStart(), 900000 - BufferedStream::LookBack(direction, kWindow, 900000));

    f.ReadAt(700000, 100);  // further back: the direction moves on towards -1
    EXPECT_LT(f.B().Direction(), direction);
    EXPECT_LE(f.B().WindowStart(), 700000u);
    EXPECT_GT(f.B().WindowStart() + f.B().WindowLength(), 700000u);
}

TEST(BufferedStreamTest, WindowIsMovedDownToFitTheEnd) {
    Fixture f(200000);
    f.ReadAt(190000, 100);
    EXPECT_EQ(f.B().WindowStart(), 200000 - kWindow);
    EXPECT_EQ(f.B().WindowLength(), kWindow);
}

TEST(BufferedStreamTest, BackwardScanReusesTheWindow) {
    Fixture f(4000000);
    // A reader stepping backwards 4 KB at a time over 1 MB.
    for (std::uint64_t p = 3000000; p > 2000000; p -= 4096)
        f.ReadAt(p, 4096);
    // Once the direction has turned, each refill serves about 100 KB of backward steps.
    EXPECT_LT(f.probe->reads.size(), 20u);
}

struct SpanCase {
    std::uint64_t first;  // first read (places the window)
    std::uint64_t position;  // second read
    std::size_t n;
};

TEST(BufferedStreamTest, ReadsAcrossWindowEdges) {
    const SpanCase cases[] = {
        {500000, 500000 + kWindow - 10, 100},  // the end of the window and beyond
        {500000, 499000, 2000},  // before the window and into it
        {500000, 499000, kWindow + 2000},  // before, through and past the window (bypass)
        {500000, 400000, 50000},  // wholly before
        {500000, 640000, 30000},  // wholly after
        {500000, 500000, kWindow},  // exactly the window
        {0, 999990, 100},  // cut at the end of the content
        {0, 1000000, 10},  // at the end
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.position << " + " << c.n);
        Fixture f(1000000);
        f.ReadAt(c.first, 100);
        f.ReadAt(c.position, c.n);
        f.ReadAt(c.first + 50, 100);
    }
}

TEST(BufferedStreamTest, RandomSeeksAndReadsMatchTheContent) {
    Fixture f(700000);
    std::mt19937 random(42);
    std::uniform_int_distribution<std::uint64_t> position(0, 720000);
    std::uniform_int_distribution<std::size_t> length(0, 140000);
    for (int i = 0; i < 400; ++i)
        f.ReadAt(position(random), i % 4 == 0 ? length(random) : length(random) / 40);
}

TEST(BufferedStreamTest, ShortInnerReadsReturnShortCounts) {
    Fixture f(50000, 80000);  // the inner stream claims more than it has
    EXPECT_EQ(f.B().Size(), 80000u);
    std::vector<std::uint8_t> out(1000);
    f.B().SeekTo(49500);
    EXPECT_EQ(f.B().Read(out.data(), 1000), 500u);
    EXPECT_EQ(std::memcmp(out.data(), f.content.data() + 49500, 500), 0);
    f.B().SeekTo(60000);
    EXPECT_EQ(f.B().Read(out.data(), 1000), 0u);
    f.B().SeekTo(10);
    EXPECT_EQ(f.B().Read(out.data(), 10), 10u);
}

TEST(BufferedStreamTest, WritesCutTheWindowAndGrowTheSize) {
    Fixture f(300000);
    f.ReadAt(1000, 100);  // window [1000, 1000 + 128 KB)
    EXPECT_EQ(f.B().WindowStart(), 1000u);
    const auto patch = Pattern(500, 7);
    f.B().SeekTo(20000);
    EXPECT_EQ(f.B().Write(patch.data(), patch.size()), patch.size());
    EXPECT_EQ(f.B().WindowLength(), 19000u);
    std::copy(patch.begin(), patch.end(), f.content.begin() + 20000);
    f.ReadAt(19800, 1000);  // reads the patch back through a refill
    // A write before the window empties it.
    f.ReadAt(100000, 10);
    const std::uint64_t start = f.B().WindowStart();
    f.B().SeekTo(start - 10);
    EXPECT_EQ(f.B().Write(patch.data(), 20), 20u);
    EXPECT_EQ(f.B().WindowLength(), 0u);
    std::copy_n(patch.begin(), 20, f.content.begin() + static_cast<std::ptrdiff_t>(start - 10));
    f.ReadAt(start - 100, 200);
    // Writing at the end grows the size.
    f.B().SeekToEnd();
    EXPECT_EQ(f.B().Write(patch.data(), patch.size()), patch.size());
    EXPECT_EQ(f.B().Size(), 300500u);
    f.content.insert(f.content.end(), patch.begin(), patch.end());
    f.ReadAt(299000, 2000);
}

TEST(BufferedStreamTest, ShortInnerWriteIsReported) {
    Fixture f(1000);
    f.probe->writeBudget = 10;
    const auto patch = Pattern(100, 3);
    f.B().SeekTo(0);
    EXPECT_EQ(f.B().Write(patch.data(), patch.size()), 10u);
    EXPECT_EQ(f.B().Tell(), 10u);
}

TEST(BufferedStreamTest, MapHandsOutTheWholeContent) {
    Fixture f(300000);
    f.ReadAt(250000, 100);
    const std::uint8_t* map = f.B().Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::memcmp(map, f.content.data(), f.content.size()), 0);
    EXPECT_FLOAT_EQ(f.B().Direction(), 1.0f);
    EXPECT_EQ(f.B().WindowLength(), 0u);
    EXPECT_EQ(f.B().Tell(), 250100u);  // the position stays
    EXPECT_EQ(f.B().Map(), map);  // a second Map with nothing written: the same block
}

TEST(BufferedStreamTest, MappedBytesStayUnchangedByLaterReadsAndWrites) {
    Fixture f(400000);
    const std::uint8_t* map = f.B().Map();
    ASSERT_NE(map, nullptr);
    const std::size_t readsAfterMap = f.probe->reads.size();
    // Reads anywhere, backwards and forwards, come out of the mapped content.
    for (std::uint64_t p : {390000u, 10u, 200000u, 131000u, 0u})
        f.ReadAt(p, 5000);
    EXPECT_EQ(f.probe->reads.size(), readsAfterMap);
    EXPECT_EQ(std::memcmp(map, f.content.data(), f.content.size()), 0);

    // A write changes the content but not the mapped bytes; reads see the new bytes.
    const auto original = f.content;
    const auto patch = Pattern(3000, 9);
    f.B().SeekTo(1000);
    ASSERT_EQ(f.B().Write(patch.data(), patch.size()), patch.size());
    std::copy(patch.begin(), patch.end(), f.content.begin() + 1000);
    for (std::uint64_t p : {0u, 350000u, 2000u, 100000u})
        f.ReadAt(p, 70000);
    EXPECT_EQ(std::memcmp(map, original.data(), original.size()), 0);

    // A new Map shows the new content; the first block is still valid and unchanged.
    const std::uint8_t* again = f.B().Map();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, map);
    EXPECT_EQ(std::memcmp(again, f.content.data(), f.content.size()), 0);
    EXPECT_EQ(std::memcmp(map, original.data(), original.size()), 0);
}

TEST(BufferedStreamTest, MapFailsWhenTheContentCannotBeReadWhole) {
    Fixture f(1000, 2000);
    EXPECT_EQ(f.B().Map(), nullptr);
    f.ReadAt(0, 500);  // still readable afterwards
}

TEST(BufferedStreamTest, MapOfAnEmptyStream) {
    Fixture f(0);
    EXPECT_NE(f.B().Map(), nullptr);
    EXPECT_EQ(f.B().Size(), 0u);
    std::uint8_t byte = 0;
    EXPECT_EQ(f.B().Read(&byte, 1), 0u);
}

TEST(BufferedStreamTest, StartsAtTheInnerPosition) {
    Stream* memory = NewMemoryStream();
    const auto bytes = Pattern(100);
    memory->Write(bytes.data(), bytes.size());
    memory->SeekTo(40);
    StreamPtr buffered(NewBufferedStream(memory));
    EXPECT_EQ(buffered->Tell(), 40u);
    EXPECT_EQ(buffered->ReadByte(), bytes[40]);
}

}  // namespace
