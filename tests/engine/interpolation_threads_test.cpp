// The planned computation, on any number of threads, gives the reference computation's bytes for every
// kernel, pixel format and kind of geometry, whether the threads read a source that keeps its rows in
// memory themselves or the calling thread reads every line.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/kernel_methods.h"
#include "interpolation_test_support.h"

namespace {

struct Scene {
    const char* name;
    PixelFormat format;
    std::uint32_t width, height;
    FloatRect from;
    std::int32_t targetWidth, targetHeight;
};

const Scene kScenes[] = {
    {"enlarge 4x", kPixelFormatRGB48, 30, 20, Whole(30, 20), 120, 80},
    {"reduce 4x", kPixelFormatGrey16, 120, 80, Whole(120, 80), 30, 20},
    {"fractional region at an odd scale", kPixelFormatAlphaGrey16, 41, 29, FloatRect(2.3, 1.6, 35.4, 24.9), 57, 23},
    {"reduction that skips lines", kPixelFormatARGB64, 400, 300, Whole(400, 300), 3, 2},
    {"one pixel", kPixelFormatRGB24, 9, 7, Whole(9, 7), 1, 1},
    {"padded pixels", kPixelFormatRGB32, 13, 11, FloatRect(0.5, 0.5, 12, 10), 50, 41},
    {"region beyond the image", kPixelFormatCMYK32, 10, 10, FloatRect(-3, -2, 16, 15), 37, 33},
    {"enough rows for every thread", kPixelFormatRGB48, 120, 80, Whole(120, 80), 480, 320},
};

// A source whose rows lie in memory, which the computing threads may read side by side.
class InMemoryRowIO final : public MemoryRowIO {
public:
    using MemoryRowIO::MemoryRowIO;

protected:
    SourceRowPixels PixelsOfRow(std::int32_t y) override { return {Row(y), GetPixelType(), GetWidth()}; }
};

std::vector<std::int32_t> RowsInOrder(std::int32_t count) {
    std::vector<std::int32_t> rows(static_cast<std::size_t>(count));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

TEST(InterpolationThreadsTest, PlannedRunsOnAnyNumberOfThreadsMatchTheReference) {
    for (const Scene& scene : kScenes) {
        MemoryRowIO source(scene.format, scene.width, scene.height);
        FillRandom(source, scene.width * 31 + scene.height);
        InMemoryRowIO inMemory(scene.format, scene.width, scene.height);
        inMemory.Bytes() = source.Bytes();
        for (const auto& method : CreateKernelMethods()) {
            SCOPED_TRACE(std::string(scene.name) + ", " + method->GetKey().ToStdString());
            const auto reference =
                AllSamples(*Resize(*method, source, scene.from, scene.targetWidth, scene.targetHeight, {true, 1}));
            for (MemoryRowIO* read : {&source, static_cast<MemoryRowIO*>(&inMemory)})
                for (unsigned threads : {1u, 2u, 8u}) {
                    auto planned =
                        Resize(*method, *read, scene.from, scene.targetWidth, scene.targetHeight, {false, threads});
                    const char* how = read == &source ? " threads, lines read by the caller" : " threads, in memory";
                    EXPECT_EQ(AllSamples(*planned), reference) << threads << how;
                    EXPECT_EQ(planned->rows, RowsInOrder(scene.targetHeight)) << threads << how;
                }
        }
    }
}

}  // namespace
