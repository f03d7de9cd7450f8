/*
 * Tests ScanLineCache, which holds a band of consecutive lines. It calls ReadLine only for lines
 * it does not already hold, and it lists them in order through GetRows. Moving the band by less
 * than its height rereads just the lines that entered it. Invalidate, a new shape or a failed
 * allocation makes the next fetch read every line. The shared interpolation source band is created
 * with the kernel methods, is gone once they are destroyed, and clamps rows and columns to the
 * source edges.
 */
#include "engine/scan_line_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/interpolation_source_cache.h"
#include "engine/kernel_methods.h"
#include "memory_row_io.h"

namespace {

// Fills each row with its line number and records which lines were read.
class CountingCache : public ScanLineCache {
public:
    std::vector<std::int64_t> reads;

    // The line number held by band row i.
    std::int64_t LineIn(std::int32_t i) const {
        // The line number sits in the first 8 bytes of the row, where ReadLine put it.
        std::int64_t line = 0;
        std::memcpy(&line, GetRows()[i], sizeof line);
        return line;
    }
    void ExpectBand(std::int64_t first, std::int32_t count) const {
        for (std::int32_t i = 0; i < count; ++i)
            EXPECT_EQ(LineIn(i), first + i) << "band row " << i;
    }

protected:
    void ReadLine(std::int64_t y, std::uint8_t* row) override {
        reads.push_back(y);
        // Writing the line number into the row lets ExpectBand check that GetRows still lists the
        // lines in order after the band has shifted and reused its rows.
        std::memcpy(row, &y, sizeof y);
    }
};

// Leaves room for the 8-byte line number.
constexpr std::size_t kLineBytes = 16;

TEST(ScanLineCacheTest, MovesReadOnlyTheLinesTheBandDidNotHold) {
    struct Step {
        std::int64_t first;
        std::vector<std::int64_t> read;
    };
    // A band of 4 lines moved about: the same line reads nothing, one down reads the new last line, one up
    // the new first line, a move by 4 or more reads all.
    const Step steps[] = {
        {10, {10, 11, 12, 13}},
        {10, {}},
        {11, {14}},
        {10, {10}},
        {8, {8, 9}},
        {12, {12, 13, 14, 15}},
        {8, {8, 9, 10, 11}},
        {-2, {-2, -1, 0, 1}},
    };
    CountingCache cache;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.first);
        cache.reads.clear();
        ASSERT_TRUE(cache.FetchLines(step.first, kLineBytes, 4));
        EXPECT_EQ(cache.reads, step.read);
        cache.ExpectBand(step.first, 4);
    }
}

TEST(ScanLineCacheTest, InvalidateOrAnotherShapeRereadsEveryLine) {
    CountingCache cache;
    ASSERT_TRUE(cache.FetchLines(5, kLineBytes, 4));
    const std::size_t firstBlock = cache.GetBufferSize();

    cache.Invalidate();
    cache.reads.clear();
    ASSERT_TRUE(cache.FetchLines(5, kLineBytes, 4));
    EXPECT_EQ(cache.reads, (std::vector<std::int64_t>{5, 6, 7, 8}));

    cache.reads.clear();
    ASSERT_TRUE(cache.FetchLines(5, kLineBytes, 2));  // fewer lines: the block is kept
    EXPECT_EQ(cache.reads, (std::vector<std::int64_t>{5, 6}));
    // The buffer size is unchanged, so the smaller band reused the block, yet it still read every
    // line again.
    EXPECT_EQ(cache.GetBufferSize(), firstBlock);

    cache.reads.clear();
    ASSERT_TRUE(cache.FetchLines(5, kLineBytes * 2, 6));  // larger: a larger block
    EXPECT_EQ(cache.reads, (std::vector<std::int64_t>{5, 6, 7, 8, 9, 10}));
    EXPECT_GT(cache.GetBufferSize(), firstBlock);
    cache.ExpectBand(5, 6);
}

TEST(ScanLineCacheTest, ABandBeyondMemoryFailsAndHoldsNothing) {
    CountingCache cache;
    ASSERT_TRUE(cache.FetchLines(0, kLineBytes, 4));
    // Four rows of half the address space cannot be allocated, so the fetch returns false.
    EXPECT_FALSE(cache.FetchLines(0, std::numeric_limits<std::size_t>::max() / 2, 4));
    cache.reads.clear();
    ASSERT_TRUE(cache.FetchLines(0, kLineBytes, 4));
    // All four lines are read again, so the failure also dropped the band that was held before.
    EXPECT_EQ(cache.reads, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST(ScanLineCacheTest, SharedSourceBandRepeatsTheEdgeRowsAndLivesWithTheMethods) {
    // No shared band exists before any kernel method is created, and after both methods are
    // destroyed it is gone again.
    EXPECT_EQ(KernelMethodBase::SourceCache::GetShared(), nullptr);
    {
        LanczosMethod lanczos;
        BellMethod bell;
        auto& band = *KernelMethodBase::SourceCache::GetShared();

        MemoryRowIO source(kPixelFormatGrey16, 3, 4);
        const std::uint16_t rows[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
        for (std::int32_t y = 0; y < 4; ++y)
            std::memcpy(source.Row(y), rows[y], sizeof rows[y]);
        // The band covers columns -1 to 3, five wide, of a 3-column source.
        ASSERT_TRUE(band.BeginRun(source, -1, 5, 1));
        ASSERT_TRUE(band.FetchLines(-2, band.GetRowBytes(), 4));
        const std::uint16_t expected[4][5] = {{1, 1, 2, 3, 3}, {1, 1, 2, 3, 3}, {1, 1, 2, 3, 3}, {4, 4, 5, 6, 6}};
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(std::memcmp(band.GetRows()[i], expected[i], sizeof expected[i]), 0) << "band row " << i;
        band.EndRun();
    }
    EXPECT_EQ(KernelMethodBase::SourceCache::GetShared(), nullptr);
}

}  // namespace
