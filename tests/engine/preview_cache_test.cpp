/*
 * Tests PreviewCache, which copies a block of rows from a sink under a 32-bit key and later
 * replays them into a target at a given point, returning the number of rows written. It keeps at
 * most kMaxEntries results and evicts the least recently used one; both storing and looking up
 * count as use. HashStep chains bytes into a key, and HashValues keys a method's settings. Run
 * takes the cache flag and the key from the job.
 */
#include "engine/preview_cache.h"

#include <gtest/gtest.h>

#include "fake_method_job.h"
#include "memory_row_io.h"
#include "registry_fixture.h"

namespace {

constexpr std::uint32_t kWidth = 6;
// Twenty rows and six columns keep y * 10 + x below 1000, so one tag's samples never reach the
// next tag's. For tag 2, pixel (1, 1) holds 2011.
constexpr std::uint32_t kHeight = 20;

// A 16-bit grey sink whose every sample tells its row, column and a tag: tag * 1000 + y * 10 + x.
class PatternSink : public MemoryRowIO {
public:
    explicit PatternSink(std::uint16_t tag) : MemoryRowIO(kPixelFormatGrey16, kWidth, kHeight) {
        for (std::uint32_t y = 0; y < kHeight; ++y)
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const std::uint16_t sample = static_cast<std::uint16_t>(tag * 1000 + y * 10 + x);
                // Each sample goes through WriteRow one pixel at a time, so the stored bytes are
                // what the 16-bit grey conversion produces.
                WriteRow(static_cast<std::int32_t>(x), 1, static_cast<std::int32_t>(y), &sample);
            }
    }
};

std::uint16_t SampleAt(MemoryRowIO& sink, std::int32_t x, std::int32_t y) {
    std::uint16_t sample;
    sink.ReadRow(x, 1, y, &sample);
    return sample;
}

// Whether a lookup of key replays anything (into a scratch sink).
bool Holds(PreviewCache& cache, std::uint32_t key) {
    MemoryRowIO scratch(kPixelFormatGrey16, kWidth, kHeight);
    // A fresh scratch target keeps other images unchanged. The lookup still marks the key as
    // recently used, and the eviction test relies on that.
    return cache.Lookup(scratch, IntPoint(0, 0), key) != 0;
}

}  // namespace

TEST(PreviewCacheTest, KeepsTheElevenMostRecentlyUsedResults) {
    PatternSink sink(1);
    PreviewCache cache;
    for (std::uint32_t key = 1; key <= 12; ++key)
        cache.Store(sink, IntRect(0, 0, 2, 2), key);
    // Twelve keys go into a cache of eleven, which pushes out key 1 only.
    EXPECT_EQ(cache.GetEntryCount(), PreviewCache::kMaxEntries);
    EXPECT_FALSE(Holds(cache, 1));
    EXPECT_TRUE(Holds(cache, 2));

    // Key 2 was just used, so storing pushes out key 3, the least recently used.
    cache.Store(sink, IntRect(0, 0, 2, 2), 13);
    EXPECT_TRUE(Holds(cache, 2));
    EXPECT_FALSE(Holds(cache, 3));
    // Keys 4 to 13 plus key 2 make up the full eleven.
    for (std::uint32_t key = 4; key <= 13; ++key)
        EXPECT_TRUE(Holds(cache, key)) << key;

    cache.Clear();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST(PreviewCacheTest, StoringUnderAHeldKeyReplacesIt) {
    PatternSink first(1), second(2);
    PreviewCache cache;
    cache.Store(first, IntRect(0, 0, 3, 4), 77);
    // The second block is two rows high, so the lookup reports 2 and the samples carry tag 2.
    cache.Store(second, IntRect(0, 0, 3, 2), 77);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    MemoryRowIO target(kPixelFormatGrey16, kWidth, kHeight);
    EXPECT_EQ(cache.Lookup(target, IntPoint(0, 0), 77), 2u);
    EXPECT_EQ(SampleAt(target, 1, 1), 2011);
}

TEST(PreviewCacheTest, ALookupWritesExactlyTheStoredRowsAtTheGivenPlace) {
    PatternSink source(3);
    PreviewCache cache;
    // The block starts at column 1, row 2, and is 3 wide by 5 high.
    cache.Store(source, IntRect(1, 2, 3, 5), 9);
    MemoryRowIO target(kPixelFormatGrey16, kWidth, kHeight);
    EXPECT_EQ(cache.Lookup(target, IntPoint(2, 10), 9), 5u);
    // The lookup makes one WriteRow per stored row, and no more.
    EXPECT_EQ(target.RowsWritten(), 5u);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(kHeight); ++y)
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(kWidth); ++x) {
            const bool inside = y >= 10 && y < 15 && x >= 2 && x < 5;
            // Target (x, y) holds source (x - 2 + 1, y - 10 + 2). For example, target (2, 10)
            // holds source (1, 2), which is 3021. Every other pixel keeps the target's initial 0.
            const int expected = inside ? 3000 + (y - 10 + 2) * 10 + (x - 2 + 1) : 0;
            EXPECT_EQ(SampleAt(target, x, y), expected) << x << "," << y;
        }
    // An unknown key writes nothing and returns 0.
    EXPECT_EQ(cache.Lookup(target, IntPoint(0, 0), 10), 0u);
}

TEST(PreviewCacheTest, EmptyAndImpossibleResultsHoldNoRows) {
    PatternSink sink(1);
    PreviewCache cache;
    cache.Store(sink, IntRect(0, 0, 3, 0), 1);
    cache.Store(sink, IntRect(0, 0, 3, -2), 2);
    // Heights of 0 and -2 store nothing at all.
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // A block too large for the address space is kept without rows, and the sink is not read.
    MemoryRowIO wide(kPixelFormatARGB64, 1, 1);
    // The block's byte size cannot be allocated, so the cache keeps only an entry with no rows,
    // and a lookup of it returns 0.
    cache.Store(wide, IntRect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF), 3);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    EXPECT_FALSE(Holds(cache, 3));
}

TEST(HashStepTest, IsOrderSensitive) {
    const char a[] = "first", b[] = "second";
    // Swapping the two steps, or dropping one byte, must change the hash.
    EXPECT_NE(HashStep(HashStep(0, a, 5), b, 6), HashStep(HashStep(0, b, 6), a, 5));
    EXPECT_NE(HashStep(0, a, 5), HashStep(0, a, 4));
}

TEST_F(RegistryTest, HashOfValuesSeesOnlyWhatIsInEffectButEveryPositionAndState) {
    RegisterKernelLike({"aaaa"});
    const std::unique_ptr<ResizeMethod> a = CreateMethod(0), b = CreateMethod(0);
    EXPECT_EQ(a->HashValues(), b->HashValues());

    // Numbers out of effect do not count.
    a->GetValueAt(kKernelSettingRadius)->SetDefined(0);
    b->GetValueAt(kKernelSettingRadius)->SetDefined(0);
    b->GetValueAt(kKernelSettingRadius)->SetValue(9.0f);
    // Both radii are undefined, so b's 9 is ignored. Intensity is still in effect, so changing it
    // does count.
    EXPECT_EQ(a->HashValues(), b->HashValues());
    b->GetValueAt(kKernelSettingIntensity)->SetValue(2.0f);
    EXPECT_NE(a->HashValues(), b->HashValues());

    // The same number in effect at another position, or the defined state alone, changes the key.
    const std::unique_ptr<ResizeMethod> c = CreateMethod(0), d = CreateMethod(0);
    for (ResizeMethod* f : {c.get(), d.get()})
        for (std::uint32_t i = 0; i < 3; ++i)
            f->GetValueAt(i)->Set(0, 2.5f);
    c->GetValueAt(kKernelSettingIntensity)->SetDefined(1);
    d->GetValueAt(kKernelSettingRadius)->SetDefined(1);
    // c and d hold the same numbers but define different positions.
    EXPECT_NE(c->HashValues(), d->HashValues());
    const std::unique_ptr<ResizeMethod> e = CreateMethod(0);
    for (std::uint32_t i = 0; i < 3; ++i)
        e->GetValueAt(i)->Set(0, 2.5f);
    // Every value of e is undefined. c differs from e only by one defined flag, and that alone
    // changes the hash.
    EXPECT_NE(c->HashValues(), e->HashValues());
}

TEST_F(RegistryTest, RunAsksTheJobWhetherToUseTheCacheAndForTheKey) {
    RegisterKernelLike({"aaaa"});
    const std::unique_ptr<ResizeMethod> filter = CreateMethod(0);
    auto& method = dynamic_cast<KernelLikeMethod&>(*filter);
    MemoryRowIO source(kPixelFormatGrey8, 4, 4), sink(kPixelFormatGrey8, 2, 2);
    FakeMethodJob preview(true, 0xC0FFEE), save(false, 0xC0FFEE);
    // The preview job asks for the cache and supplies the key, and Process receives both.
    method.Run(source, FloatRect(0, 0, 4, 4), sink, IntRect(0, 0, 2, 2), preview);
    EXPECT_TRUE(method.lastCall.called);
    EXPECT_TRUE(method.lastCall.useCache);
    EXPECT_EQ(method.lastCall.key, 0xC0FFEEu);
    method.Run(source, FloatRect(0, 0, 4, 4), sink, IntRect(0, 0, 2, 2), save);
    EXPECT_FALSE(method.lastCall.useCache);
    // The saving job declines the cache, and Process then gets key 0 even though the job holds the
    // same key.
    EXPECT_EQ(method.lastCall.key, 0u);
}
