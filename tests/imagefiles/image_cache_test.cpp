/*
 * Exercises ImageCache: entries found by exact path, the file's modification time and the
 * requested pixel type; byte accounting; oldest-first eviction within a budget; failed entries;
 * images larger than the budget; and two threads sharing one cache. Each test gets its own cache
 * and a temporary folder of real files, because entries go stale when a file's time changes; Touch
 * changes that time. Only the first test looks at the global cache, and only at its budget.
 */
#include "imagefiles/image_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/imagefiles/temp_folder.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// A 24-bit image of width x height with unpadded rows: width * 3 * height bytes.
ImageHandle MakeImage(int width, int height) {
    // Passing width * 3 as the row bytes leaves rows unpadded, so a 10 x 7 image counts 10 * 3 * 7
    // = 210 bytes.
    return ImageHandle(Raster::New(width, height, kPixelFormatRGB24, width * 3));
}

// 2048 x 1024 x 3 bytes.
ImageHandle SixMiBImage() { return MakeImage(2048, 1024); }

class ImageCacheTest : public ::testing::Test {
protected:
    // Stops early if the temporary folder could not be made, since every file below lives in it.
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }

    // A new file in the test's folder.
    wxString MakeFile(const char* name) const {
        const std::filesystem::path path = m_folder.Path() / name;
        // The name is written as the file's contents, so the file exists and has a modification
        // time to check.
        std::ofstream(path) << name;
        return wxString::FromUTF8(path.string());
    }

    static void Touch(const wxString& path) {
        const std::filesystem::path file(path.utf8_string());
        // Moves only the file's time forward, leaving the contents alone; that is enough for the
        // cache to treat its entries as stale.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    }

    TempFolder m_folder;
    ImageCache m_cache;
};

}  // namespace

TEST(ImageCacheBytes, AreHeightTimesRowBytesAndZeroWithoutAnImage) {
    EXPECT_EQ(ImageCache::ImageBytes(MakeImage(10, 7)), 210u);
    EXPECT_EQ(ImageCache::ImageBytes(ImageHandle()), 0u);
    // The global cache's default budget is 16 MiB (16 * 1048576).
    EXPECT_EQ(GetImageCache().GetBudget(), 16777216u);
}

TEST_F(ImageCacheTest, FindsAnEntryByExactPathTimeAndRequestedType) {
    const wxString path = MakeFile("a.gif");
    const ImageHandle asStored = MakeImage(4, 4);
    const ImageHandle asArgb = MakeImage(4, 4);
    // A second entry for the same path under another pixel type is added alongside the first, not
    // in its place.
    m_cache.Add(path, kPixelFormatNone, asStored, {});
    m_cache.Add(path, kPixelFormatRGB32, asArgb, {});
    EXPECT_EQ(m_cache.GetEntryCount(), 2u);

    const auto found = m_cache.Find(path, kPixelFormatRGB32);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->image.SharesWith(asArgb));
    EXPECT_FALSE(found->failed);
    EXPECT_TRUE(m_cache.Find(path, kPixelFormatNone)->image.SharesWith(asStored));
    // No entry matches BGR24 even though the path has two, so Find never converts between types.
    EXPECT_FALSE(m_cache.Find(path, kPixelFormatBGR24));
    EXPECT_FALSE(m_cache.Find(MakeFile("b.gif"), kPixelFormatNone));
    wxString otherCase = path;
    otherCase.Replace("a.gif", "A.gif");
    // The path must match exactly, letter case included.
    EXPECT_FALSE(m_cache.Find(otherCase, kPixelFormatNone));
}

TEST_F(ImageCacheTest, ATouchedFileIsNoLongerFound) {
    const wxString path = MakeFile("a.gif");
    m_cache.Add(path, kPixelFormatNone, MakeImage(2, 2), {});
    ASSERT_TRUE(m_cache.Find(path, kPixelFormatNone));
    Touch(path);
    EXPECT_FALSE(m_cache.Find(path, kPixelFormatNone));
    // Find misses the stale entry but does not remove it.
    EXPECT_EQ(m_cache.GetEntryCount(), 1u);  // stays until evicted
}

TEST_F(ImageCacheTest, AFailedEntryAnswersEveryTypeUntilTheFileChanges) {
    const wxString path = MakeFile("broken.gif");
    m_cache.AddFailed(path);
    for (const PixelFormat type : {kPixelFormatNone, kPixelFormatRGB24, kPixelFormatRGB32}) {
        const auto found = m_cache.Find(path, type);
        ASSERT_TRUE(found.has_value()) << int{type};
        EXPECT_TRUE(found->failed);
        EXPECT_FALSE(found->image.IsOk());
    }
    // A failed entry holds no image and adds no bytes.
    EXPECT_EQ(m_cache.GetTotalBytes(), 0u);
    Touch(path);
    EXPECT_FALSE(m_cache.Find(path, kPixelFormatNone));

    // A file that does not exist stays failed until it appears.
    const wxString missing = wxString::FromUTF8((m_folder.Path() / "missing.gif").string());
    m_cache.AddFailed(missing);
    EXPECT_TRUE(m_cache.Find(missing, kPixelFormatRGB24));
}

TEST_F(ImageCacheTest, TheThirdSixMiBImageEvictsTheOldestOfASixteenMiBBudget) {
    const wxString paths[] = {MakeFile("1"), MakeFile("2"), MakeFile("3")};
    // 2048 * 1024 * 3 = 6 MiB. Two make 12 MiB within the 16 MiB budget; a third would make 18
    // MiB, so the oldest goes and the total stays at 12 MiB.
    const ImageHandle oldest = SixMiBImage();
    m_cache.Add(paths[0], kPixelFormatNone, oldest, {});
    m_cache.Add(paths[1], kPixelFormatNone, SixMiBImage(), {});
    EXPECT_EQ(m_cache.GetTotalBytes(), 12 * kMiB);
    m_cache.Add(paths[2], kPixelFormatNone, SixMiBImage(), {});
    EXPECT_EQ(m_cache.GetTotalBytes(), 12 * kMiB);
    EXPECT_EQ(m_cache.GetEntryCount(), 2u);
    EXPECT_FALSE(m_cache.Find(paths[0], kPixelFormatNone));
    EXPECT_TRUE(m_cache.Find(paths[1], kPixelFormatNone));
    EXPECT_TRUE(m_cache.Find(paths[2], kPixelFormatNone));
    // The evicted image lives on while someone holds it.
    EXPECT_TRUE(oldest.IsOk());
    // A count of 1 shows the cache released its own reference on eviction.
    EXPECT_EQ(oldest.GetRefCount(), 1);
}

TEST_F(ImageCacheTest, TheTransformedImageCountsAndAnEmptyOneAddsNothing) {
    const wxString path = MakeFile("a");
    m_cache.Add(path, kPixelFormatNone, MakeImage(100, 10), {});
    EXPECT_EQ(m_cache.GetTotalBytes(), 3000u);
    // The last argument is a transformed 10 x 10 image of 300 bytes, counted with the 3000-byte
    // main image: 3000 + 3000 + 300 = 6300.
    m_cache.Add(path, kPixelFormatRGB24, MakeImage(100, 10), MakeImage(10, 10));
    EXPECT_EQ(m_cache.GetTotalBytes(), 6300u);
}

// An image larger than the whole budget empties the cache, and the cache does not hold it: it is found while
// another handle holds it, and goes with the last of them (a batch entry's large image with its entry).
TEST_F(ImageCacheTest, AnImageLargerThanTheBudgetEmptiesTheCacheAndIsFoundOnlyWhileHeldElsewhere) {
    // Budget 1000. The two small images take 300 bytes each; the big one takes 100 * 3 * 10 =
    // 3000.
    m_cache.SetBudget(1000);
    m_cache.Add(MakeFile("small1"), kPixelFormatNone, MakeImage(10, 10), {});
    m_cache.Add(MakeFile("small2"), kPixelFormatNone, MakeImage(10, 10), {});
    const wxString big = MakeFile("big");
    ImageHandle held = MakeImage(100, 10);
    m_cache.Add(big, kPixelFormatNone, held, {});
    // The cache holds no reference of its own to the big image, so only `held` counts.
    EXPECT_EQ(held.GetRefCount(), 1);
    EXPECT_EQ(m_cache.GetTotalBytes(), 0u);
    EXPECT_EQ(m_cache.GetEntryCount(), 1u);
    {
        const auto found = m_cache.Find(big, kPixelFormatNone);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->image.SharesWith(held));
    }
    // Dropping the last outside handle makes the entry vanish, both for Find and in the entry
    // count.
    held = kNullImageHandle;
    EXPECT_FALSE(m_cache.Find(big, kPixelFormatNone));
    EXPECT_EQ(m_cache.GetEntryCount(), 0u);
    // An image within the budget is held again.
    m_cache.Add(MakeFile("small3"), kPixelFormatNone, MakeImage(10, 10), {});
    EXPECT_EQ(m_cache.GetTotalBytes(), 300u);
}

TEST_F(ImageCacheTest, ClearDropsEveryEntry) {
    m_cache.Add(MakeFile("a"), kPixelFormatNone, MakeImage(10, 10), {});
    m_cache.AddFailed(MakeFile("b"));
    m_cache.Clear();
    EXPECT_EQ(m_cache.GetEntryCount(), 0u);
    EXPECT_EQ(m_cache.GetTotalBytes(), 0u);
}

TEST_F(ImageCacheTest, TwoThreadsShareOneCache) {
    // Each image is 300 bytes; the budget holds five, so the threads evict each other's entries.
    m_cache.SetBudget(1500);
    const wxString paths[] = {MakeFile("main"), MakeFile("job")};
    auto work = [this](const wxString& path) {
        for (int i = 0; i < 2000; ++i) {
            // i % 3 cycles through three types starting at RGB24, so each thread keeps up to three
            // entries for its path.
            const auto type = static_cast<PixelFormat>(kPixelFormatRGB24 + i % 3);
            if (const auto found = m_cache.Find(path, type); !found)
                m_cache.Add(path, type, MakeImage(10, 10), {});
            else
                EXPECT_TRUE(found->image.IsOk());
            // Clears at i = 0, 97, 194 and so on, racing with the other thread's Find and Add.
            if (i % 97 == 0)
                m_cache.Clear();
        }
    };
    std::thread job(work, paths[1]);
    work(paths[0]);
    job.join();
    EXPECT_LE(m_cache.GetTotalBytes(), 1500u);
    // Every entry here holds a 300-byte image and none is failed, so the byte total must equal 300
    // times the entry count; any drift means the counter and the entry list disagreed under
    // contention.
    EXPECT_EQ(m_cache.GetTotalBytes(), 300u * m_cache.GetEntryCount());
}
