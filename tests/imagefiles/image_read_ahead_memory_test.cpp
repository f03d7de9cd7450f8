// The read-ahead of a large image whose rows are given back as they are read, as a large reduction reads
// them: every row holds its pixels whatever memory the system refuses, and the process's mappings stay few
// however large the image.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_read_ahead.h"
#include "tests/imagefiles/test_image_formats.h"
#include "tests/support/foundation/address_space.h"

namespace {

// 46 MiB of rows, wide enough for each to span pages.
constexpr int kWidth = 2000;
constexpr int kHeight = 8000;
constexpr std::size_t kRowBytes = std::size_t{kWidth} * 3;
constexpr std::uint64_t kImageBytes = std::uint64_t{kRowBytes} * kHeight;
// Far longer than the decoding takes, even on a busy machine.
constexpr unsigned kSecondsToRead = 120;

std::uint8_t Sample(std::size_t y, std::size_t i) { return static_cast<std::uint8_t>(y * 7 + i * 13 + i / 251); }

// A raw 24-bit file of the image in a test stream.
std::shared_ptr<TestStreamState> RawFile() {
    std::vector<std::uint8_t> rows(kImageBytes);
    for (std::size_t y = 0; y < kHeight; ++y)
        for (std::size_t i = 0; i < kRowBytes; ++i)
            rows[y * kRowBytes + i] = Sample(y, i);
    ImageHeader header;
    header.Set(kWidth, kHeight, kPixelFormatRGB24, 72, 72);
    auto state = std::make_shared<TestStreamState>();
    state->bytes = MakeRawFile(ProgramFormatSpecs()[0].magic, header, rows);
    return state;
}

bool RowHoldsItsPixels(const ImageReadAhead& load, int y) {
    const std::uint8_t* row = load.Row(y);
    for (std::size_t i = 0; i < kRowBytes; ++i)
        if (row[i] != Sample(static_cast<std::size_t>(y), i))
            return false;
    return true;
}

// Reads the rows in order, each given back about a hundred rows after it was read, and calls `sometimes`
// every 64 rows. True when every row held the file's pixels, and still held them when read again just before
// it was given back, and the whole file was decoded.
bool ReadGivingRowsBack(ImageReadAhead& load, const std::function<void()>& sometimes) {
    constexpr int kRowsKept = 100;
    for (int y = 0; y < kHeight; ++y) {
        if (!load.WaitForRow(y, {}) || !RowHoldsItsPixels(load, y) ||
            (y >= kRowsKept && !RowHoldsItsPixels(load, y - kRowsKept)))
            return false;
        if (y % 64 == 0) {
            load.ReleaseRowsBefore(y - kRowsKept);
            if (sometimes)
                sometimes();
        }
    }
    return load.RowsReleased() && load.Finish();
}

std::size_t MappingCount() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    std::size_t lines = 0;
    if (maps) {
        for (int c; (c = std::fgetc(maps)) != EOF;)
            lines += c == '\n';
        std::fclose(maps);
    }
    return lines;
}

// Exits 0 when every row read right and 1 when one did not; a row decoded where no memory is ends it with a
// signal, and so does a decoding that never ends. Only `headroom` bytes of address space are left beside the
// file and the image.
[[noreturn]] void ReadUnderLimit(std::uint64_t headroom) {
    alarm(kSecondsToRead);
    const std::shared_ptr<TestStreamState> file = RawFile();
    const rlimit limit{AddressSpaceInUse() + kImageBytes + headroom, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    std::unique_ptr<ImageReadAhead> load = ImageReadAhead::Start(TestStream::OpenOwned(file), kPixelFormatRGB24, {});
    std::_Exit(load && ReadGivingRowsBack(*load, {}) ? 0 : 1);
}

class ImageReadAheadMemoryTest : public testing::Test {
protected:
    void SetUp() override { RegisterProgramTestFormats(); }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }
};

TEST_F(ImageReadAheadMemoryTest, EveryRowReadsRightWhateverMemoryTheSystemRefuses) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve address space beyond any limit set here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Beside the image: no room for the decoding thread's stack, room for it but not for the rows reused in
    // place, and room for both but little more.
    for (const std::uint64_t headroom : {std::uint64_t{1} << 20, std::uint64_t{12} << 20, std::uint64_t{48} << 20})
        EXPECT_EXIT(ReadUnderLimit(headroom), testing::ExitedWithCode(0), "") << headroom;
}

TEST_F(ImageReadAheadMemoryTest, TheMappingsStayFewWhileALargeImageIsDecoded) {
    std::unique_ptr<ImageReadAhead> load =
        ImageReadAhead::Start(TestStream::OpenOwned(RawFile()), kPixelFormatRGB24, {});
    ASSERT_TRUE(load);
    const std::size_t before = MappingCount();
    std::size_t most = before;
    EXPECT_TRUE(ReadGivingRowsBack(*load, [&] { most = std::max(most, MappingCount()); }));
    EXPECT_LE(most, before + 8);
}

}  // namespace
