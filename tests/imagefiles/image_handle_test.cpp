/*
 * Tests ImageHandle, a shared reference to a Raster, covering empty handles, accessors that read
 * through to the raster, reference counts across copies and assignment, and the flag that decides
 * whether the last handle deletes the raster. WatchedRaster sets a caller's bool in its
 * destructor, so each test can check exactly when an owned raster dies and that a borrowed one
 * never does. The threaded test copies one handle from several threads to check that the count
 * stays exact.
 */
#include "imagefiles/image_handle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A raster that tells when it is destroyed.
class WatchedRaster final : public Raster {
public:
    // Always 4 x 3 RGB32. The bool is held by reference, so it must outlive the raster; each test
    // declares it before any raster.
    explicit WatchedRaster(bool& destroyed) : Raster(4, 3, kPixelFormatRGB32), m_destroyed(destroyed) {}
    ~WatchedRaster() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

TEST(ImageHandle, EmptyHandles) {
    const ImageHandle empty;
    EXPECT_FALSE(empty.IsOk());
    EXPECT_EQ(empty.GetRaster(), nullptr);
    EXPECT_EQ(empty.GetRefCount(), 0);
    EXPECT_FALSE(kNullImageHandle.IsOk());
    // An empty unique_ptr and a null raw pointer marked as owned both give a handle that is not
    // OK, like default construction.
    EXPECT_FALSE(ImageHandle(std::unique_ptr<Raster>()).IsOk());
    EXPECT_FALSE(ImageHandle(nullptr, true).IsOk());
}

TEST(ImageHandle, AccessorsReadTheRaster) {
    const ImageHandle handle(std::make_unique<Raster>(5, 4, kPixelFormatBGR24));
    ASSERT_TRUE(handle.IsOk());
    const Raster& raster = *handle.GetRaster();
    EXPECT_EQ(handle.GetRasterUnchecked(), &raster);
    EXPECT_EQ(handle.GetWidth(), 5);
    EXPECT_EQ(handle.GetHeight(), 4);
    EXPECT_EQ(handle.GetPixelType(), kPixelFormatBGR24);
    EXPECT_EQ(handle.GetStride(), raster.Stride());
    EXPECT_EQ(handle.GetBits(), raster.FirstRow());
    // Row 3 is expected three strides past the first row, padding included, since the stride is
    // the raster's own.
    EXPECT_EQ(handle.GetRow(3), raster.FirstRow() + 3 * raster.Stride());
}

TEST(ImageHandle, LastHandleDeletesAnOwnedRaster) {
    bool destroyed = false;
    {
        // true gives the raw pointer to the handle. One copy raises the count to 2, and the raster
        // dies only when the last handle leaves scope.
        ImageHandle first(new WatchedRaster(destroyed), true);
        {
            const ImageHandle second = first;
            EXPECT_EQ(first.GetRefCount(), 2);
            EXPECT_TRUE(second.SharesWith(first));
            EXPECT_EQ(second.GetRaster(), first.GetRaster());
        }
        EXPECT_EQ(first.GetRefCount(), 1);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(ImageHandle, RasterNotOwnedOutlivesItsHandles) {
    bool destroyed = false;
    WatchedRaster raster(destroyed);
    {
        // false borrows the raster: copies share it but none deletes it, and the stack object
        // still exists when the check runs.
        const ImageHandle handle(&raster, false);
        const ImageHandle copy = handle;
        EXPECT_EQ(copy.GetRaster(), &raster);
    }
    EXPECT_FALSE(destroyed);
}

TEST(ImageHandle, AssignmentSharesAndReleases) {
    bool firstDestroyed = false, secondDestroyed = false;
    ImageHandle first(new WatchedRaster(firstDestroyed), true);
    ImageHandle second(new WatchedRaster(secondDestroyed), true);
    const ImageHandle alias = first;

    ImageHandle& self = first;
    // Self-assignment and assigning a handle that already shares the data must keep the count at 2
    // (first and alias).
    first = self;
    first = alias;  // the same data: nothing changes
    EXPECT_EQ(first.GetRefCount(), 2);
    EXPECT_FALSE(firstDestroyed);

    // second held the only reference to its raster, so assigning over it deletes that raster and
    // joins first's, giving 3.
    second = first;
    EXPECT_TRUE(secondDestroyed);
    EXPECT_EQ(first.GetRefCount(), 3);
    second = kNullImageHandle;
    EXPECT_FALSE(second.IsOk());
    EXPECT_EQ(first.GetRefCount(), 2);
}

TEST(ImageHandle, CopiesOnSeveralThreadsCountExactly) {
    bool destroyed = false;
    {
        const ImageHandle shared(new WatchedRaster(destroyed), true);
        std::vector<std::thread> threads;
        // Four threads each make and drop 10000 copies. A lost increment or decrement would leave
        // the count off 1 or delete the raster early.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&shared] {
                for (int i = 0; i < 10000; ++i) {
                    const ImageHandle copy = shared;
                    ASSERT_TRUE(copy.IsOk());
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(shared.GetRefCount(), 1);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
